#pragma once
// The AD9850 direct digital synthesiser driver.
// Only the construction values: it sends nothing to the device yet.

#include "tuning/DDSChip.h"

class clsAD9850 : public DDSChipCommon {
public:
    clsAD9850() : DDSChipCommon(QStringLiteral("clsAD9850"), 100000000) {}
    bool AutoRefresh() const override { return autoRefresh_; }
    void AutoRefresh(bool value) override { autoRefresh_ = value; }

private:
    bool autoRefresh_ = false;
};
