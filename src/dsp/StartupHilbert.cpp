/*
 * Creates a Hilbert transformer and loads it before handing it over, ready to run.
 */
#include "dsp/StartupHilbert.h"

std::shared_ptr<clHilbert> MakeStartupHilbert()
{
    auto hilbert = std::make_shared<clHilbert>();
    hilbert->Load(StartupHilbertTaps, StartupHilbertSamples);
    return hilbert;
}
