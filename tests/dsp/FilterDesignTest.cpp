/*
 * Checks the band-pass tap design against fixed values for 300 to 2300 Hz at 48000 Hz. The tests
 * share a helper that fills the buffer with 7.0 before designing, so a tap left unwritten shows
 * up. They cover symmetry in phase, odd symmetry in quadrature, and a phase angle whose taps are
 * not finite.
 */
#include "dsp/FilterDesign.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t N = 2048;
// 300 Hz and 2300 Hz at 48000 Hz.
const double Low = 300 * FilterDesign::TwoPi / 48000;
const double High = 2300 * FilterDesign::TwoPi / 48000;

std::vector<double> Design(bool qPhase, double phaseAngle)
{
    std::vector<double> taps(N, 7.0);  // a previous design's leftovers
    FilterDesign::VarPhaseBandPass(N, taps.data(), High, Low, qPhase, phaseAngle);
    return taps;
}

TEST(VarPhaseBandPass, InPhaseTapsAboutTheCentre)
{
    EXPECT_NEAR(Low, 0.0392699081698724, 1e-15);
    EXPECT_NEAR(High, 0.301069295969022, 1e-15);
    const auto taps = Design(false, 0.0);
    // The centre tap is (High - Low) / pi = 0.261799 / 3.141593 = 0.083333.
    EXPECT_NEAR(taps[1023], 0.0833333333333333, 1e-15);
    EXPECT_NEAR(taps[1022], 0.0818953274933703, 1e-15);
    EXPECT_NEAR(taps[1024], 0.0818953274933703, 1e-15);
    for (int32_t k = 1; k <= 1023; ++k) ASSERT_DOUBLE_EQ(taps[1023 - k], taps[1023 + k]) << k;
    EXPECT_EQ(taps[N - 1], 0.0);
}

TEST(VarPhaseBandPass, QuadratureTapsAreOddAboutTheCentre)
{
    const auto taps = Design(true, 0.0);
    EXPECT_EQ(taps[1023], 0.0);
    // Here the tap is (cos(High) - cos(Low)) / pi = (0.955020 - 0.999229) / 3.141593 = -0.014072.
    EXPECT_NEAR(taps[1024], -0.0140721909739063, 1e-15);
    EXPECT_NEAR(taps[1022], 0.0140721909739063, 1e-15);
    for (int32_t k = 1; k <= 1023; ++k) ASSERT_NEAR(taps[1023 - k], -taps[1023 + k], 1e-15) << k;
    EXPECT_EQ(taps[N - 1], 0.0);
}

TEST(VarPhaseBandPass, PhaseAngleMinusPiGivesNonFiniteTaps)
{
    const auto taps = Design(true, -FilterDesign::Pi);
    EXPECT_FALSE(FilterDesign::AllFinite(taps.data(), N));
    EXPECT_TRUE(FilterDesign::AllFinite(Design(true, 0.5).data(), N));
}

}  // namespace
