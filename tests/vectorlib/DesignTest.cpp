// Windows and band-pass / band-stop design.
#include "vectorlib/DorurLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

// An even length: the designs centre on tap N / 2 - 1 = 1023 and set the last tap to zero, which
// leaves 2047 taps with equal arms.
constexpr int32_t N = 2048;
// Band edges in radians per sample, such as 2 pi * 300 / 48000 = 0.03927.
constexpr double Fl = 0.0392699081698724, Fh = 0.301069295969022;  // 300 and 2300 Hz at 48 kHz

// Magnitude of the frequency response at omega radians per sample, summed directly from the taps.
// Taking the magnitude drops the delay of the centre tap.
double Gain(const std::vector<double>& taps, double omega)
{
    std::complex<double> sum;
    for (size_t i = 0; i < taps.size(); ++i) sum += taps[i] * std::polar(1.0, -omega * i);
    return std::abs(sum);
}

std::vector<double> Window(int32_t type, int32_t count = N)
{
    std::vector<double> w(count);
    CalcWindowCoeffs_D(count, w.data(), type);
    return w;
}

}  // namespace

TEST(Windows, HammingBlackmanHannAndRectangular)
{
    struct Case {
        int32_t type;
        std::vector<double> values;
    };
    // Type 9 is not one of the named windows and must give the same ones as type 0.
    for (const Case& c : {Case{1, {0.08, 0.54, 1.0, 0.54, 0.08}}, Case{2, {0.0, 0.34, 1.0, 0.34, 0.0}},
                          Case{3, {0.0, 0.5, 1.0, 0.5, 0.0}}, Case{0, {1, 1, 1, 1, 1}},
                          Case{9, {1, 1, 1, 1, 1}}}) {
        const auto w = Window(c.type, 5);
        for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(w[i], c.values[i], 1e-15) << c.type << " " << i;
    }
    EXPECT_NEAR(Window(3, 1)[0], 0.0, 1e-15);  // one point: no division by zero
}

TEST(BandPass, IdealTapsAboutTheCentreAndAZeroLastTap)
{
    // Filled with 7 so that the zero last tap has to be written by the design.
    std::vector<double> taps(N, 7.0);
    CalcBPFilterCoeffs(N, taps.data(), Fh, Fl, 0);
    // The centre tap is (Fh - Fl) / pi, the bandwidth over half the sample rate: 2000 / 24000.
    EXPECT_NEAR(taps[1023], 0.0833333333333333, 1e-15);
    EXPECT_NEAR(taps[1022], 0.0818953274933703, 1e-15);
    EXPECT_NEAR(taps[1024], 0.0818953274933703, 1e-15);
    EXPECT_EQ(taps[N - 1], 0.0);
    // With -1 the taps are in quadrature: zero at the centre and of opposite sign on either side.
    CalcBPFilterCoeffs(N, taps.data(), Fh, Fl, -1);
    EXPECT_EQ(taps[1023], 0.0);
    EXPECT_NEAR(taps[1024], -0.0140721909739063, 1e-15);
    EXPECT_NEAR(taps[1022], 0.0140721909739063, 1e-15);
    EXPECT_EQ(taps[N - 1], 0.0);
}

TEST(BandPass, WindowedDesignPassesTheBandAndStopsTheRest)
{
    std::vector<double> taps(N);
    CalcBPFilterCoeffs(N, taps.data(), Fh, Fl, 0);
    const auto w = Window(2);
    for (int32_t i = 0; i < N; ++i) taps[i] *= w[i];
    EXPECT_NEAR(Gain(taps, (Fl + Fh) / 2), 1.0, 1e-3);
    EXPECT_LT(Gain(taps, 0.0), 1e-3);
    EXPECT_LT(Gain(taps, 0.6), 1e-3);
}

TEST(BandStop, WindowedDesignStopsTheBandInBothPrecisions)
{
    const auto w = Window(2);
    std::vector<double> tapsD(N);
    std::vector<float> tapsS(N);
    CalcBSFilterCoeffs(N, tapsD.data(), tapsS.data(), w.data(), Fh, Fl, 0);
    // A band-stop is a unit impulse less the band-pass, so the centre is 1 - 0.0833 and the other
    // taps just change sign.
    EXPECT_NEAR(tapsD[1023], (1.0 - 0.0833333333333333) * w[1023], 1e-12);
    EXPECT_NEAR(tapsD[1024], -0.0818953274933703 * w[1024], 1e-12);
    EXPECT_EQ(tapsD[N - 1], 0.0);
    for (int32_t i = 0; i < N; ++i) ASSERT_EQ(tapsS[i], static_cast<float>(tapsD[i]));
    EXPECT_LT(Gain(tapsD, (Fl + Fh) / 2), 1e-3);
    EXPECT_NEAR(Gain(tapsD, 0.0), 1.0, 1e-3);
    EXPECT_NEAR(Gain(tapsD, 1.5), 1.0, 1e-3);

    // The quadrature form: the Hilbert kernel less the quadrature band-pass.
    CalcBSFilterCoeffs(N, tapsD.data(), tapsS.data(), w.data(), Fh, Fl, -1);
    EXPECT_EQ(tapsD[1023], 0.0);
    // One tap past the centre the Hilbert kernel is -2 / pi. The band-pass tap there is -0.01407,
    // so subtracting it adds.
    EXPECT_NEAR(tapsD[1024], (-2.0 / M_PI + 0.0140721909739063) * w[1024], 1e-12);
    // Taps of odd symmetry cancel at zero frequency, so unit gain holds only away from it.
    EXPECT_NEAR(Gain(tapsD, 1.5), 1.0, 1e-3);
    EXPECT_LT(Gain(tapsD, (Fl + Fh) / 2), 1e-3);
}
