#include "ChainStageFixture.h"

#include "receiver/RozadAV8.h"
#include "support/FakeSoundDevice.h"

#include <cmath>
#include <functional>

using namespace frmMainDSP;

namespace {

class AGCStage : public ChainStageTest {
protected:
    // The AGC as the main window's load leaves it: n decay blocks, a attack samples, the history
    // at 16383.
    void SetUpAGC(int32_t n, int32_t a, bool on)
    {
        rx.Levels.AGCDecayBlocks = n;
        VectorRamp_S_1(1.0f, 0.0f, rx.Levels.AGCDecayRamp.data(), n);
        std::fill_n(rx.Levels.AGCPeakHistory.begin(), n, 16383.0f);
        rx.Levels.AGCAttackSamples = a;
        PublicVars.AGCOn = on;
    }
    static std::vector<float> Constant(float value) { return std::vector<float>(ChainArray{}.size(), value); }
};

// The two AGC procedures, each run on one block in place, their gain state, and one step of the
// 16-bit input as their blocks hold it: the I/Q chain's, and the real IF's or a played file's.
struct Procedure {
    const char* name;
    std::function<void(ReceivePath&, float*)> run;
    AGCGainState AGCState::*state;
    float step;
};
const Procedure Procedures[] = {
    {"DoAGC", [](ReceivePath& rx, float* s) { DoAGC(rx, s, IQInputStep); }, &AGCState::AGC, IQInputStep},
    {"BlockLevelAGC", [](ReceivePath& rx, float* s) { BlockLevelAGC(rx, s, s); }, &AGCState::Level, 1.0f},
};

}  // namespace

TEST_F(AGCStage, DecayAndAttackBecomeBlocksAndSamples)
{
    struct Case {
        float seconds;
        int32_t blocks;
    };
    // The slider's ends, and beyond the history's length.
    for (const Case& c : {Case{0.5f, 12}, Case{10.0f, 234}, Case{1000.0f, 2048}}) {
        rx.SetAGCDecay(c.seconds);
        EXPECT_EQ(rx.Levels.AGCDecaySeconds, c.seconds);
        EXPECT_EQ(rx.Levels.AGCDecayBlocks, c.blocks);
        EXPECT_EQ(rx.Levels.AGCDecayRamp[0], 1.0f);
        EXPECT_GT(rx.Levels.AGCDecayRamp[c.blocks - 1], 0.0f);
    }
    for (auto [ms, samples] : {std::tuple{1, 48}, std::tuple{20, 960}, std::tuple{100, 2048}}) {
        rx.SetAGCAttack(ms);
        EXPECT_EQ(rx.Levels.AGCAttackMs, ms);
        EXPECT_EQ(rx.Levels.AGCAttackSamples, samples);
    }
}

TEST_F(AGCStage, OneDecayBlockFollowsThePeakAndSilenceKeepsTheGain)
{
    for (const Procedure& p : Procedures) {
        SCOPED_TRACE(p.name);
        SetUpAGC(1, 0, true);
        PublicVars.OutputAttenuation = 1.0f;
        auto block = Constant(100.0f);
        block[7] = -4000.0f;
        p.run(rx, block.data());
        EXPECT_FLOAT_EQ(rx.Levels.AGCGain, 16383.0f / 4000.0f);
        EXPECT_FLOAT_EQ(block[7], -16383.0f);
        EXPECT_FLOAT_EQ(block[8], 100.0f * 16383.0f / 4000.0f);

        // Blocks of a level (RMS) and a peak, in steps of the input: zeros, and what a notch
        // leaves of a tone fed without noise, the input's rounding, within half a step RMS
        // however far its peak reaches, are silence, which keeps the gain; a block above half a
        // step RMS is heard.
        struct Quiet {
            float rms, peak;
            bool silent;
        };
        const float history = rx.Levels.AGCPeakHistory[0];
        for (const Quiet q : {Quiet{0, 0, true}, Quiet{0.49f, 0.49f, true}, Quiet{0.3f, 1.5f, true},
                              Quiet{0.51f, 0.51f, false}}) {
            SCOPED_TRACE(testing::Message() << "RMS " << q.rms << ", peak " << q.peak);
            auto quiet = Constant(q.rms * p.step);
            quiet[3] = -q.peak * p.step;
            p.run(rx, quiet.data());
            const float gain = q.silent ? 16383.0f / 4000.0f : 16383.0f / (q.peak * p.step);
            EXPECT_EQ(rx.Levels.AGCPeakHistory[0], q.silent ? history : q.peak * p.step);
            EXPECT_FLOAT_EQ(rx.Levels.AGCGain, gain);
            EXPECT_FLOAT_EQ(MaxValueAbs_S(quiet.data(), BlockSize), q.peak * p.step * gain);
        }
    }
}

TEST_F(AGCStage, AnEmptyHistoryKeepsTheLastGainInsteadOfDividingByZero)
{
    for (const Procedure& p : Procedures) {
        SCOPED_TRACE(p.name);
        SetUpAGC(1, 0, true);
        rx.Levels.AGCPeakHistory[0] = 0.0f;  // never set by a load step, all silence since
        rx.Levels.AGCDecayBlocks = 0;        // forced to 1 block
        (rx.Levels.*p.state).LastGain = 3.0f;
        auto silent = Constant(0.0f);
        p.run(rx, silent.data());
        EXPECT_EQ(rx.Levels.AGCDecayBlocks, 1);
        EXPECT_EQ(rx.Levels.AGCGain, 3.0f);
        EXPECT_EQ(MaxValueAbs_S(silent.data(), BlockSize), 0.0f);
    }
}

