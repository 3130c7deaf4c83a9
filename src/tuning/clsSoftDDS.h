#pragma once
// The software oscillator inside the sound-card band.
// The device protocol comes with the driver's own work; here, the construction values.

#include "tuning/DDSChip.h"

class clsSoftDDS : public DDSChipCommon {
public:
    clsSoftDDS() : DDSChipCommon(QStringLiteral("clsSoftDDS"), 48000) { baseFrequency_ = 28304000; }
};
