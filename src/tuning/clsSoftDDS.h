#pragma once
// The software oscillator of receivers whose oscillator stays on its crystal (BaseFrequency):
// tuning moves the signal inside the sound-card band instead. A requested oscillator frequency
// becomes an offset from the crystal at the tuned frequency, limited to a quarter of the sample
// rate (ClkIn) either way, which the VFO hands to the receive chain's software mixer. It sends
// nothing to any hardware.

#include "tuning/DDSChip.h"

class clsSoftDDS : public DDSChipCommon {
public:
    clsSoftDDS();

    // Stored only; nothing here sets it.
    int32_t OscOut() const override { return oscOut_; }
    void OscOut(int32_t dHz) override { oscOut_ = dHz; }

private:
    // The offset of f from the crystal at the tuned frequency, Hz, within a quarter of the clock,
    // left to the software oscillator.
    std::optional<int32_t> SendFrequency(int32_t f) override;

    int32_t oscOut_ = 0;
};