TEST_F(AGCStage, OffLeavesTheSamplesWhileTheGainFollows)
{
    SetUpAGC(1, 48, false);
    auto block = Constant(500.0f);
    DoAGC(rx, block.data(), IQInputStep);
    EXPECT_EQ(block[0], 500.0f);
    EXPECT_EQ(block[2047], 500.0f);
    EXPECT_FLOAT_EQ(rx.Levels.AGCGain, 16383.0f / 500.0f);
}

TEST_F(AGCStage, TheAttackRampRunsFromTheLastGainToTheNewOne)
{
    SetUpAGC(1, 48, true);
    auto first = Constant(1000.0f);
    DoAGC(rx, first.data(), IQInputStep);
    const float last = rx.Levels.AGCGain;
    auto second = Constant(2000.0f);
    DoAGC(rx, second.data(), IQInputStep);
    const float gain = rx.Levels.AGCGain;
    EXPECT_FLOAT_EQ(second[0] / 2000.0f, last);
    for (int32_t k = 1; k < 48; ++k) {
        EXPECT_FLOAT_EQ(second[k] / 2000.0f, last + (gain - last) * float(k) / 48) << k;
    }
    EXPECT_FLOAT_EQ(second[48] / 2000.0f, gain);
    EXPECT_FLOAT_EQ(second[2047] / 2000.0f, gain);
}

TEST_F(AGCStage, AStrongBlockHoldsTheGainDownAndFadesOverTheDecayBlocks)
{
    const int32_t n = 12;
    SetUpAGC(n, 0, true);
    std::fill_n(rx.Levels.AGCPeakHistory.begin(), n, 100.0f);
    auto strong = Constant(12000.0f);
    DoAGC(rx, strong.data(), IQInputStep);
    for (int32_t k = 1; k < n; ++k) {
        auto weak = Constant(100.0f);
        DoAGC(rx, weak.data(), IQInputStep);
        // The strong peak, k blocks old, weighs 1 - k / n.
        EXPECT_NEAR(16383.0f / rx.Levels.AGCGain, 12000.0f * (1.0f - float(k) / n), 0.01f) << k;
    }
    auto weak = Constant(100.0f);
    DoAGC(rx, weak.data(), IQInputStep);
    EXPECT_FLOAT_EQ(rx.Levels.AGCGain, 16383.0f / 100.0f);
}

TEST_F(AGCStage, OutputLevelScalesOrAttenuatesAndTheLimiterCapsAt16384)
{
    RozadAV8 card(std::make_unique<FakeSoundDevice>());
    rx.SoundCard = &card;
    SetUpAGC(1, 0, false);
    struct Case {
        float volume;
        float sample;      // every sample of the block
        float expected;    // every sample after the call
        int32_t cardDb;    // the card's attenuation, whole dB
        VolumeGain gain = VolumeGain::Apply;
    };
    for (const Case& c : {Case{2.0f, 1000.0f, 2000.0f, 0}, Case{-600.0f, 1000.0f, 1000.0f, -6},
                          Case{1.0f, 20000.0f, 16384.0f, 0}, Case{1.0f, 16384.0f, 16384.0f, 0},
                          Case{-3e12f, 10.0f, 10.0f, -100},
                          Case{2.0f, 1000.0f, 1000.0f, 0, VolumeGain::Leave},
                          Case{0.5f, 20000.0f, 16384.0f, 0, VolumeGain::Leave}}) {
        SCOPED_TRACE(testing::Message() << c.volume << (c.gain == VolumeGain::Leave ? ", gain left" : ""));
        card.OutputAttenuation(5000);
        PublicVars.OutputAttenuation = c.volume;
        auto block = Constant(c.sample);
        BlockLevelAGC(rx, block.data(), block.data(), c.gain);
        EXPECT_EQ(block[0], c.expected);
        EXPECT_EQ(block[2047], c.expected);
        EXPECT_EQ(card.OutputAttenuation(), c.cardDb);
    }
}

TEST_F(AGCStage, TheLevelRingsTakeEnergyAndRMSAndWrap)
{
    auto block = Constant(3.0f);
    for (int32_t k = 0; k < EnergyRingLength; ++k) {
        ASSERT_EQ(rx.Levels.EnergyIndex, k);
        ASSERT_EQ(rx.Levels.RmsIndex, k % RmsRingLength);
        if (k % 2) MeasureBlockLevel(rx, block.data());
        else BlockLevelAGC(rx, block.data(), block.data());
        block.assign(block.size(), 3.0f);
    }
    EXPECT_EQ(rx.Levels.EnergyIndex, 0);
    EXPECT_EQ(rx.Levels.RmsIndex, EnergyRingLength % RmsRingLength);
    EXPECT_FLOAT_EQ(rx.Levels.EnergyRing[233], 9.0f * 2048);
    EXPECT_FLOAT_EQ(rx.Levels.RmsRing[5], 3.0f);
}
