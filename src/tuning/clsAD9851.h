#pragma once
// The AD9851 direct digital synthesiser driver.
// The device protocol comes with the driver's own work; here, the construction values.

#include "tuning/DDSChip.h"

class clsAD9851 : public DDSChipCommon {
public:
    clsAD9851() : DDSChipCommon(QStringLiteral("clsAD9851"), 100000000) {}
    bool AutoRefresh() const override { return autoRefresh_; }
    void AutoRefresh(bool value) override { autoRefresh_ = value; }

private:
    bool autoRefresh_ = false;
};
