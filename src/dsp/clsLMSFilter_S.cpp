#include "dsp/clsLMSFilter_S.h"

#include "dsp/DSPTrace.h"
#include "dsp/Dorur.h"
#include "vectorlib/DorurLib.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t MinFilterTaps = 17;
// Algorithm A's weights carry this scale; its noise-reducer output is four times the prediction.
constexpr double WeightScale = 32768;
constexpr double PredictionOutScale = 8192;
// The 16-bit sample range. A prediction or an error beyond it is no estimate of the audio but a
// filter running away; an output beyond four times it (algorithm A's noise reducer gives four
// times the prediction) or not finite is one that has run away.
constexpr double SampleLimit = 32768;
constexpr double OutputLimit = 4 * SampleLimit;
// The output gain restores the input's peak level, by at most 40 dB: a block that the filter has
// all but emptied would otherwise get a gain that blasts the blocks after it.
constexpr double MaxNormaliseGain = 100;
// The longest block filtered in one piece; the input is kept to be passed on when a block diverges.
constexpr int32_t MaxBlock = 2048;

// x within +-SampleLimit; `clamped` is set when it was not.
double Bounded(double x, bool& clamped)
{
    if (std::fabs(x) <= SampleLimit) return x;
    clamped = true;
    return std::isnan(x) ? 0.0 : std::copysign(SampleLimit, x);
}

bool OutOfRange(const float* samples, int32_t n)
{
    return !std::all_of(samples, samples + n, [](float x) { return std::fabs(x) <= OutputLimit; });
}

struct TapSums {
    double dot = 0;    // sum of w[k] x[k]
    double power = 0;  // sum of x[k]^2, when asked for
};

// The tap sums in double precision. Eight interleaved partial sums let the compiler keep them in
// vector registers; a single running sum would pin the loop to one addition at a time.
template <bool WithPower>
TapSums SumTaps(const float* __restrict w, const float* __restrict x, int32_t n)
{
    constexpr int32_t Lanes = 8;
    double dot[Lanes] = {};
    double power[Lanes] = {};
    int32_t k = 0;
    for (; k + Lanes <= n; k += Lanes) {
        for (int32_t j = 0; j < Lanes; ++j) {
            const double xj = x[k + j];
            dot[j] += static_cast<double>(w[k + j]) * xj;
            if constexpr (WithPower) power[j] += xj * xj;
        }
    }
    TapSums sums;
    for (; k < n; ++k) {
        const double xk = x[k];
        sums.dot += static_cast<double>(w[k]) * xk;
        if constexpr (WithPower) sums.power += xk * xk;
    }
    for (int32_t j = 0; j < Lanes; ++j) {
        sums.dot += dot[j];
        sums.power += power[j];
    }
    return sums;
}

// One LMS step on every weight: w := w * keep + x * step, in single precision, rounded as the
// scaling of the weights, the scaling of the tap inputs and their sum would be one by one.
void Adapt(float* __restrict w, const float* __restrict x, int32_t n, float keep, float step)
{
    for (int32_t k = 0; k < n; ++k) w[k] = w[k] * keep + x[k] * step;
}

}  // namespace

clsLMSFilter_S::clsLMSFilter_S() : input_(MaxBlock)
{
    FilterTaps(127);
    DelayLineLen(64);
    mu_ = defMu_;
}

void clsLMSFilter_S::Strength(int32_t v)
{
    if (v == strength_ || v < -1 || v >= MaxStrengths) return;
    if (v >= 0 && static_cast<size_t>(v) >= strengths_.size())
        strengths_.resize(static_cast<size_t>(v) + 1);
    if (strength_ >= 0) StoreStrength();
    strength_ = v;
    if (strength_ >= 0) LoadStrength();
}

void clsLMSFilter_S::StoreStrength()
{
    LMSStrength& s = strengths_[static_cast<size_t>(strength_)];
    s.Mu = mu_;
    s.DefMu = defMu_;
    s.FilterTaps = filterTaps_;
    s.DefFilterTaps = defFilterTaps_;
    s.DelayLineLen = delayLineLen_;
    s.DefDelayLineLen = defDelayLineLen_;
    s.LeakageFactor = leakageFactor_;
    s.DefLeakageFactor = defLeakageFactor_;
    s.Algorithm = algorithm_ != 0;
    s.DefAlgorithm = defAlgorithm_ != 0;
    s.NormaliseGain = normaliseGain_;
    s.DefNormaliseGain = defNormaliseGain_;
}

