#pragma once
// Puts the DSP objects into the shared state of PublicVars: a set of filters slot by slot, and
// the real FFT that the main window makes.

#include <cstdint>

struct FilterSet;

void PublishFilters(const FilterSet& set);

// The real FFT of the audio peak search.
constexpr int32_t FFTRealPoints = 4096;
// PublicVars.FFTReal := a new clsFFTReal initialised for FFTRealPoints points.
void CreateFFTReal();
