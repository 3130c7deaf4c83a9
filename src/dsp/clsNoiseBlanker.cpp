#include "dsp/clsNoiseBlanker.h"

#include "dsp/Dorur.h"
#include "vectorlib/DorurLib.h"

#include <algorithm>

namespace {

// One step of a running mean with a time constant of 1000 samples, kept in single precision.
float RunningMean(float mean, float magnitude)
{
    return static_cast<float>(magnitude * 0.001 + mean * 0.999);
}

}  // namespace

void clsNoiseBlanker::numsamples(int32_t value)
{
    if (value == numsamples_) return;
    numsamples_ = value;
    magnitudes_.assign(static_cast<size_t>(std::max(value, 0)) + 1, 0.0f);
}

void clsNoiseBlanker::DoNoiseBlanking(float* SamplesI, float* SamplesQ)
{
    if (!active_) return;
    if (blankerAlgorithm_ == 0) DoNoiseBlankingA(SamplesI, SamplesQ);
    else if (blankerAlgorithm_ == 1) DoNoiseBlankingB(SamplesI, SamplesQ);
}

// Blanks to zero. The sample under test enters the mean first, with its full magnitude even
// when it is blanked.
void clsNoiseBlanker::DoNoiseBlankingA(float* SamplesI, float* SamplesQ)
{
    const int32_t n = numsamples_;
    float* magnitudes = magnitudes_.data();
    if (iqMode_) {
        Dorur::Magnitude(SamplesI, SamplesQ, magnitudes, n);
        for (int32_t i = 0; i < n; ++i) {
            meanMagnitude_ = RunningMean(meanMagnitude_, magnitudes[i]);
            if (magnitudes[i] > meanMagnitude_ * thresholdFactor_) {
                SamplesI[i] = 0.0f;
                SamplesQ[i] = 0.0f;
            }
        }
    } else {
        Abs_S_2(SamplesI, magnitudes, n);
        for (int32_t i = 0; i < n; ++i) {
            avgI_ = RunningMean(avgI_, magnitudes[i]);
            if (magnitudes[i] > avgI_ * thresholdFactor_) SamplesI[i] = 0.0f;
        }
    }
}

// Replaces by the one-pole smoothed I and Q (new = 0.75 old + 0.25 input), above a twentieth of
// algorithm 0's threshold. With one array for I and Q the replaced sample ends up as AvgQ.
void clsNoiseBlanker::DoNoiseBlankingB(float* SamplesI, float* SamplesQ)
{
    const int32_t n = numsamples_;
    float* magnitudes = magnitudes_.data();
    Dorur::Magnitude(SamplesI, SamplesQ, magnitudes, n);
    const double factor = thresholdFactor_ / 20.0;
    for (int32_t i = 0; i < n; ++i) {
        avgI_ = static_cast<float>(avgI_ * 0.75 + SamplesI[i] * 0.25);
        avgQ_ = static_cast<float>(avgQ_ * 0.75 + SamplesQ[i] * 0.25);
        meanMagnitude_ = RunningMean(meanMagnitude_, magnitudes[i]);
        if (magnitudes[i] > static_cast<float>(factor * meanMagnitude_)) {
            SamplesI[i] = avgI_;
            SamplesQ[i] = avgQ_;
        }
    }
}
