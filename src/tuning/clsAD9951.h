#pragma once
// The AD9951 direct digital synthesiser driver.
// Only the construction values: it sends nothing to the device yet.

#include "tuning/DDSChip.h"

class clsAD9951 : public DDSChipCommon {
public:
    clsAD9951() : DDSChipCommon(QStringLiteral("clsAD9951"), 360096000) {
        maxFreq_ = clockDHz_ / 2;  // half the clock, 0.1 Hz
        minFreq_ = 0;
    }
    bool CalibMode() const override { return calibMode_; }
    void CalibMode(bool value) override { calibMode_ = value; }

private:
    bool calibMode_ = false;
};
