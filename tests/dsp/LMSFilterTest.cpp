#include "dsp/DSPTrace.h"
#include "dsp/LMSFilterPresets.h"
#include "dsp/clsLMSFilter_S.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double AudioRate = 12000;
constexpr int32_t Block = 512;

std::vector<float> Snapshot(std::span<const float> values)
{
    return {values.begin(), values.end()};
}

// A fresh filter with unit weights on 17 taps and no delay, output gain untouched.
clsLMSFilter_S Plain(int32_t algorithm, int32_t mode)
{
    clsLMSFilter_S f;
    f.DelayLineLen(0);
    f.FilterTaps(17);
    f.Algorithm(algorithm);
    f.FilterMode(mode);
    f.NormaliseGain(false);
    f.Active(true);
    return f;
}

// Runs the whole signal through the filter block by block.
void FilterAll(clsLMSFilter_S& f, std::vector<float>& samples)
{
    for (size_t at = 0; at + Block <= samples.size(); at += Block) f.Filter(&samples[at], Block);
}

// The tone's amplitude and the power of everything else over one stretch of samples.
struct Levels {
    double tone;
    double restPower;
};
Levels Measure(const float* samples, size_t count, double frequency)
{
    const double tone = Signals::GoertzelAmplitude(samples, count, frequency, AudioRate);
    const double rms = Signals::Rms(samples, count);
    return {tone, rms * rms - tone * tone / 2};
}

double PowerDb(double ratio)
{
    return 10 * std::log10(ratio);
}

// A 1 kHz tone in Gaussian noise, at 12000 Hz, kept within the 16-bit range.
std::vector<float> ToneInNoise(double toneAmplitude, double noiseRms, size_t blocks, uint32_t seed)
{
    std::vector<float> samples = Signals::Tone(1000, toneAmplitude, blocks * Block, 0, 0, AudioRate);
    const std::vector<float> noise = Signals::Noise(noiseRms, samples.size(), seed);
    for (size_t k = 0; k < samples.size(); ++k) samples[k] = std::clamp(samples[k] + noise[k], -32768.0f, 32767.0f);
    return samples;
}

}  // namespace

TEST(LMSFilter, CreationValues)
{
    clsLMSFilter_S f;
    EXPECT_EQ(f.Name, "LMSAdaptiveFilter");
    EXPECT_TRUE(f.Initialised);
    EXPECT_EQ(f.Strength(), -1);
    EXPECT_EQ(f.FilterTaps(), 127);
    EXPECT_EQ(f.MaxFilterTaps(), 254);
    EXPECT_EQ(f.DelayLineLen(), 64);
    EXPECT_EQ(f.MaxDelayLine(), 128);
    EXPECT_EQ(f.Algorithm(), 1);
    EXPECT_TRUE(f.NormaliseGain());
    EXPECT_FALSE(f.Active());
    EXPECT_DOUBLE_EQ(f.LeakageFactor(), 0.99999);
    EXPECT_EQ(f.Mu(), 0.0);
    ASSERT_EQ(f.Strengths().size(), 1u);
}

TEST(LMSFilter, TapAndDelayClamps)
{
    struct Case {
        int32_t max, set, expected;
    };
    for (const Case c : {Case{512, 5, 17}, Case{512, 600, 512}, Case{10, 5, 10}, Case{512, 100, 100}}) {
        clsLMSFilter_S f;
        f.MaxFilterTaps(c.max);
        f.FilterTaps(c.set);
        EXPECT_EQ(f.FilterTaps(), c.expected) << "max " << c.max << " set " << c.set;
    }
    for (const Case c : {Case{256, -3, 0}, Case{256, 300, 256}, Case{256, 77, 77}}) {
        clsLMSFilter_S f;
        f.MaxDelayLine(c.max);
        f.DelayLineLen(c.set);
        f.DefDelayLineLen(c.set);
        EXPECT_EQ(f.DelayLineLen(), c.expected) << "set " << c.set;
        EXPECT_EQ(f.DefDelayLineLen(), c.expected) << "default set " << c.set;
    }
}

