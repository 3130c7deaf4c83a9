// Tone generation, the quarter-rate mixer, the table oscillator, the Hilbert FIR, decimation and
// the call-back.
#include "vectorlib/DorurLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using V = std::vector<float>;

TEST(GenFreq, CosineFirstSineSecondAndBlocksJoin)
{
    double phase = 0.0;
    V c(6), s(6);
    // The phase is read and updated through the pointer, so the second call goes on at the fourth
    // quarter turn, with cosine 0 and sine -1.
    GenFreq_S(&phase, M_PI / 2, c.data(), s.data(), 3);
    GenFreq_S(&phase, M_PI / 2, c.data() + 3, s.data() + 3, 3);
    const V eC{1, 0, -1, 0, 1, 0}, eS{0, 1, 0, -1, 0, 1};
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_NEAR(c[k], eC[k], 1e-7) << k;
        EXPECT_NEAR(s[k], eS[k], 1e-7) << k;
    }
    EXPECT_NEAR(phase, M_PI, 1e-12);  // 6 quarter turns, wrapped
    // A long block keeps its amplitude and frequency.
    std::vector<float> lc(48000), ls(48000);
    phase = 1.0;
    const double inc = 2 * M_PI * 1234.5 / 48000;
    GenFreq_S(&phase, inc, lc.data(), ls.data(), 48000);
    // Comparing the last sample with the closed form exposes any drift built up over 47999 steps.
    EXPECT_NEAR(lc[47999], std::cos(1.0 + inc * 47999), 1e-6);
    EXPECT_NEAR(ls[47999], std::sin(1.0 + inc * 47999), 1e-6);
    // A NaN phase restarts at 0, so the first cosine is 1, and a finite phase is stored so that
    // later blocks are not spoiled.
    phase = NAN;
    GenFreq_S(&phase, inc, lc.data(), ls.data(), 4);
    EXPECT_EQ(lc[0], 1.0f);
    EXPECT_TRUE(std::isfinite(phase));
}

TEST(Mixer, QuarterRateProductsMatchGenFreqSineIntoIAndCosineIntoQ)
{
    const V in{1, 2, 3, 4, 5, 6, 7, 8};
    V i(8), q(8);
    MixerIQ_S_S_1(in.data(), i.data(), q.data(), 8);
    // At a quarter of the sample rate the sine runs 0, 1, 0, -1 and the cosine 1, 0, -1, 0, so
    // half of the products vanish.
    EXPECT_EQ(i, (V{0, 2, 0, -4, 0, 6, 0, -8}));
    EXPECT_EQ(q, (V{1, 0, -3, 0, 5, 0, -7, 0}));
    double phase = 0;
    V c(8), s(8);
    GenFreq_S(&phase, M_PI / 2, c.data(), s.data(), 8);
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_NEAR(i[k], in[k] * s[k], 1e-6);
        EXPECT_NEAR(q[k], in[k] * c[k], 1e-6);
    }
}

TEST(TableOscillator, SineFirstCosineSecondPhaseAdvancesBeforeLookUp)
{
    V first(4, 9), second(4, 9);
    // MakeFreq takes no count: the block of 4 is set here, so the vectors must hold that many.
    // With 30 as first argument a full turn is 2^30, which makes 1 << 28 a quarter turn.
    ASSERT_EQ(InitDDS(30, 16, 4), 0);
    ASSERT_EQ(MakeFreq(1 << 28, first.data(), second.data()), 0);
    const V eS{1, 0, -1, 0}, eC{0, -1, 0, 1};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(first[k], eS[k], 1e-7) << k;
        EXPECT_NEAR(second[k], eC[k], 1e-7) << k;
    }
    // The phase carries over: the next block starts where this one stopped.
    ASSERT_EQ(MakeFreq(1 << 27, first.data(), second.data()), 0);
    // Four quarter turns ended on a whole turn, so one step of an eighth gives sin(pi / 4).
    EXPECT_NEAR(first[0], std::sin(M_PI / 4), 1e-4);
    // Each set changes one argument of the valid {30, 16, 4}.
    for (auto bad : {std::vector<int32_t>{0, 16, 4}, {30, 1, 4}, {30, 31, 4}, {32, 16, 4}, {30, 16, 0}})
        EXPECT_EQ(InitDDS(bad[0], bad[1], bad[2]), -1);
}

TEST(Hilbert, CoefficientZeroMeetsTheNewestSample)
{
    // History: two old samples, then the block {1, 0, 0}.
    const V history{5, 7, 1, 0, 0};
    // With two taps the block starts at index 2. The first output is 0.5 * 1 + 0.25 * 7, so the 5
    // is not used.
    const V coeffs{0.5f, 0.25f};
    V out(3);
    sHilbert(history.data(), coeffs.data(), out.data(), 2, 3);
    // out[k] = 0.5 x[k] + 0.25 x[k-1], x[-1] = 7
    EXPECT_EQ(out, (V{0.5f + 1.75f, 0.25f, 0.0f}));
}

TEST(Decimation, KeepsTheFirstOfEachGroup)
{
    const V src{1, 2, 3, 4, 5, 6, 7, 8, 9};
    V dst(3, -1);
    // Nine samples hold two full groups of 4. The 9 starts an incomplete one and is dropped, so
    // the last element keeps its -1.
    Decimate_S_2(4, src.data(), dst.data(), 9);
    EXPECT_EQ(dst, (V{1, 5, -1}));
    // A factor of 0 must write nothing.
    Decimate_S_2(0, src.data(), dst.data(), 9);
    EXPECT_EQ(dst, (V{1, 5, -1}));
}

namespace {
// The routine takes no arguments and returns nothing, so it reports through this counter.
int calls = 0;
void Count() { ++calls; }
}  // namespace

TEST(CallBack, CallsTheRoutineAtTheAddress)
{
    CallBack(Count);
    // A null address is skipped, so the count stays at 1.
    CallBack(nullptr);
    EXPECT_EQ(calls, 1);
}
