#pragma once
// The driver of a rig tuned through Hamlib.
// The behaviour all drivers share; it sends nothing to the device yet.

#include "tuning/DDSChip.h"

class clsHamlib : public DDSChipCommon {
public:
    clsHamlib()
        : DDSChipCommon({.name = QStringLiteral("clsHamLib"),
                         .clkIn = 100000000,
                         .limits = DDSChipVariant::Limits::Float,
                         .restoresOnInitialise = true,
                         .settings = &DDSChipKeys::ClockBaseAutoRefreshRig()}) {}
    bool AutoRefresh() const override { return autoRefresh_; }
    void AutoRefresh(bool value) override { autoRefresh_ = value; }
    int32_t RigNo() const override { return rigNo_; }
    void RigNo(int32_t value) override { rigNo_ = value; }
    QString RigDesc() const override { return rigDesc_; }
    void RigDesc(const QString& value) override { rigDesc_ = value; }

private:
    bool autoRefresh_ = false;
    int32_t rigNo_ = 2502;
    QString rigDesc_;
};
