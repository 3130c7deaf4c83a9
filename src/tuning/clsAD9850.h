#pragma once
// The AD9850 direct digital synthesiser driver.
// The behaviour all drivers share; it sends nothing to the device yet.

#include "tuning/DDSChip.h"

class clsAD9850 : public DDSChipCommon {
public:
    clsAD9850()
        : DDSChipCommon({.name = QStringLiteral("clsAD9850"),
                         .clkIn = 100000000,
                         .capBelowHalfClock = true,
                         .settings = &DDSChipKeys::ClockBaseAutoRefresh()}) {}
    bool AutoRefresh() const override { return autoRefresh_; }
    void AutoRefresh(bool value) override { autoRefresh_ = value; }

private:
    bool autoRefresh_ = false;
};
