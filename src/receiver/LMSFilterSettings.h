#pragma once
// An LMS filter's settings, kept in the section named by its Name.

#include "dsp/LMSFilterPresets.h"

#include <cstdint>

class clsLMSFilter_S;

// Writes, for each strength preset i, "FilterTaps(i)", "DelayLineLen(i)", "Mu(i)",
// "LeakageFactor(i)", "NormaliseGain(i)" and "Algorithm(i)", then the eight current values. The
// owner calls it when it releases the filter.
void SaveSettings(const clsLMSFilter_S& filter);
// Reads the eight current values, each with the current value as the default, through the
// setters (so taps and delay are clamped and restart the adaptation). A text that is no value
// of the setting's type, and taps, delay, Mu or leakage outside the LMS panel's ranges (or not
// finite), leave the value as it was.
void RestoreSettings(clsLMSFilter_S& filter);
// Reads each strength preset back into its record, the current values untouched; a value out of
// its range is reported and the record keeps its own. The current values are those of the
// strength in force at the close, which the restore selects before it calls this: selecting it
// afterwards would store them into the strength then selected.
void RestorePresets(clsLMSFilter_S& filter);

// The LMS panel's ranges: its labels show Mu and the leakage factor times 100000, from 1 to
// 100000, the taps from 17 to 512 and the delay line from 0 to the filters' longest, 256.
namespace LMSControls {
constexpr int32_t MinTaps = 17, MaxTaps = LMSMaxFilterTaps;
constexpr int32_t MinDelay = 0, MaxDelay = LMSMaxDelayLine;
constexpr double MinMu = 0.00001, MaxMu = 1.0;
constexpr double MinLeakage = 0.00001, MaxLeakage = 1.0;
}  // namespace LMSControls
