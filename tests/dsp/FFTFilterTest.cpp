#include "dsp/clsFFTFilter.h"

#include "dsp/DSPTrace.h"
#include "dsp/FilterDesign.h"
#include "support/Signals.h"
#include "vectorlib/DorurLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int32_t N = 2048;

struct Design {
    int32_t fLow, fHigh;
    int32_t windowType = 2;
    bool qPhase = false;
    bool normaliseGain = true;
    bool bandReject = false;
    double phaseAngle = 0.0;
};

// A filter as start-up makes them: sized for 2048-sample blocks at 48000 Hz, then designed.
void Make(clsFFTFilter& f, const Design& d)
{
    f.SegmentSize = 2 * N;
    f.FSampling = 48000;
    f.WindowType = d.windowType;
    f.init(N);
    f.FLow = d.fLow;
    f.FHigh = d.fHigh;
    f.QPhase = d.qPhase;
    f.NormaliseGain = d.normaliseGain;
    f.BandReject = d.bandReject;
    f.PhaseAngle = d.phaseAngle;
    f.MakeFilter();
}

std::vector<float> Taps(const clsFFTFilter& f)
{
    std::vector<float> taps(N);
    f.GetFilterCoeffs_T_S(taps.data());
    return taps;
}

// The block array of the chains: 2N + 1 elements, block in 0..N-1.
std::vector<float> Block(size_t impulseAt = N)
{
    std::vector<float> block(2 * N + 1, 0.0f);
    if (impulseAt < N) block[impulseAt] = 1.0f;
    return block;
}

// Amplitude of a tone of known frequency by a least-squares fit of cos and sin: exact for a
// steady tone, unlike a rectangular Goertzel whose leakage would swamp 0.05 dB.
double FitAmplitude(const float* x, size_t count, double frequency)
{
    double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0;
    const double w = 2 * std::numbers::pi * frequency / Signals::SampleRate;
    for (size_t n = 0; n < count; ++n) {
        const double c = std::cos(w * n), s = std::sin(w * n);
        cc += c * c, ss += s * s, cs += c * s, xc += x[n] * c, xs += x[n] * s;
    }
    const double det = cc * ss - cs * cs;
    const double a = (xc * ss - xs * cs) / det, b = (xs * cc - xc * cs) / det;
    return std::hypot(a, b);
}

// Streams a unit complex tone, block by block, I through the first filter and Q through the
// second; returns the last block's outputs. A filter is in steady state from its second block on
// (its taps span less than a block).
std::vector<std::vector<float>> Stream(std::vector<clsFFTFilter*> filters, double frequency)
{
    std::vector<std::vector<float>> out(filters.size(), Block());
    for (size_t start = 0; start < 3 * N; start += N) {
        const auto in = Signals::ComplexTone(frequency, 1.0, N, start);
        for (size_t i = 0; i < filters.size(); ++i) {
            const auto& samples = i == 0 ? in.i : in.q;
            std::copy(samples.begin(), samples.end(), out[i].begin());
            filters[i]->Filter_FFT_S_1(out[i].data());
        }
    }
    return out;
}

double GainDb(clsFFTFilter& f, double frequency)
{
    return Signals::Db(FitAmplitude(Stream({&f}, frequency)[0].data(), N, frequency));
}

TEST(FFTFilter, InitSizesTheObject)
{
    clsFFTFilter f;
    EXPECT_EQ(f.WindowType, 2);
    EXPECT_FALSE(f.IsInitialised);
    Make(f, {100, 4500});
    EXPECT_EQ(f.Points, 2048);
    EXPECT_EQ(f.Order, 11);
    EXPECT_EQ(f.HzPerBin, 11.71875);
    EXPECT_FALSE(f.IsInitialised);
}

struct BandCase {
    int32_t fLow, fHigh;
    int32_t wantLow, wantHigh, binLow, binHigh, binCount;
};

