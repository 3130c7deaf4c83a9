#include "dsp/clsNoiseBlanker.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t Block = 2048;

struct Samples {
    std::vector<float> i, q;
};

// A block of constant magnitude: a complex tone for I/Q, a square wave for real input.
Samples Steady(double magnitude, bool iq)
{
    if (iq) {
        Signals::IQ tone = Signals::ComplexTone(1000.0, magnitude, Block);
        return {tone.i, tone.q};
    }
    Samples s{std::vector<float>(Block), std::vector<float>(Block, 7.0f)};
    for (int32_t k = 0; k < Block; ++k) s.i[k] = (k / 10) % 2 ? float(-magnitude) : float(magnitude);
    return s;
}

clsNoiseBlanker Blanker(int32_t algorithm, float threshold, bool iqMode)
{
    clsNoiseBlanker nb;
    nb.Active(true);
    nb.BlankerAlgorithm(algorithm);
    nb.Threshold(threshold);
    nb.IQMode(iqMode);
    return nb;
}

// Index of the first sample that is not zero.
int32_t LeadingZeros(const std::vector<float>& v)
{
    int32_t k = 0;
    while (k < static_cast<int32_t>(v.size()) && v[k] == 0.0f) ++k;
    return k;
}

}  // namespace

TEST(NoiseBlanker, StartsWithItsDefaultsAndReadsThresholdBack)
{
    clsNoiseBlanker nb;
    EXPECT_EQ(nb.Name, "clsNoiseBlanker");
    EXPECT_FALSE(nb.Active());
    EXPECT_EQ(nb.numsamples(), 2048);
    EXPECT_EQ(nb.Threshold(), 35.0f);
    EXPECT_FALSE(nb.IQMode());
    EXPECT_EQ(nb.BlankerAlgorithm(), 0);
    EXPECT_EQ(nb.BlankingOpt(), 0);
    for (float t : {25.0f, 15.0f, 35.0f}) {
        nb.Threshold(t);
        EXPECT_EQ(nb.Threshold(), t);
    }
}

// Right after creation the mean is 0, so a steady input loses its start while the mean builds.
TEST(NoiseBlanker, AlgorithmZeroBlanksTheStartWhileTheMeanBuildsUp)
{
    struct Case {
        float threshold;
        int32_t blanked;
    };
    for (bool iq : {true, false}) {
        for (const Case c : {Case{35, 336}, Case{25, 510}, Case{15, 1098}}) {
            SCOPED_TRACE(testing::Message() << "IQMode " << iq << ", Threshold " << c.threshold);
            clsNoiseBlanker nb = Blanker(0, c.threshold, iq);
            const Samples in = Steady(1000.0, iq);
            Samples out = in;
            nb.DoNoiseBlanking(out.i.data(), out.q.data());
            EXPECT_EQ(LeadingZeros(out.i), c.blanked);
            for (int32_t k = c.blanked; k < Block; ++k) ASSERT_EQ(out.i[k], in.i[k]) << k;
            if (iq) EXPECT_EQ(LeadingZeros(out.q), c.blanked);
            else EXPECT_EQ(out.q, in.q);  // real input: Q is never touched
        }
    }
}

