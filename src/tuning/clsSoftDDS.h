#pragma once
// The software oscillator inside the sound-card band.
// Only the construction values: it sends nothing to the device yet.

#include "tuning/DDSChip.h"

class clsSoftDDS : public DDSChipCommon {
public:
    clsSoftDDS() : DDSChipCommon(QStringLiteral("clsSoftDDS"), 48000) { baseFrequency_ = 28304000; }
};