TEST(FFTFilter, MakeFilterClampsTheBandAndDerivesBinsAndRadians)
{
    const BandCase cases[] = {
        {100, 4500, 100, 4500, 8, 384, 376},
        {100, 30000, 100, 24000, 8, 2048, 2040},
        {-1000, 4500, 0, 4500, 0, 384, 384},
        {-50, 4500, 0, 4500, 0, 384, 384},
        {0, 4500, 0, 4500, 0, 384, 384},
        {3000, 1000, 3000, 1000, 256, 85, -171},  // not refused: the count goes negative
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.fLow) + ".." + std::to_string(c.fHigh));
        clsFFTFilter f;
        Make(f, {c.fLow, c.fHigh});
        EXPECT_EQ(f.FLow, c.wantLow);
        EXPECT_EQ(f.FHigh, c.wantHigh);
        EXPECT_EQ(f.BinFLow, c.binLow);
        EXPECT_EQ(f.BinFHigh, c.binHigh);
        EXPECT_EQ(f.BinFCount, c.binCount);
        EXPECT_NEAR(f.FLRadians, c.wantLow * 6.28318530717958 / 48000, 1e-16);
        EXPECT_NEAR(f.FHRadians, c.wantHigh * 6.28318530717958 / 48000, 1e-16);
    }
    clsFFTFilter f;
    Make(f, {100, 4500});
    EXPECT_NEAR(f.FLRadians, 0.0130899693899575, 1e-16);
    EXPECT_NEAR(f.FHRadians, 0.589048622548086, 1e-15);
}

// The taps of the IF filter's design: 2047 of them about tap 1023, tap 2047 zero.
TEST(FFTFilter, TapsAreTheWindowedBandPassAboutTheCentre)
{
    clsFFTFilter f;
    Make(f, {7500, 16500, 2, false, false});
    const auto taps = Taps(f);
    std::vector<double> want(N), window(N);
    CalcBPFilterCoeffs(N, want.data(), f.FHRadians, f.FLRadians, 0);
    CalcWindowCoeffs_D(N, window.data(), 2);
    for (int32_t k = 0; k < N; ++k) ASSERT_FLOAT_EQ(taps[k], float(want[k] * window[k])) << k;
    EXPECT_EQ(taps[N - 1], 0.0f);
    EXPECT_NEAR(want[1023], 9000.0 / 24000, 1e-12);
}

class Impulse : public ::testing::Test {
protected:
    void SetUp() override
    {
        Make(f, {300, 2300});
        taps = Taps(f);
    }
    // Largest tap, so the tolerance is relative to the filter's scale.
    float Tolerance() const { return 2e-6f * taps[1023]; }

    clsFFTFilter f;
    std::vector<float> taps;
};

TEST_F(Impulse, AtSampleZeroGivesTheTapsThenSilence)
{
    auto block = Block(0);
    f.Filter_FFT_S_1(block.data());
    for (int32_t k = 0; k <= N - 2; ++k) ASSERT_NEAR(block[k], taps[k], Tolerance()) << k;
    EXPECT_NEAR(block[N - 1], 0.0f, Tolerance());
    block = Block();
    f.Filter_FFT_S_1(block.data());
    for (int32_t k = 0; k < N; ++k) ASSERT_NEAR(block[k], 0.0f, Tolerance()) << k;
}

TEST_F(Impulse, AtTheLastSampleRunsIntoTheNextBlock)
{
    auto block = Block(N - 1);
    f.Filter_FFT_S_1(block.data());
    for (int32_t k = 0; k < N - 1; ++k) ASSERT_NEAR(block[k], 0.0f, Tolerance()) << k;
    EXPECT_NEAR(block[N - 1], taps[0], Tolerance());
    block = Block();
    f.Filter_FFT_S_1(block.data());
    for (int32_t k = 0; k <= N - 3; ++k) ASSERT_NEAR(block[k], taps[k + 1], Tolerance()) << k;
}

TEST_F(Impulse, RedesignKeepsTheOldTailForTheNextBlock)
{
    auto block = Block(N - 1);
    f.Filter_FFT_S_1(block.data());
    f.FLow = 1000;
    f.FHigh = 1500;
    f.MakeFilter();
    const auto newTaps = Taps(f);
    block = Block(0);
    f.Filter_FFT_S_1(block.data());
    // old tail plus the new impulse response
    for (int32_t k = 0; k <= N - 3; ++k)
        ASSERT_NEAR(block[k], taps[k + 1] + newTaps[k], Tolerance()) << k;
    block = Block();
    f.Filter_FFT_S_1(block.data());
    for (int32_t k = 0; k < N; ++k) ASSERT_NEAR(block[k], 0.0f, Tolerance()) << k;
}

