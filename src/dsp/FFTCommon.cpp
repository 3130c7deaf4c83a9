/*
 * Pairs an object's own flag with a program-wide one, and reports use before initialisation.
 */
#include "dsp/FFTCommon.h"

#include "dsp/Dorur.h"

void FFTCommon::UseSPL(bool value)
{
    useSPL_ = value;
    Dorur::UseSPL = value;
}

bool FFTCommon::Ready() const
{
    if (!IsInitialised) Dorur::ShowMessage("clsFFT not initialised, you must call Init first");
    return IsInitialised;
}
