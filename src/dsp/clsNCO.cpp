/*
 * Turns a frequency into a phase step and a tuning word, then generates quadrature blocks that all
 * advance the one phase_; the sampling rate has to be set before the frequency, since changing it
 * later recalculates neither value.
 */
#include "dsp/clsNCO.h"

#include "dsp/Dorur.h"
#include "vectorlib/DorurLib.h"

#include <cmath>
#include <limits>

void clsNCO::Frequency(double lFrequency)
{
    frequency_ = lFrequency;
    if (fSampling_ == 0) return;
    // Each value is taken only when it is representable; otherwise the previous one stays.
    const double word = std::floor(1073741824.0 / fSampling_ * lFrequency + 0.5);
    // NaN fails both comparisons, so it too leaves the previous word in place.
    if (word >= std::numeric_limits<int32_t>::min() && word <= std::numeric_limits<int32_t>::max())
        tuningWord_ = static_cast<int32_t>(word);
    const double increment = 6.28318530717958 / fSampling_ * lFrequency;
    if (std::isfinite(increment)) phaseIncrement_ = increment;
}

void clsNCO::MakeFreq_S(float* IOut, float* Qout)
{
    GenFreq_S(&phase_, phaseIncrement_, IOut, Qout, samplesPerBlock_);
    if (gain_ != 1.0f) {
        Dorur::Scale(gain_, IOut, samplesPerBlock_);
        Dorur::Scale(gain_, Qout, samplesPerBlock_);
    }
}
