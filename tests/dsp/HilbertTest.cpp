/*
 * Tests the Hilbert transformer from its tap design up to streamed audio. Load sets the taps, gain
 * and delay, after which sTransform gives the shifted path and the delay methods give the matching
 * direct path. Both keep history between calls, so the streaming tests cut one signal into
 * differently sized calls and expect the result of a single uncut run. The remaining tests cover
 * replaced coefficients, degenerate sizes and the start-up instance.
 */
#include "dsp/StartupHilbert.h"
#include "dsp/clHilbert.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace {

using Floats = std::vector<float>;

// Runs the stream through `run` in pieces whose sizes cycle through `sizes`.
template <typename Run>
void InPieces(size_t total, const std::vector<int32_t>& sizes, Run run)
{
    // The sizes must be non-empty and positive: the index is taken modulo their count, and a piece
    // of 0 would not advance. The last piece is cut to fit, so 1500 samples in pieces of 37 make
    // 40 full pieces and one of 20.
    size_t at = 0;
    for (size_t p = 0; at < total; ++p) {
        const size_t n = std::min<size_t>(static_cast<size_t>(sizes[p % sizes.size()]), total - at);
        run(at, static_cast<int32_t>(n));
        at += n;
    }
}

}  // namespace

TEST(Hilbert, LoadDesignsTheWorkedExample)
{
    clHilbert h;
    EXPECT_EQ(h.Load(128, 2048), 0);
    EXPECT_EQ(h.Nzeros, 128);
    EXPECT_EQ(h.Delay, 64);
    // This is the reciprocal of the gain CalcCoefficients reports for 128 points: 1 / 1.568762 =
    // 0.637445.
    EXPECT_NEAR(h.Gain, 0.63744526283448, 1e-14);
    EXPECT_EQ(h.sGain, static_cast<float>(h.Gain));

    // One entry more than the 128 taps, filled with -1, so that the 0 expected at index 128 must
    // have been written by the getter.
    std::vector<double> d(129, -1.0);
    Floats s(129, -1.0f);
    h.GetCoefs(d.data(), 129);
    h.sGetCoefs(s.data(), 129);
    EXPECT_NEAR(d[63], 0.998733913652397, 1e-15);
    EXPECT_EQ(d[65], -d[63]);
    EXPECT_NEAR(d[1], 0.00126984126984127, 1e-17);
    EXPECT_EQ(d[127], -d[1]);
    EXPECT_EQ(d[0], 0.0);
    EXPECT_EQ(d[128], 0.0);
    // Taps at an even distance from the centre are zero, which includes the centre itself and
    // index 0 at distance 64.
    for (int i = 0; i <= 64; i += 2) {
        EXPECT_EQ(d[64 + i], 0.0) << i;
        EXPECT_EQ(d[64 - i], 0.0) << i;
    }
    for (size_t i = 0; i < d.size(); ++i) EXPECT_EQ(s[i], static_cast<float>(d[i])) << i;
}

TEST(Hilbert, CalcCoefficientsGivesTheDesignGain)
{
    struct Case {
        int32_t points;
        int32_t centre;
        double gain, innermost, outermost;  // taps centre - 1 and centre - (centre - 1)
    };
    for (const Case& c : {Case{17, 8, 1.565337619, 0.964984585, 0.016430774},
                          Case{128, 64, 1.56876214838177, 0.998733913652397, 0.00126984126984127}}) {
        std::vector<double> taps(c.points, 0.0);
        double gain = 0.0;
        clHilbert::CalcCoefficients(c.points, taps.data(), gain);
        EXPECT_NEAR(gain, c.gain, 1e-9) << c.points;
        // The innermost tap is index 7 for 17 points and index 63 for 128; the outermost is index
        // 1 for both.
        EXPECT_NEAR(taps[c.centre - 1], c.innermost, 1e-9) << c.points;
        EXPECT_NEAR(taps[1], c.outermost, 1e-9) << c.points;
    }
}

