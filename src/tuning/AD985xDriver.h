#pragma once
// What the AD9850 and AD9851 drivers share: the chip's 40-bit serial load, the 32-bit tuning
// word and a control byte, sent word bit 0 first as five bytes each least significant bit first.
// Every sequence ends with the handler's UpdateDevice, so that handlers that collect line states
// until then (the USB adapters) transfer it; the others answer 0 and do nothing.
// The Hamlib driver takes their Initialise and Refresh, and tunes its rig in place of the frame.

#include "tuning/DDSChip.h"

#include <array>

class AD985xDriver : public DDSChipCommon {
public:
    bool AutoRefresh() const override { return autoRefresh_; }
    void AutoRefresh(bool value) override { autoRefresh_ = value; }
    // Re-sends CurrentTuningWord byte by byte and pulses the strobe, whatever the clock has become
    // since; nothing while a refresh is sending (CMDOutActive) or without a handler.
    void Refresh() override;

protected:
    AD985xDriver(const DDSChipVariant& variant, uint8_t controlByte)
        : DDSChipCommon(variant), controlByte_(controlByte) {}

private:
    // Data and clock low, a strobe pulse, then SetFrequency of 0, which sends the frame of word 0
    // on every Initialise but the first.
    void InitialiseDevice() override;
    std::optional<int32_t> SendFrequency(int32_t f) override;
    // The word's four bytes, least significant first, then the control byte.
    std::array<uint8_t, 5> Frame() const;

    uint8_t controlByte_;
    bool autoRefresh_ = false;
};