TEST(LMSFilter, TapChangeRestartsWithUnitWeightsSoFirstPredictionIsAnEighth)
{
    clsLMSFilter_S f = Plain(0, 0);
    for (size_t k = 0; k < 17; ++k) EXPECT_EQ(f.Coeffs()[k], 1.0f);
    for (float v : f.DelayLine()) EXPECT_EQ(v, 0.0f);

    float sample = 1000.0f;
    f.Filter(&sample, 1);
    EXPECT_FLOAT_EQ(sample, 1000.0f / 8192);
}

TEST(LMSFilter, InactiveOrUnknownAlgorithmLeavesEverythingAlone)
{
    struct Case {
        bool active;
        int32_t algorithm;
    };
    for (const Case c : {Case{false, 0}, Case{false, 1}, Case{true, 2}, Case{true, -1}}) {
        clsLMSFilter_S f = Plain(c.algorithm == 0 ? 0 : 1, 0);
        f.Mu(0.01);
        std::vector<float> warmUp = Signals::Tone(700, 500, Block, 0, 0, AudioRate);
        f.Filter(warmUp.data(), Block);  // weights and delay line away from their start values
        const std::vector<float> weights = Snapshot(f.Coeffs());
        const std::vector<float> line = Snapshot(f.DelayLine());

        f.Active(c.active);
        f.Algorithm(c.algorithm);
        const std::vector<float> in = Signals::Noise(300, Block, 3);
        std::vector<float> samples = in;
        f.Filter(samples.data(), Block);
        EXPECT_EQ(samples, in) << "active " << c.active << " algorithm " << c.algorithm;
        EXPECT_EQ(Snapshot(f.Coeffs()), weights);
        EXPECT_EQ(Snapshot(f.DelayLine()), line);
    }
}

TEST(LMSFilter, SelectingTheCurrentStrengthStoresNothing)
{
    clsLMSFilter_S f;
    f.Strength(0);
    f.Mu(0.5);
    f.Strength(0);
    EXPECT_EQ(f.Strengths()[0].Mu, 0.0);
    EXPECT_EQ(f.Mu(), 0.5);
}

TEST(LMSFilter, StrengthOneThenZeroRestoresStrengthZeroExactly)
{
    clsLMSFilter_S f;
    f.MaxFilterTaps(512);
    f.MaxDelayLine(256);
    f.Strength(0);
    f.FilterTaps(300);
    f.DelayLineLen(99);
    f.Mu(0.0123);
    f.LeakageFactor(0.9991);
    f.NormaliseGain(false);
    f.Algorithm(1);
    f.Strength(1);
    EXPECT_EQ(f.FilterTaps(), 0);  // a new preset loads zeros
    EXPECT_EQ(f.Algorithm(), 0);
    f.Strength(0);
    EXPECT_EQ(f.FilterTaps(), 300);
    EXPECT_EQ(f.DelayLineLen(), 99);
    EXPECT_EQ(f.Mu(), 0.0123);
    EXPECT_EQ(f.LeakageFactor(), 0.9991);
    EXPECT_FALSE(f.NormaliseGain());
    EXPECT_EQ(f.Algorithm(), 1);
}

