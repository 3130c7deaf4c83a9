#pragma once
// The AD9851 direct digital synthesiser driver: float limits, control byte 1 (the 6x reference
// multiplier on, so ClkIn is the multiplied clock). Each Initialise first restores its settings.

#include "tuning/AD985xDriver.h"

class clsAD9851 : public AD985xDriver {
public:
    clsAD9851()
        : AD985xDriver({.name = QStringLiteral("clsAD9851"),
                        .clkIn = 100000000,
                        .limits = DDSChipVariant::Limits::Float,
                        .capBelowHalfClock = true,
                        .restoresOnInitialise = true,
                        .settings = &DDSChipKeys::ClockBaseAutoRefresh()},
                       1) {}
};