// Taps and delay are taken as they are: the weights and the delay line keep their contents.
void clsLMSFilter_S::LoadStrength()
{
    const LMSStrength& s = strengths_[static_cast<size_t>(strength_)];
    mu_ = s.Mu;
    defMu_ = s.DefMu;
    filterTaps_ = s.FilterTaps;
    defFilterTaps_ = s.DefFilterTaps;
    delayLineLen_ = s.DelayLineLen;
    defDelayLineLen_ = s.DefDelayLineLen;
    leakageFactor_ = s.LeakageFactor;
    defLeakageFactor_ = s.DefLeakageFactor;
    algorithm_ = s.Algorithm ? 1 : 0;
    defAlgorithm_ = s.DefAlgorithm ? 1 : 0;
    normaliseGain_ = s.NormaliseGain;
    defNormaliseGain_ = s.DefNormaliseGain;
}

void clsLMSFilter_S::FilterTaps(int32_t v)
{
    v = std::max(v, MinFilterTaps);
    filterTaps_ = std::min(v, maxFilterTaps_);
    GrowBuffers();
    Dorur::ZeroSingle(coeffs_.data(), static_cast<int32_t>(coeffs_.size()));
    Dorur::ZeroSingle(delayLine_.data(), static_cast<int32_t>(delayLine_.size()));
    ResetCoeffs();
}

void clsLMSFilter_S::MaxFilterTaps(int32_t v)
{
    maxFilterTaps_ = v;
    GrowBuffers();
}

void clsLMSFilter_S::MaxDelayLine(int32_t v)
{
    maxDelayLine_ = v;
    GrowBuffers();
}

int32_t clsLMSFilter_S::ClampDelay(int32_t v) const
{
    return std::min(std::max(v, 0), maxDelayLine_);
}

void clsLMSFilter_S::DelayLineLen(int32_t v)
{
    delayLineLen_ = ClampDelay(v);
    GrowBuffers();
    Dorur::ZeroSingle(delayLine_.data(), static_cast<int32_t>(delayLine_.size()));
}

void clsLMSFilter_S::GrowBuffers()
{
    const size_t taps = static_cast<size_t>(std::max({maxFilterTaps_, filterTaps_, 0}));
    const size_t delay = static_cast<size_t>(std::max({maxDelayLine_, delayLineLen_, 0}));
    if (coeffs_.size() < taps) coeffs_.resize(taps);
    const size_t line = coeffs_.size() + delay + 1;
    if (delayLine_.size() < line) delayLine_.resize(line);
}

int32_t clsLMSFilter_S::UsableTaps() const
{
    return std::clamp(filterTaps_, 0, static_cast<int32_t>(coeffs_.size()));
}

clsLMSFilter_S::TapWindow clsLMSFilter_S::Window()
{
    const int32_t taps = UsableTaps();
    const int32_t delay =
        std::clamp(delayLineLen_, 0, static_cast<int32_t>(delayLine_.size()) - 1 - taps);
    return {delayLine_.data(), taps + delay, delayLine_.data() + delay, coeffs_.data(), taps};
}

void clsLMSFilter_S::TapWindow::Push(float x) const
{
    Dorur::ShiftRight(line, 1, length);
    line[0] = x;
}

void clsLMSFilter_S::ResetCoeffs()
{
    SetMemory_S(coeffs_.data(), UsableTaps(), 1.0f);
}

void clsLMSFilter_S::ClrBuffer()
{
    Dorur::ZeroSingle(delayLine_.data(), UsableTaps());
}

void clsLMSFilter_S::Filter(float* SamplesInOut, int32_t numsamples)
{
    if (!active_) return;
    if (algorithm_ == 0) DoLMSFilterA(SamplesInOut, numsamples);
    else if (algorithm_ == 1) DoLMSNoiseReducer(SamplesInOut, numsamples);
}

