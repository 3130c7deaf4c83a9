#pragma once
// The AD9850 direct digital synthesiser driver: integer limits, control byte 0 (phase 0, powered
// up). It keeps the clock and base that receiver set-up gives it; its settings are written only.

#include "tuning/AD985xDriver.h"

class clsAD9850 : public AD985xDriver {
public:
    clsAD9850()
        : AD985xDriver({.name = QStringLiteral("clsAD9850"),
                        .clkIn = 100000000,
                        .capBelowHalfClock = true,
                        .settings = &DDSChipKeys::ClockBaseAutoRefresh()},
                       0) {}
};
