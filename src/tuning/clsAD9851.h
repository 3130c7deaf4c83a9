#pragma once
// The AD9851 direct digital synthesiser driver.
// Only the construction values: it sends nothing to the device yet.

#include "tuning/DDSChip.h"

class clsAD9851 : public DDSChipCommon {
public:
    clsAD9851() : DDSChipCommon(QStringLiteral("clsAD9851"), 100000000) {}
    bool AutoRefresh() const override { return autoRefresh_; }
    void AutoRefresh(bool value) override { autoRefresh_ = value; }

private:
    bool autoRefresh_ = false;
};
