#pragma once
// The CY27EE16 clock-generator driver: the behaviour all drivers share, and at Initialise the I2C
// bus released; it writes no frequency register yet.

#include "tuning/DDSChip.h"

class clsCY27EE16 : public DDSChipCommon {
public:
    clsCY27EE16();
    bool AutoRefresh() const override { return autoRefresh_; }
    void AutoRefresh(bool value) override { autoRefresh_ = value; }
    bool CalibMode() const override { return calibMode_; }
    void CalibMode(bool value) override { calibMode_ = value; }
    int32_t XtalCap() const override { return xtalCap_; }
    void XtalCap(int32_t value) override { xtalCap_ = value; }

private:
    void InitialiseDevice() override;

    bool autoRefresh_ = false;
    bool calibMode_ = false;
    int32_t xtalCap_ = 0;
};