// A tone comes out a quarter cycle ahead of the direct path, at unit gain at a quarter of the
// sampling rate and within the ripple over the pass band. 15 taps (centre 7, odd) and 130 taps
// (centre 64, not 130 / 2) check that gain and delay follow the design's centre.
TEST(Hilbert, ShiftsATone90DegreesAgainstTheDelayedPath)
{
    struct Case {
        int32_t taps;
        double frequency, tolerance;
    };
    constexpr int32_t Block = 512;
    for (const Case& c : {Case{128, 12000, 1e-5}, Case{128, 1000, 3e-3}, Case{128, 21000, 3e-3},
                          Case{17, 12000, 1e-5}, Case{15, 12000, 1e-5}, Case{130, 12000, 1e-5}}) {
        SCOPED_TRACE(testing::Message() << c.taps << " taps, " << c.frequency << " Hz");
        clHilbert h;
        h.Load(c.taps, Block);
        const Floats x = Signals::Tone(c.frequency, 1.0, 2 * Block);
        Floats y(x.size()), direct(x.size());
        // Both paths run alternately on one instance, so each needs its own history. The second
        // block also checks that this history carries over from the first.
        for (size_t at = 0; at < x.size(); at += Block) {
            h.sTransform(&x[at], &y[at], Block);
            h.sDelaySamples(&x[at], &direct[at], Block);
        }
        const double step = 2 * std::numbers::pi * c.frequency / Signals::SampleRate;
        // Starts once the filter window lies wholly inside the tone; earlier outputs still mix in
        // the silence before the stream.
        for (int32_t k = c.taps; k < 2 * Block; ++k) {
            ASSERT_EQ(direct[k], x[k - h.Delay]) << k;
            ASSERT_NEAR(y[k], std::cos(step * (k - h.Delay) + std::numbers::pi / 2), c.tolerance) << k;
        }
    }
}

// However the stream is cut into calls (whole blocks, pieces shorter than the taps, runs longer
// than Load's block, in place), the output is the FIR over the stream with silence before it.
TEST(Hilbert, TransformIsOneFirOverTheStream)
{
    constexpr int32_t Taps = 128;
    const Floats x = Signals::Noise(0.3, 1500, 7);
    clHilbert design;
    design.Load(Taps, 512);
    Floats coeffs(Taps);
    design.sGetCoefs(coeffs.data(), Taps);
    std::vector<double> expected(x.size());
    for (size_t k = 0; k < x.size(); ++k) {
        double sum = 0.0;
        // The i <= k bound stands for silence before the stream: output 0 uses one tap, and from
        // output 127 on the full 128 contribute.
        for (size_t i = 0; i < Taps && i <= k; ++i) sum += double(coeffs[i]) * x[k - i];
        expected[k] = sum * design.sGain;
    }

    for (const std::vector<int32_t>& sizes : {std::vector<int32_t>{512}, {37}, {1500}, {128, 1, 383}}) {
        for (bool inPlace : {false, true}) {
            SCOPED_TRACE(testing::Message() << "first piece " << sizes[0] << (inPlace ? ", in place" : ""));
            clHilbert h;
            h.Load(Taps, 512);
            // In place, input and output are the same memory, so the filter must keep the old
            // input samples it still needs before overwriting them.
            Floats y = inPlace ? x : Floats(x.size());
            const float* in = inPlace ? y.data() : x.data();
            InPieces(x.size(), sizes, [&](size_t at, int32_t n) { h.sTransform(in + at, &y[at], n); });
            // The reference is summed in double while the filter works on floats, hence a
            // tolerance instead of equality.
            for (size_t k = 0; k < x.size(); ++k) ASSERT_NEAR(y[k], expected[k], 1e-6) << k;
        }
    }
}

// Delay 64 over consecutive calls is one stream shifted by 64 samples, the first 64 outputs 0,
// for whole blocks, pieces shorter than the delay, and in place; in float and in double.
template <typename T>
void ExpectOneDelayedStream(void (clHilbert::*delay)(const T*, T*, int32_t))
{
    std::vector<T> x(4096);
    // The ramp starts at 1, so each sample is unique and none equals the 0 of the initial silence;
    // values up to 4096 are exact in float.
    std::iota(x.begin(), x.end(), T(1));
    for (const std::vector<int32_t>& sizes : {std::vector<int32_t>{2048}, {10}, {64, 1, 100}}) {
        for (bool inPlace : {false, true}) {
            SCOPED_TRACE(testing::Message() << "first piece " << sizes[0] << (inPlace ? ", in place" : ""));
            clHilbert h;
            h.Load(128, 2048);
            // The -1 fill occurs neither in the ramp nor in the silence, so an output left
            // unwritten fails the comparison.
            std::vector<T> y = inPlace ? x : std::vector<T>(x.size(), T(-1));
            const T* in = inPlace ? y.data() : x.data();
            InPieces(x.size(), sizes, [&](size_t at, int32_t n) { (h.*delay)(in + at, &y[at], n); });
            for (size_t k = 0; k < x.size(); ++k) ASSERT_EQ(y[k], k < 64 ? T(0) : x[k - 64]) << k;
        }
    }
}