TEST(FFTFilter, NeverWritesBeyondTwiceTheBlock)
{
    clsFFTFilter f;
    Make(f, {300, 2300});
    std::vector<float> block(2 * N + 64, 5.0f);
    for (int i = 0; i < 3; ++i) f.Filter_FFT_S_1(block.data());
    for (size_t k = 2 * N; k < block.size(); ++k) ASSERT_EQ(block[k], 5.0f) << k;
}

TEST(FFTFilter, UndesignedFilterGivesSilenceAndUnsizedOneLeavesTheBlock)
{
    clsFFTFilter sized;
    sized.SegmentSize = 2 * N;
    sized.FSampling = 48000;
    sized.init(N);
    auto block = Block(5);
    sized.Filter_FFT_S_1(block.data());
    for (int32_t k = 0; k < N; ++k) ASSERT_EQ(block[k], 0.0f) << k;

    for (int32_t points : {0, -2048, 1000}) {
        clsFFTFilter unsized;
        unsized.SegmentSize = 2 * N;
        unsized.FSampling = 48000;
        unsized.init(points);
        unsized.MakeFilter();
        block = Block(5);
        unsized.Filter_FFT_S_1(block.data());
        EXPECT_EQ(block[5], 1.0f) << points;
    }
}

TEST(FFTFilter, WindowTypeTakesEffectAtInit)
{
    clsFFTFilter f;
    Make(f, {300, 2300, 2});
    const auto blackman = Taps(f);
    f.WindowType = 1;
    f.MakeFilter();
    EXPECT_EQ(Taps(f), blackman);
    f.init(N);
    f.MakeFilter();
    EXPECT_NE(Taps(f), blackman);
}

// Tap sums with and without NormaliseGain: the gain rises by 1 + S / divisor, S the sum of the
// unscaled taps; the variable-phase design divides by N - 1.
TEST(FFTFilter, NormaliseGainScalesByOnePlusSumOverCount)
{
    struct Case {
        double phaseAngle;
        double divisor;
    };
    for (const Case& c : {Case{0.0, N}, Case{1e-12, N - 1}}) {
        SCOPED_TRACE(c.phaseAngle);
        clsFFTFilter plain, scaled;
        Make(plain, {0, 6000, 2, false, false, false, c.phaseAngle});
        Make(scaled, {0, 6000, 2, false, true, false, c.phaseAngle});
        double sumPlain = 0, sumScaled = 0;
        for (float t : Taps(plain)) sumPlain += t;
        for (float t : Taps(scaled)) sumScaled += t;
        EXPECT_NEAR(sumPlain, 1.0, 1e-3);  // the DC gain of a low-pass
        EXPECT_NEAR(sumScaled / sumPlain, 1.0 + sumPlain / c.divisor, 2e-8);
    }
}

TEST(FFTFilter, NonZeroPhaseAngleSelectsTheVariablePhaseDesign)
{
    clsFFTFilter f;
    Make(f, {300, 2300, 2, true, false, false, 0.3});
    std::vector<double> want(N), window(N);
    FilterDesign::VarPhaseBandPass(N, want.data(), f.FHRadians, f.FLRadians, true, 0.3);
    CalcWindowCoeffs_D(N, window.data(), 2);
    const auto taps = Taps(f);
    for (int32_t k = 0; k < N; ++k) ASSERT_FLOAT_EQ(taps[k], float(want[k] * window[k])) << k;
}

