/*
 * Checks the block oscillator clsNCO against cosine and sine values computed directly. ChainNCO
 * configures an oscillator, NextBlock draws one block from it and ExpectTone compares that block
 * with the ideal tone. The oscillator keeps its phase between blocks, so the order of NextBlock
 * calls matters, and each expected start phase follows from the blocks drawn before. Rate and
 * block length have to be set before samples are drawn.
 */
#include "dsp/clsNCO.h"
#include "vectorlib/DorurLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t Block = 2048;
constexpr double TwoPi = 6.283185307179586;

// An oscillator set up the way the receive chains do it.
clsNCO ChainNCO(double frequency)
{
    // The rate is set before the frequency because Frequency derives the step and the tuning word
    // from it; without a usable rate both would keep their old values.
    clsNCO nco;
    nco.FSampling(48000);
    nco.SamplesPerBlock(Block);
    nco.init();
    nco.Frequency(frequency);
    return nco;
}

struct Pair {
    // Sized to Block because MakeFreq_S gets bare pointers and cannot see how much room there is.
    std::vector<float> i = std::vector<float>(Block), q = std::vector<float>(Block);
};

Pair NextBlock(clsNCO& nco)
{
    Pair out;
    nco.MakeFreq_S(out.i.data(), out.q.data());
    return out;
}

// Every sample of the block is cos / sin of phase0 + k x 2 pi f / 48000.
void ExpectTone(const Pair& block, double phase0, double frequency)
{
    for (int32_t k = 0; k < Block; ++k) {
        // Sample 0 carries phase0 itself, so the oscillator must output before it advances. The
        // phase is not wrapped here, since cosine and sine repeat anyway.
        const double phase = phase0 + TwoPi * frequency * k / 48000.0;
        ASSERT_NEAR(block.i[k], std::cos(phase), 2e-5) << "sample " << k;
        ASSERT_NEAR(block.q[k], std::sin(phase), 2e-5) << "sample " << k;
    }
}

}  // namespace

TEST(NCO, StartsWithItsDefaults)
{
    clsNCO nco;
    EXPECT_EQ(nco.Name, "clsNCO");
    EXPECT_FALSE(nco.IsInitialised);
    EXPECT_EQ(nco.BitsPerSample, 0);
    EXPECT_EQ(nco.Gain(), 1.0f);
    EXPECT_EQ(nco.Frequency(), 1000.0);
    EXPECT_EQ(nco.TuningWord(), 0);
    nco.init();
    EXPECT_TRUE(nco.IsInitialised);
}

TEST(NCO, QuarterRateGivesTuningWordTwoToThe28AndRepeatsEveryFourSamples)
{
    clsNCO nco = ChainNCO(12000.0);
    // The tuning word is the fraction of a turn per sample times 2^30: 12000 / 48000 = 1/4, and
    // 2^30 / 4 = 268435456.
    EXPECT_EQ(nco.TuningWord(), 268435456);
    const Pair block = NextBlock(nco);
    const float cosine[4] = {1, 0, -1, 0}, sine[4] = {0, 1, 0, -1};
    for (int32_t k = 0; k < Block; ++k) {
        ASSERT_NEAR(block.i[k], cosine[k % 4], 1e-5) << k;
        ASSERT_NEAR(block.q[k], sine[k % 4], 1e-5) << k;
    }
}

TEST(NCO, PhaseRunsOnAcrossBlocksAndFrequencyChanges)
{
    struct Case {
        double first, second;
    };
    for (const Case c : {Case{1000.0, 1000.0}, Case{1000.0, 1537.5}, Case{12000.0, -3000.0},
                         Case{440.0, 0.0}}) {
        SCOPED_TRACE(testing::Message() << c.first << " Hz then " << c.second << " Hz");
        clsNCO nco = ChainNCO(c.first);
        ExpectTone(NextBlock(nco), 0.0, c.first);
        nco.Frequency(c.second);
        // The first block has advanced the phase by its own frequency. At 1000 Hz that is 2048 /
        // 48 = 42.67 turns, so a restart at phase 0 would be noticed.
        ExpectTone(NextBlock(nco), TwoPi * c.first * Block / 48000.0, c.second);
        ExpectTone(NextBlock(nco), TwoPi * (c.first + c.second) * Block / 48000.0, c.second);
    }
}

TEST(NCO, GainOneKeepsTheGeneratorsSamplesAndGainHalfHalvesThem)
{
    double phase = 0.0;
    Pair reference;
    // Calls the generator directly with the same step and start phase, so the comparison below can
    // ask for equality instead of a tolerance.
    GenFreq_S(&phase, TwoPi * 1234.0 / 48000.0, reference.i.data(), reference.q.data(), Block);

    clsNCO unity = ChainNCO(1234.0);
    const Pair one = NextBlock(unity);
    EXPECT_EQ(one.i, reference.i);
    EXPECT_EQ(one.q, reference.q);

    clsNCO half = ChainNCO(1234.0);
    half.Gain(0.5f);
    const Pair halved = NextBlock(half);
    for (int32_t k = 0; k < Block; ++k) {
        // Exact equality is possible because halving a float of this size only changes its
        // exponent.
        ASSERT_EQ(halved.i[k], 0.5f * reference.i[k]);
        ASSERT_EQ(halved.q[k], 0.5f * reference.q[k]);
    }
}

TEST(NCO, FrequencyWithoutUsableRateKeepsTheStepAndTheTuningWord)
{
    clsNCO fresh;
    // No sampling rate is set, so Frequency can store the value but has nothing to derive a step
    // from.
    fresh.SamplesPerBlock(Block);
    fresh.Frequency(12000.0);
    EXPECT_EQ(fresh.Frequency(), 12000.0);
    EXPECT_EQ(fresh.TuningWord(), 0);
    ExpectTone(NextBlock(fresh), 0.0, 0.0);  // no step yet: a constant phase

    clsNCO nco = ChainNCO(12000.0);
    nco.FSampling(0);
    nco.Frequency(5000.0);
    EXPECT_EQ(nco.Frequency(), 5000.0);
    EXPECT_EQ(nco.TuningWord(), 268435456);
    // The tone still runs at 12000 Hz, from phase 0 because this oscillator has not produced a
    // block yet.
    ExpectTone(NextBlock(nco), 0.0, 12000.0);

    // A tuning word beyond 32 bits keeps the old word; the step still follows.
    nco.FSampling(48000);
    // 2000000 / 48000 x 2^30 is about 4.5e10, far above 2^32. The start phase below is 0 again
    // because the previous block made 2048 quarter turns, which is 512 whole ones.
    nco.Frequency(2.0e6);
    EXPECT_EQ(nco.TuningWord(), 268435456);
    ExpectTone(NextBlock(nco), 0.0, 2.0e6);
}