void clsLMSFilter_S::DoLMSFilterA(float* SamplesInOut, int32_t numsamples)
{
    if (numsamples > MaxBlock) {
        for (int32_t at = 0; at < numsamples; at += MaxBlock)
            DoLMSFilterA(SamplesInOut + at, std::min(MaxBlock, numsamples - at));
        return;
    }
    if (numsamples <= 0) return;
    const TapWindow w = Window();
    Dorur::CopySingle(SamplesInOut, input_.data(), numsamples);
    const float inputPeak = normaliseGain_ ? MaxValue_S(SamplesInOut, numsamples) : 0.0f;
    const float keep = static_cast<float>(leakageFactor_);
    bool diverged = false;

    for (int32_t i = 0; i < numsamples; ++i) {
        const float x = SamplesInOut[i];
        w.Push(x);
        double y = SumTaps<false>(w.weights, w.inputs, w.taps).dot;
        if (!std::isfinite(y)) y = 0;
        const double prediction = Bounded(y / WeightScale, diverged);
        double e = Bounded(x - prediction, diverged);
        if (std::fabs(e) < 1e-35) e = 1e-30;
        if (filterMode_ == 1) SamplesInOut[i] = static_cast<float>(e);
        else if (filterMode_ == 0) SamplesInOut[i] = static_cast<float>(prediction * WeightScale / PredictionOutScale);
        Adapt(w.weights, w.inputs, w.taps, keep, static_cast<float>(e * mu_ / WeightScale));
    }
    if (normaliseGain_) NormaliseOutput(gainA_, inputPeak, inputPeak, SamplesInOut, numsamples);
    FinishBlock(diverged, SamplesInOut, numsamples, gainA_, divergedA_, "DoLMSFilterA");
}

void clsLMSFilter_S::DoLMSNoiseReducer(float* SamplesInOut, int32_t numsamples)
{
    if (numsamples > MaxBlock) {
        for (int32_t at = 0; at < numsamples; at += MaxBlock)
            DoLMSNoiseReducer(SamplesInOut + at, std::min(MaxBlock, numsamples - at));
        return;
    }
    if (numsamples <= 0) return;
    const TapWindow w = Window();
    Dorur::CopySingle(SamplesInOut, input_.data(), numsamples);
    const float inputPeak = normaliseGain_ ? MaxValue_S(SamplesInOut, numsamples) : 0.0f;
    const float keep = static_cast<float>(1 - mu_ * leakageFactor_);
    bool diverged = false;

    for (int32_t i = 0; i < numsamples; ++i) {
        const float x = SamplesInOut[i];
        w.Push(x);
        const TapSums sums = SumTaps<true>(w.weights, w.inputs, w.taps);
        const double prediction = Bounded(sums.dot, diverged);
        const double e = Bounded(x - prediction, diverged);
        if (filterMode_ == 0) SamplesInOut[i] = static_cast<float>(prediction);
        else if (filterMode_ == 1) SamplesInOut[i] = static_cast<float>(e);
        Adapt(w.weights, w.inputs, w.taps, keep, static_cast<float>(e * (mu_ / (sums.power + 1e-10))));
    }
    if (normaliseGain_) {
        const float peakIn = static_cast<float>(inputPeak + 1e-10);
        NormaliseOutput(gainB_, peakIn, inputPeak, SamplesInOut, numsamples);
    }
    FinishBlock(diverged, SamplesInOut, numsamples, gainB_, divergedB_, "DoLMSNoiseReducer");
}

// A diverged filter does not come back by itself: bounded errors barely move its huge weights,
// and weights that overflowed predict nothing. A block that had to be bounded, or whose output
// or weights are not finite or out of range, starts the filter again (unit weights, the output
// gain as at the start) and passes its input on, within the sample range; the first block of a
// run of such blocks writes a trace line.
void clsLMSFilter_S::FinishBlock(bool diverged, float* samples, int32_t n, double& gain, bool& lastDiverged,
                                 const char* where)
{
    const TapWindow w = Window();
    diverged = diverged || OutOfRange(samples, n) ||
               !std::all_of(w.weights, w.weights + w.taps, [](float c) { return std::isfinite(c); });
    if (diverged) {
        ResetCoeffs();
        gain = 0;
        bool clamped = false;
        for (int32_t k = 0; k < n; ++k) samples[k] = static_cast<float>(Bounded(input_[size_t(k)], clamped));
        if (!lastDiverged) DSPTrace::Line(std::string("clsLMSFilter_S.") + where + " " + Name + " : diverged, coefficients reset");
    }
    lastDiverged = diverged;
}

// Brings the block back towards the input's peak level with a gain smoothed over blocks. A block
// whose input or output has no positive peak says nothing about the level and leaves the gain as
// it was; dividing by its 1e-10 floor would blast the following blocks.
void clsLMSFilter_S::NormaliseOutput(double& gain, float peakIn, float inputPeak, float* samples,
                                     int32_t n)
{
    const float outputPeak = MaxValue_S(samples, n);
    if (outputPeak > 1e-10f && inputPeak > 0) {
        const float peakOut = static_cast<float>(outputPeak + 1e-10);
        gain = std::min(gain * 0.9 + peakIn * 0.1 / peakOut, MaxNormaliseGain);
    }
    Dorur::Scale(static_cast<float>(gain), samples, n);
}