TEST(Hilbert, DelayIsOneContinuousStream)
{
    ExpectOneDelayedStream<float>(&clHilbert::sDelaySamples);
    ExpectOneDelayedStream<double>(&clHilbert::DelaySamples);
}

TEST(Hilbert, TransformRunsOnTheSingleCoefficients)
{
    clHilbert h;
    h.Load(128, 256);
    const double gain = h.Gain;
    std::vector<double> before(128), after(128);
    h.GetCoefs(before.data(), 128);

    Floats impulse(128, 0.0f);
    impulse[0] = 1.0f;
    // Replaces only the single-precision taps; the double taps and the gain must stay as Load
    // designed them.
    h.sSetCoefs(impulse.data(), 128);
    h.GetCoefs(after.data(), 128);
    EXPECT_EQ(after, before);
    EXPECT_EQ(h.Gain, gain);

    const Floats x = Signals::Noise(1.0, 256, 3);
    Floats y(x.size());
    h.sTransform(x.data(), y.data(), 256);
    // With a lone 1 at tap 0 the output is the undelayed input times sGain. The design leaves tap
    // 0 at zero, so a transform that skipped the design's zero taps would fail here.
    for (size_t k = 0; k < x.size(); ++k) ASSERT_EQ(y[k], x[k] * h.sGain) << k;
}

TEST(Hilbert, DegenerateSizesStayQuiet)
{
    struct Case {
        int32_t taps, samples;
    };
    const Floats x = Signals::Tone(12000, 1.0, 40);
    for (const Case& c : {Case{-5, -1}, Case{0, 0}, Case{0, 16}, Case{1, 16}, Case{3, 16}, Case{4, 0}}) {
        SCOPED_TRACE(testing::Message() << c.taps << " taps, " << c.samples << " samples");
        clHilbert h;
        EXPECT_EQ(h.Load(c.taps, c.samples), 0);
        EXPECT_EQ(h.Nzeros, std::max(c.taps, 0));
        // Gain is a reciprocal, so a design whose taps sum to nothing must not turn it into
        // infinity.
        EXPECT_TRUE(std::isfinite(h.Gain));
        // The 5.0 fill separates the two outcomes: overwritten with silence, or not touched. The
        // 40 samples also exceed the loaded block of 16.
        Floats y(x.size(), 5.0f);
        h.sTransform(x.data(), y.data(), 40);
        // No room (no block length): the output is left alone; no taps: silence.
        for (float v : y) ASSERT_EQ(v, c.samples > 0 ? 0.0f : 5.0f);
    }
    // Without a Load call the object behaves as it does with no block length.
    clHilbert unloaded;
    Floats y(x.size(), 5.0f);
    unloaded.sTransform(x.data(), y.data(), 40);
    EXPECT_EQ(y, Floats(x.size(), 5.0f));
}

TEST(Hilbert, StartupTransformersAreLoaded)
{
    const auto h = MakeStartupHilbert();
    EXPECT_EQ(h->Nzeros, 128);
    EXPECT_EQ(h->Delay, 64);
    EXPECT_NEAR(h->Gain, 0.63744526283448, 1e-14);
    const Floats x = Signals::Tone(12000, 1.0, 2048);
    Floats y(x.size());
    h->sTransform(x.data(), y.data(), 2048);
    // Skips the first 128 outputs, where the taps are still filling; the other 1920 samples hold
    // 480 whole cycles of the tone.
    EXPECT_NEAR(Signals::GoertzelAmplitude(&y[128], 1920, 12000), 1.0, 1e-3);
}
