// Two receive paths side by side, each fed its own station block by block in turn, give exactly
// the audio each gives alone: no chain state is shared between them, filters included.

#include "ChainFixture.h"

#include <memory>

namespace {

using namespace frmMainDSP;

class ReceivePaths : public ChainTest {
protected:
    static constexpr int Blocks = 6;

    // A fresh path with its own filters, designed for the mode, and its own noise filters.
    static std::unique_ptr<ReceivePath> ModePath(int32_t mode, bool iq)
    {
        auto path = std::make_unique<ReceivePath>();
        InstallFilters(*path);
        InstallNoiseFilters(*path);
        path->CreateFFTReal();
        DesignModeFilters(*path, mode, iq);
        return path;
    }
    // The source's blocks through a fresh path with fresh filters: the last block's audio.
    static std::vector<float> Alone(Chain chain, int32_t mode, bool iq, const Source& source)
    {
        return Run(*ModePath(mode, iq), chain, source, Blocks);
    }
    // One block of the source, from its start, through the path.
    static std::vector<float> Step(ReceivePath& path, Chain chain, const Source& source, int block)
    {
        const Source from = [&](size_t, size_t count) { return source(size_t(block) * BlockSize, count); };
        return Run(path, chain, from, 1);
    }
};

// The AGC's history and the energy ring as a fresh program's: their lengths, all zero.
TEST(ReceivePath, FreshLevelState)
{
    const auto path = std::make_unique<ReceivePath>();
    EXPECT_EQ(path->Levels.AGCPeakHistory.size(), 2048u);
    EXPECT_EQ(path->Levels.EnergyRing.size(), 235u);
    EXPECT_EQ(path->Levels.AGCGain, 0.0f);
    EXPECT_FALSE(path->DSPBusy);
}

TEST_F(ReceivePaths, TwoPathsSideBySideHearOnlyTheirOwnStation)
{
    for (const ChainKind& chain : BothChains) {
        for (const int32_t mode : {USB, FM, SAM}) {
            SCOPED_TRACE(testing::Message() << chain.name << " chain, mode " << mode);
            const Modulation heard = mode == FM ? Modulation::FM : Modulation::AM;
            const Source a = Station(chain.iq ? -12000 : 12000, chain.iq, heard);
            const Source b = Station(chain.iq ? -11000 : 11500, chain.iq, Modulation::FM, 2000);
            const std::vector<float> aloneA = Alone(chain.run, mode, chain.iq, a);
            const std::vector<float> aloneB = Alone(chain.run, mode, chain.iq, b);

            const auto pathA = ModePath(mode, chain.iq);
            const auto pathB = ModePath(mode, chain.iq);
            std::vector<float> audioA, audioB;
            for (int block = 0; block < Blocks; ++block) {
                audioA = Step(*pathA, chain.run, a, block);
                audioB = Step(*pathB, chain.run, b, block);
            }
            EXPECT_EQ(audioA, aloneA);
            EXPECT_EQ(audioB, aloneB);
            EXPECT_GT(Signals::Rms(audioA.data(), BlockSize), 10);
            EXPECT_GT(Signals::Rms(audioB.data(), BlockSize), 10);
        }
    }
}


// A switch-on forgets what the filters held of the stream before: a silent block after a station
// is silent, where without it the filters' tails (some 0.1 s) would play the station on.
TEST_F(ReceivePaths, ASwitchOnForgetsTheStreamBefore)
{
    for (const ChainKind& chain : BothChains) {
        SCOPED_TRACE(chain.name);
        const Source station = Station(chain.iq ? -12000 : 12000, chain.iq);
        const Source silence = [](size_t, size_t count) {
            return Signals::IQ{std::vector<float>(count), std::vector<float>(count)};
        };
        for (const bool forget : {false, true}) {
            const auto path = ModePath(USB, chain.iq);
            for (int block = 0; block < Blocks; ++block) Step(*path, chain.run, station, block);
            if (forget) path->ForgetPastBlocks();
            const std::vector<float> audio = Step(*path, chain.run, silence, 0);
            if (forget) {
                EXPECT_LT(Signals::Rms(audio.data(), BlockSize), 1.0);
            } else {
                EXPECT_GT(Signals::Rms(audio.data(), BlockSize), 10.0) << "the fixture shows the tail";
            }
        }
    }
}

// The Dyn filter's band lies a tenth of the pass band's width inside it; edges beyond the mode's
// limits are held at them, and a low edge above the high one leaves an empty band at the low
// edge, never one whose low edge lies above its high one.
TEST_F(ReceivePaths, PassbandIsHeldInsideTheModesLimits)
{
    struct Case {
        int32_t mode, lo, hi;
        int32_t flow, fhigh;
    };
    const Case cases[] = {
        {USB, 300, 2700, 540, 2460},     // inside the limits: as asked
        {AM, 50, 5050, 550, 4550},
        {LSB, 3000, 300, 3000, 3000},    // lo above hi
        {USB, -500, 20000, 1200, 10800}, // both beyond the limits 0..12000
        {FM, 13000, 14000, 12000, 12000},
        {99, 3000, 300, 3000, 3000},     // a mode the table does not hold
    };
    const auto path = std::make_unique<ReceivePath>();
    InstallFilters(*path);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.lo << ".." << c.hi);
        path->SetPassband(c.mode, c.lo, c.hi);
        EXPECT_EQ(path->Filters.DynFilter->FLow, c.flow);
        EXPECT_EQ(path->Filters.DynFilter->FHigh, c.fhigh);
    }
}

}  // namespace