// After a long run at magnitude 1 (mean 1) a sample x raises the mean to 0.999 + 0.001 x before
// the test: the threshold for x = 10 is 3.5315, and x is blanked above about 3.5088.
TEST(NoiseBlanker, AlgorithmZeroTestsAgainstTheMeanIncludingTheSample)
{
    struct Case {
        float impulse, next;
        bool impulseBlanked, nextBlanked;
    };
    // The blanked 10 still enters the mean (1.009), which lets a following 3.53 through.
    for (const Case c : {Case{10.0f, 1.0f, true, false}, Case{3.52f, 1.0f, true, false},
                         Case{3.505f, 1.0f, false, false}, Case{10.0f, 3.53f, true, false},
                         Case{1.0f, 3.53f, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.impulse << " then " << c.next);
        clsNoiseBlanker nb = Blanker(0, 35, true);
        for (int block = 0; block < 10; ++block) {
            Samples ones{std::vector<float>(Block, 0.6f), std::vector<float>(Block, 0.8f)};
            nb.DoNoiseBlanking(ones.i.data(), ones.q.data());
        }
        Samples s{std::vector<float>(Block, 0.6f), std::vector<float>(Block, 0.8f)};
        s.i[100] *= c.impulse;
        s.q[100] *= c.impulse;
        s.i[101] *= c.next;
        s.q[101] *= c.next;
        const Samples in = s;
        nb.DoNoiseBlanking(s.i.data(), s.q.data());
        for (int32_t k = 0; k < Block; ++k) {
            const bool blanked = (k == 100 && c.impulseBlanked) || (k == 101 && c.nextBlanked);
            ASSERT_EQ(s.i[k], blanked ? 0.0f : in.i[k]) << k;
            ASSERT_EQ(s.q[k], blanked ? 0.0f : in.q[k]) << k;
        }
    }
}

// Off, or an unknown algorithm, leaves the block and the running values alone: switched on
// afterwards the blanker still starts from a zero mean.
TEST(NoiseBlanker, InactiveOrUnknownAlgorithmChangesNothing)
{
    for (bool active : {false, true}) {
        clsNoiseBlanker nb = Blanker(active ? 2 : 0, 35, true);
        nb.Active(active);
        const Samples in = Steady(1000.0, true);
        Samples out = in;
        nb.DoNoiseBlanking(out.i.data(), out.q.data());
        EXPECT_EQ(out.i, in.i);
        EXPECT_EQ(out.q, in.q);
        nb.Active(true);
        nb.BlankerAlgorithm(0);
        nb.DoNoiseBlanking(out.i.data(), out.q.data());
        EXPECT_EQ(LeadingZeros(out.i), 336);
    }
}

TEST(NoiseBlanker, ProcessesOnlyNumsamplesValues)
{
    clsNoiseBlanker nb = Blanker(0, 35, true);
    nb.numsamples(16);
    const Samples in = Steady(1000.0, true);
    Samples out = in;
    nb.DoNoiseBlanking(out.i.data(), out.q.data());
    EXPECT_EQ(LeadingZeros(out.i), 16);
    EXPECT_EQ(std::vector<float>(out.i.begin() + 16, out.i.end()),
              std::vector<float>(in.i.begin() + 16, in.i.end()));
}

// Algorithm 1's threshold is a twentieth of algorithm 0's, so a steady tone goes wholly through
// the one-pole smoother new = 0.75 old + 0.25 input.
TEST(NoiseBlanker, AlgorithmOneReplacesEverySampleOfASteadyToneBySmoothedValues)
{
    clsNoiseBlanker nb = Blanker(1, 35, false);  // algorithm 1 ignores IQMode
    const Samples in = Steady(1000.0, true);
    Samples out = in;
    nb.DoNoiseBlanking(out.i.data(), out.q.data());
    double smoothI = 0.0, smoothQ = 0.0;
    for (int32_t k = 0; k < Block; ++k) {
        smoothI = 0.75 * smoothI + 0.25 * in.i[k];
        smoothQ = 0.75 * smoothQ + 0.25 * in.q[k];
        ASSERT_NEAR(out.i[k], smoothI, 1e-3) << k;
        ASSERT_NEAR(out.q[k], smoothQ, 1e-3) << k;
    }
    // The smoother lags and shrinks a 1 kHz tone: the output is no copy of the input.
    EXPECT_GT(std::fabs(out.i[Block - 1] - in.i[Block - 1]), 10.0f);
}

// Real input passes one array as I and Q. AvgI is algorithm 0's mean |I| there and algorithm 1's
// smoothed I, so it carries over a change of algorithm; a replaced sample ends up as AvgQ.
TEST(NoiseBlanker, RealInputSharesTheArrayAndTheRunningValues)
{
    clsNoiseBlanker nb = Blanker(0, 35, false);
    std::vector<float> real = Steady(1000.0, false).i;
    nb.DoNoiseBlanking(real.data(), real.data());
    EXPECT_EQ(LeadingZeros(real), 336);

    nb.BlankerAlgorithm(1);
    std::vector<float> block(Block, 500.0f);
    nb.DoNoiseBlanking(block.data(), block.data());
    // AvgQ starts from 0 while AvgI starts from the mean |I| (about 1000 x 0.87).
    EXPECT_FLOAT_EQ(block[0], 125.0f);
    EXPECT_FLOAT_EQ(block[1], 0.75f * 125.0f + 125.0f);
}