TEST(LMSFilter, StrengthPastTheListGrowsItAndLoadsAnEmptyPreset)
{
    clsLMSFilter_S reducer, notch;
    SetUpLMSNoiseReducer(reducer);
    SetUpLMSNotchFilter(notch);
    notch.Strength(2);
    ASSERT_EQ(notch.Strengths().size(), 3u);
    for (clsLMSFilter_S* f : {&reducer, &notch}) {
        f->Strength(5);
        ASSERT_EQ(f->Strengths().size(), 6u);
        EXPECT_EQ(f->FilterTaps(), 0);
        EXPECT_EQ(f->Mu(), 0.0);
        EXPECT_EQ(f->Algorithm(), 0);
        EXPECT_FALSE(f->NormaliseGain());
        f->Active(true);
    }
    std::vector<float> toReducer{3.0f, -7.0f, 0.0f}, toNotch = {3.0f, -7.0f, 0.0f};
    reducer.Filter(toReducer.data(), 3);
    notch.Filter(toNotch.data(), 3);
    EXPECT_EQ(toReducer, (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(toNotch, (std::vector<float>{3.0f, -7.0f, 1e-30f}));
}

TEST(LMSFilter, NegativeOrHugeStrengthOtherThanNoneIsIgnored)
{
    clsLMSFilter_S f;
    SetUpLMSNoiseReducer(f);
    f.Strength(1);
    f.Strength(-7);
    EXPECT_EQ(f.Strength(), 1);
    f.Strength(2000000000);  // a damaged band plan must not grow the preset list without bound
    EXPECT_EQ(f.Strength(), 1);
    EXPECT_EQ(f.Mu(), 0.002);
    f.Mu(0.003);
    f.Strength(-1);  // deselects, keeping what was set
    EXPECT_EQ(f.Strength(), -1);
    EXPECT_EQ(f.Strengths()[1].Mu, 0.003);
    EXPECT_EQ(f.Strengths().size(), 3u);
}

// With no taps the prediction is 0, so the notch writes back the guarded error of each input;
// an input beyond the sample range is a diverged block, passed on within the range.
TEST(LMSFilter, AlgorithmAGuardsItsErrorAndPrediction)
{
    clsLMSFilter_S notch;
    SetUpLMSNotchFilter(notch);
    notch.Strength(1);  // the empty preset
    notch.Active(true);
    struct Case {
        float in, out;
    };
    for (const Case c : {Case{2e35f, 32768.0f}, Case{-2e35f, -32768.0f}, Case{-0.5f, -0.5f}, Case{1e-40f, 1e-30f},
                         Case{0.0f, 1e-30f}}) {
        float sample = c.in;
        notch.Filter(&sample, 1);
        EXPECT_EQ(sample, c.out) << "input " << c.in;
    }

    clsLMSFilter_S reducer = Plain(0, 0);
    float sample = std::numeric_limits<float>::infinity();
    reducer.Filter(&sample, 1);
    EXPECT_EQ(sample, 32768.0f);
}

TEST(LMSFilter, AlgorithmBOnlyShrinksWeightsWhileTheDelayLineIsEmpty)
{
    clsLMSFilter_S f = Plain(1, 0);
    f.DelayLineLen(4);
    f.Mu(0.02);
    f.LeakageFactor(0.99999);
    std::vector<float> samples{100.0f, -50.0f, 25.0f};
    f.Filter(samples.data(), 3);
    const float keep = static_cast<float>(1 - 0.02 * 0.99999);
    const float expected = keep * keep * keep;
    for (size_t k = 0; k < 17; ++k) EXPECT_EQ(f.Coeffs()[k], expected);
    EXPECT_EQ(samples, (std::vector<float>{0.0f, 0.0f, 0.0f}));
}

TEST(LMSFilter, OutputGainFollowsThePeakRatioFromATenthOnTheFirstBlock)
{
    for (int32_t algorithm : {0, 1}) {
        clsLMSFilter_S raw = Plain(algorithm, 1), scaled = Plain(algorithm, 1);
        scaled.NormaliseGain(true);
        raw.Mu(0.01);
        scaled.Mu(0.01);
        const std::vector<float> in = Signals::Tone(900, 1000, Block, 0, 0.3, AudioRate);
        std::vector<float> a = in, b = in;
        raw.Filter(a.data(), Block);
        scaled.Filter(b.data(), Block);
        float inPeak = 0, outPeak = 0;
        for (int32_t k = 0; k < Block; ++k) {
            inPeak = std::max(inPeak, in[k]);
            outPeak = std::max(outPeak, a[k]);
        }
        const double gain = 0.1 * inPeak / outPeak;
        EXPECT_NEAR(algorithm == 0 ? scaled.GainA() : scaled.GainB(), gain, gain * 1e-6);
        for (int32_t k = 0; k < Block; ++k) ASSERT_FLOAT_EQ(b[k], a[k] * static_cast<float>(gain));
    }
}

// A block with no positive peak in or out would divide by the 1e-10 floor; the gain stays instead.
TEST(LMSFilter, BlockWithoutPositivePeakLeavesTheOutputGain)
{
    clsLMSFilter_S silentOut;  // no taps: the noise reducer predicts 0 for everything
    silentOut.Strength(0);
    silentOut.FilterMode(0);
    silentOut.NormaliseGain(true);
    silentOut.Active(true);
    std::vector<float> block = Signals::Tone(500, 1000, Block, 0, 0, AudioRate);
    silentOut.Filter(block.data(), Block);
    EXPECT_EQ(silentOut.GainA(), 0.0);

    clsLMSFilter_S negativeIn = Plain(1, 1);
    negativeIn.NormaliseGain(true);
    std::vector<float> first = Signals::Tone(500, 1000, Block, 0, 0, AudioRate);
    negativeIn.Filter(first.data(), Block);
    const double gain = negativeIn.GainB();
    std::vector<float> allNegative(Block, -200.0f);
    negativeIn.Filter(allNegative.data(), Block);
    EXPECT_EQ(negativeIn.GainB(), gain);
}

TEST(LMSFilter, StartUpPresets)
{
    clsLMSFilter_S reducer;
    SetUpLMSNoiseReducer(reducer);
    EXPECT_EQ(reducer.Name, "LMSNoiseReducer");
    EXPECT_EQ(reducer.FilterMode(), 0);
    EXPECT_EQ(reducer.Strength(), 0);
    ASSERT_EQ(reducer.Strengths().size(), 3u);
    const double mus[] = {0.02, 0.002, 0.0002};
    for (size_t s = 0; s < 3; ++s) {
        const LMSStrength& p = reducer.Strengths()[s];
        EXPECT_EQ(p.Mu, mus[s]);
        EXPECT_EQ(p.DefMu, mus[s]);
        EXPECT_EQ(p.FilterTaps, 512);
        EXPECT_EQ(p.DefDelayLineLen, 128);
        EXPECT_TRUE(p.Algorithm);
        EXPECT_TRUE(p.DefNormaliseGain);
    }
    EXPECT_EQ(reducer.Mu(), 0.02);
    EXPECT_EQ(reducer.Algorithm(), 1);

    clsLMSFilter_S notch;
    SetUpLMSNotchFilter(notch);
    EXPECT_EQ(notch.Name, "LMSNotchFilter");
    EXPECT_EQ(notch.FilterMode(), 1);
    EXPECT_EQ(notch.Strength(), 0);
    ASSERT_EQ(notch.Strengths().size(), 2u);
    EXPECT_EQ(notch.Strengths()[1].FilterTaps, 0);
    EXPECT_EQ(notch.FilterTaps(), 49);
    EXPECT_EQ(notch.DelayLineLen(), 128);
    EXPECT_EQ(notch.Mu(), 0.02);
    EXPECT_EQ(notch.Algorithm(), 0);
    EXPECT_TRUE(notch.NormaliseGain());
}

// Taps changed on one strength, then a strength with more taps loaded without new buffers: the
// filter must stay inside what it owns (the sanitizer build checks this).
TEST(LMSFilter, LoadingALargerPresetStaysInsideTheBuffers)
{
    clsLMSFilter_S f;
    SetUpLMSNoiseReducer(f);
    f.FilterTaps(256);
    f.Strength(1);
    EXPECT_EQ(f.FilterTaps(), 512);
    f.Active(true);
    for (int32_t algorithm : {0, 1}) {
        f.Algorithm(algorithm);
        std::vector<float> samples = Signals::Noise(1000, Block, 9);
        f.Filter(samples.data(), Block);
        for (float v : samples) ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(LMSFilter, NotchTakesASteadyToneOutOfNoise)
{
    clsLMSFilter_S notch;
    SetUpLMSNotchFilter(notch);
    notch.Active(true);
    constexpr size_t blocks = 46;  // just under two seconds
    constexpr size_t window = 12 * Block;
    const double toneAmplitude = 1000, noiseRms = 1000;
    std::vector<float> samples = ToneInNoise(toneAmplitude, noiseRms, blocks, 5);
    FilterAll(notch, samples);

    const Levels out = Measure(samples.data() + samples.size() - window, window, 1000);
    const double toneDrop = Signals::Db(toneAmplitude / out.tone);
    const double noiseChange = PowerDb(out.restPower / (noiseRms * noiseRms));
    EXPECT_GE(toneDrop, 15.0);
    EXPECT_LT(std::fabs(noiseChange), 3.0);
    RecordProperty("ToneDropDb", std::to_string(toneDrop));
    RecordProperty("NoiseChangeDb", std::to_string(noiseChange));
}

// A steady tone alone through the notch as start-up sets it up: the filter all but empties the
// blocks, and the output gain, which brings them back towards the input's peak, stops at 40 dB, so
// the tone stays well down (measured: 27 dB) instead of being raised back to its full level.
TEST(LMSFilter, NotchKeepsALoneToneDownDespiteItsOutputGain)
{
    clsLMSFilter_S notch;
    SetUpLMSNotchFilter(notch);
    notch.Active(true);
    constexpr size_t blocks = 94;  // four seconds
    constexpr size_t window = 12 * Block;
    const double toneAmplitude = 10000;
    std::vector<float> samples = Signals::Tone(1000, toneAmplitude, blocks * Block, 0, 0, AudioRate);
    FilterAll(notch, samples);
    const double tone = Signals::GoertzelAmplitude(samples.data() + samples.size() - window, window, 1000, AudioRate);
    EXPECT_GT(Signals::Db(toneAmplitude / tone), 20);
    RecordProperty("ToneDropDb", std::to_string(Signals::Db(toneAmplitude / tone)));
}

TEST(LMSFilter, NoiseReducerRaisesTheSignalToNoiseRatio)
{
    clsLMSFilter_S reducer;
    SetUpLMSNoiseReducer(reducer);
    reducer.Active(true);
    constexpr size_t blocks = 46;
    constexpr size_t window = 12 * Block;
    std::vector<float> samples = ToneInNoise(1000, 700, blocks, 7);
    const Levels in = Measure(samples.data() + samples.size() - window, window, 1000);
    FilterAll(reducer, samples);
    const Levels out = Measure(samples.data() + samples.size() - window, window, 1000);

    const double snrIn = PowerDb(in.tone * in.tone / 2 / in.restPower);
    const double snrOut = PowerDb(out.tone * out.tone / 2 / out.restPower);
    RecordProperty("SnrGainDb", std::to_string(snrOut - snrIn));
    EXPECT_NEAR(snrIn, 0.0, 0.2);
    EXPECT_NEAR(snrOut - snrIn, 16.2, 1.0);  // measured: 0.03 dB in, 16.20 dB out
}

// Values the controls allow make algorithm A diverge on full-scale audio (Mu 1 on 49 taps, the
// default Mu on 512 taps): the output stays finite, the weights start again with one trace line
// for the run of diverging blocks, and once the audio is back at a normal level the notch takes the tone out again (before, the
// weights overflowed to NaN and the notch passed the audio untouched).
TEST(LMSFilter, NotchRecoversFromDivergence)
{
    struct Row {
        int32_t taps;
        double mu;
    };
    for (const Row row : {Row{49, 1.0}, Row{512, 0.02}}) {
        SCOPED_TRACE(testing::Message() << row.taps << " taps, Mu " << row.mu);
        std::vector<std::string> lines;
        const auto previous = DSPTrace::SetSink([&](const std::string& line) { lines.push_back(line); });
        clsLMSFilter_S notch;
        SetUpLMSNotchFilter(notch);
        notch.FilterTaps(row.taps);
        notch.Mu(row.mu);
        notch.Active(true);

        std::vector<float> loud = ToneInNoise(32767, 8000, 8, 3);
        FilterAll(notch, loud);
        for (size_t k = 0; k < loud.size(); ++k) ASSERT_TRUE(std::isfinite(loud[k])) << k;
        EXPECT_EQ(lines, std::vector<std::string>{"clsLMSFilter_S.DoLMSFilterA LMSNotchFilter : diverged, coefficients reset"});

        constexpr size_t window = 12 * Block;
        std::vector<float> samples = ToneInNoise(1000, 1000, 46, 5);
        FilterAll(notch, samples);
        DSPTrace::SetSink(previous);
        for (float w : notch.Coeffs()) ASSERT_TRUE(std::isfinite(w));
        const Levels out = Measure(samples.data() + samples.size() - window, window, 1000);
        EXPECT_GE(Signals::Db(1000 / out.tone), 15.0);
    }
}
