#pragma once
// An LMS filter's settings, kept in the section named by its Name.

class clsLMSFilter_S;

// Writes, for each strength preset i, "FilterTaps(i)", "DelayLineLen(i)", "Mu(i)",
// "LeakageFactor(i)", "NormaliseGain(i)" and "Algorithm(i)" (for information, never read back),
// then the eight current values. The owner calls it when it releases the filter.
void SaveSettings(const clsLMSFilter_S& filter);
// Reads the eight current values, each with the current value as the default, through the
// setters (so taps and delay are clamped and restart the adaptation). A text that is no value
// of the setting's type leaves the value as it was.
void RestoreSettings(clsLMSFilter_S& filter);
