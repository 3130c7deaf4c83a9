#pragma once
// The two Hilbert transformers the program creates at start-up, between filters 6 and 7 of the
// filter roster. Nothing in the receive chain runs them; they are held loaded until the end.

#include "dsp/clHilbert.h"

#include <cstdint>
#include <memory>

constexpr int32_t StartupHilbertTaps = 128;
constexpr int32_t StartupHilbertSamples = 2048;

// A new transformer loaded with StartupHilbertTaps taps for blocks of StartupHilbertSamples.
std::shared_ptr<clHilbert> MakeStartupHilbert();