// A design that would give a non-finite tap is refused whole: the old taps keep filtering.
TEST(FFTFilter, NonFiniteDesignKeepsThePreviousOneAndTraces)
{
    struct Case {
        const char* what;
        double phaseAngle;
        int32_t fSampling;
    };
    const Case cases[] = {
        {"PhaseAngle -pi", -3.14159265358979, 48000},
        {"PhaseAngle NaN", std::numeric_limits<double>::quiet_NaN(), 48000},
        {"FSampling 0", 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines;
        const auto previous = DSPTrace::SetSink([&](const std::string& line) { lines.push_back(line); });
        clsFFTFilter f;
        f.Name = "HilbertFilter1";
        Make(f, {300, 2300, 2, true, true});
        const auto before = Taps(f);
        f.PhaseAngle = c.phaseAngle;
        f.FSampling = c.fSampling;
        f.MakeFilter();
        DSPTrace::SetSink(previous);

        EXPECT_EQ(Taps(f), before);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("HilbertFilter1"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("previous design kept"), std::string::npos) << lines[0];
        auto block = Block(0);
        f.Filter_FFT_S_1(block.data());
        for (int32_t k = 0; k < N; ++k) ASSERT_TRUE(std::isfinite(block[k])) << k;
        EXPECT_NEAR(block[1024], before[1024], 1e-6);
    }
}

TEST(FFTFilterResponse, AudioFilterIsFlatInItsBandAndDeepOutside)
{
    clsFFTFilter f;
    Make(f, {100, 4500, 2});
    for (double hz = 300; hz <= 4300; hz += 250) EXPECT_NEAR(GainDb(f, hz), 0.0, 0.05) << hz;
    for (double hz : {4700.0, 4800.0, 5500.0, 8000.0, 12000.0, 20000.0, 23900.0})
        EXPECT_LT(GainDb(f, hz), -80.0) << hz;
}

TEST(FFTFilterResponse, BandStopNotchesItsCentreAndPassesTheRest)
{
    clsFFTFilter f;
    Make(f, {950, 1050, 1, false, true, true});
    EXPECT_LT(GainDb(f, 1000), -45.0);
    EXPECT_NEAR(GainDb(f, 500), 0.0, 0.05);
    EXPECT_NEAR(GainDb(f, 2000), 0.0, 0.05);
}

// The notch's two sections in series, as the receive path runs them: a tone at their centre is
// taken down by about 100 dB at the standard width of 100 Hz, by about 110 dB from 150 Hz on,
// and by far less below 100 Hz, where the Hamming window's main lobe fills the stop band.
TEST(FFTFilterResponse, TwoBandStopSectionsTakeTheirCentreDownByTheirWidth)
{
    struct Case {
        int32_t width;
        double low, high;  // dB at the centre
    };
    for (const Case& c : {Case{60, -55, -45}, Case{100, -103, -95}, Case{150, -130, -107}, Case{200, -130, -106},
                          Case{300, -130, -106}}) {
        SCOPED_TRACE(c.width);
        clsFFTFilter first, second;
        for (clsFFTFilter* f : {&first, &second}) Make(*f, {1050 - c.width / 2, 1050 + c.width / 2, 1, false, true, true});
        std::vector<float> block = Block();
        for (size_t start = 0; start < 4 * N; start += N) {
            const std::vector<float> tone = Signals::Tone(1050, 1.0, N, start);
            std::copy(tone.begin(), tone.end(), block.begin());
            first.Filter_FFT_S_1(block.data());
            second.Filter_FFT_S_1(block.data());
        }
        const double gain = Signals::Db(FitAmplitude(block.data(), N, 1050));
        EXPECT_GT(gain, c.low);
        EXPECT_LT(gain, c.high);
    }
}

// The I/Q image-rejection pair: I through the in-phase filter, Q through the quadrature one;
// their sum keeps one sideband and cancels the other.
TEST(FFTFilterResponse, QuadraturePairRejectsTheImage)
{
    clsFFTFilter i, q;
    Make(i, {0, 24000, 2, false, true});
    Make(q, {0, 24000, 2, true, true});
    const auto sideband = [&](double frequency) {
        const auto out = Stream({&i, &q}, frequency);
        std::vector<float> sum(N);
        for (int32_t k = 0; k < N; ++k) sum[k] = out[0][k] + out[1][k];
        return FitAmplitude(sum.data(), N, std::abs(frequency));
    };
    for (double hz : {500.0, 1000.0, 3000.0, 12000.0, 20000.0, 23500.0}) {
        const double upper = sideband(hz), lower = sideband(-hz);
        EXPECT_GT(Signals::Db(std::max(upper, lower) / std::min(upper, lower)), 60.0) << hz;
        EXPECT_NEAR(std::max(upper, lower), 2.0, 0.01) << hz;
    }
}

}  // namespace
