/*
 * Loads start-up values into two LMS filters through their setters. Prepare sets the name, mode
 * and size limits; Fill then selects a strength and writes its values and defaults, once per
 * strength. Since Fill leaves its strength selected, each set-up ends by choosing strength 0.
 */
#include "dsp/LMSFilterPresets.h"

#include "dsp/clsLMSFilter_S.h"

namespace {

// Filled by position from the braces below, so the field order matters.
struct Preset {
    int32_t taps;
    int32_t delay;
    double leakage;
    double mu;
    int32_t algorithm;
    bool normaliseGain;
};

void Prepare(clsLMSFilter_S& filter, const char* name, int32_t mode)
{
    filter.Name = name;
    filter.FilterMode(mode);
    filter.MaxFilterTaps(LMSMaxFilterTaps);
    filter.MaxDelayLine(LMSMaxDelayLine);
}

// Selects the strength and fills it; each default is set from the value just set.
void Fill(clsLMSFilter_S& filter, int32_t strength, const Preset& p)
{
    filter.Strength(strength);
    filter.FilterTaps(p.taps);
    // Read back rather than taken from p, so a value the setter cut to its limit also becomes the
    // default.
    filter.DefFilterTaps(filter.FilterTaps());
    filter.DelayLineLen(p.delay);
    filter.DefDelayLineLen(filter.DelayLineLen());
    filter.LeakageFactor(p.leakage);
    filter.DefLeakageFactor(filter.LeakageFactor());
    filter.Mu(p.mu);
    filter.DefMu(filter.Mu());
    filter.Algorithm(p.algorithm);
    filter.DefAlgorithm(filter.Algorithm());
    filter.NormaliseGain(p.normaliseGain);
    filter.DefNormaliseGain(filter.NormaliseGain());
}

}  // namespace

void SetUpLMSNoiseReducer(clsLMSFilter_S& filter)
{
    Prepare(filter, "LMSNoiseReducer", 0);
    // The three strengths differ only in mu, which drops to a tenth at each step.
    Fill(filter, 0, {512, 128, 0.99999, 0.02, 1, true});
    Fill(filter, 1, {512, 128, 0.99999, 0.002, 1, true});
    Fill(filter, 2, {512, 128, 0.99999, 0.0002, 1, true});
    filter.Strength(0);
}

void SetUpLMSNotchFilter(clsLMSFilter_S& filter)
{
    Prepare(filter, "LMSNotchFilter", 1);
    Fill(filter, 0, {49, 128, 0.99999, 0.02, 0, true});
    filter.Strength(1);
    filter.Strength(0);
}
