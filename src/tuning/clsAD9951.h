#pragma once
// The AD9951 direct digital synthesiser driver.
// The behaviour all drivers share; it sends nothing to the device yet.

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
    bool CalibMode() const override { return calibMode_; }
    void CalibMode(bool value) override { calibMode_ = value; }
    // The chip set-up; it programs nothing yet.
    void InitialiseChip() override {}

private:
    bool calibMode_ = false;
};
