#pragma once
// The software oscillator inside the sound-card band.
// The behaviour all drivers share; it sends nothing to the device yet.

#include "tuning/DDSChip.h"

class clsSoftDDS : public DDSChipCommon {
public:
    clsSoftDDS()
        : DDSChipCommon({.name = QStringLiteral("clsSoftDDS"),
                         .clkIn = 48000,
                         .clockDivisor = 4,
                         .clockWriteSetsBoth = true,
                         .clamp = DDSChipVariant::Clamp::ToBoth,
                         .tunesUninitialised = true,
                         .restoresOnInitialise = true,
                         .settings = &DDSChipKeys::ClockBase()}) {
        baseFrequency_ = 28304000;  // the crystal; the range stays the one of a base of 0
    }
};
