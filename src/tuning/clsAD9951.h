#pragma once
// The AD9951 direct digital synthesiser driver: register writes over the chip's serial port, each
// an instruction byte and the register's bytes, most significant first, through SendSeqMSB.
// Refresh repeats the whole chip set-up and then the last request.

#include "tuning/DDSChip.h"

class clsAD9951 : public DDSChipCommon {
public:
    clsAD9951()
        : DDSChipCommon({.name = QStringLiteral("clsAD9951"),
                         .clkIn = 360096000,
                         .clockWriteSetsBoth = true,
                         .minFreqNotNegative = true,
                         .capBelowHalfClock = true,
                         .clamp = DDSChipVariant::Clamp::ToBoth,
                         .settings = &DDSChipKeys::ClockBase()}) {}
    // Stored for the front panel's calibration input; nothing here reads it.
    bool CalibMode() const override { return calibMode_; }
    void CalibMode(bool value) override { calibMode_ = value; }
    // Reset, then control registers 1 and 2, each applied by UpdateDevice. Handler errors go to
    // the caller.
    void InitialiseChip() override;
    // Initialise (its errors go to the caller), then the last request, clamped again.
    void Refresh() override;

private:
    void InitialiseDevice() override;
    // The tuning word's register. A failing statement is skipped, in development mode too, so
    // that a handler without the frame leaves the receiver tunable.
    std::optional<int32_t> SendFrequency(int32_t f) override;

    bool calibMode_ = false;
};
