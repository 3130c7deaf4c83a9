#pragma once
// The AD9851 direct digital synthesiser driver.
// The behaviour all drivers share; it sends nothing to the device yet.

#include "tuning/DDSChip.h"

class clsAD9851 : public DDSChipCommon {
public:
    clsAD9851()
        : DDSChipCommon({.name = QStringLiteral("clsAD9851"),
                         .clkIn = 100000000,
                         .limits = DDSChipVariant::Limits::Float,
                         .capBelowHalfClock = true,
                         .restoresOnInitialise = true,
                         .settings = &DDSChipKeys::ClockBaseAutoRefresh()}) {}
    bool AutoRefresh() const override { return autoRefresh_; }
    void AutoRefresh(bool value) override { autoRefresh_ = value; }

private:
    bool autoRefresh_ = false;
};
