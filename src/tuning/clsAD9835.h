#pragma once
// The AD9835 direct digital synthesiser driver.
// The behaviour all drivers share; it sends nothing to the device yet.

#include "tuning/DDSChip.h"

class clsAD9835 : public DDSChipCommon {
public:
    clsAD9835()
        : DDSChipCommon({.name = QStringLiteral("clsAD9835"),
                         .clkIn = 5000000,
                         .capBelowHalfClock = true,
                         .clamp = DDSChipVariant::Clamp::ToBoth,
                         .restoresOnInitialise = true,
                         .settings = &DDSChipKeys::ClockBase()}) {}
};
