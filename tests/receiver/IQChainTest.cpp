#include "ChainFixture.h"

#include "app/Tuning.h"

#include "support/FakeUserDialogs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using Signals::Db;
using Signals::GoertzelAmplitude;

namespace {

constexpr int Blocks = 6;

struct Half {
    int32_t rit;         // Hz in the I/Q span
    int32_t nco;         // Hz
    double station;      // Hz from the span's centre
};

// Both halves, with and without a BFO offset, and the two sides of the boundary.
const Half Halves[] = {
    {12000, 12000, -12000}, {36000, 12000, 12000}, {12500, 11500, -11500},
    {36500, 12500, 12500},  {23999, 12000, -12000}, {24000, 12000, 12000},
};

class IQChainTest : public ChainTest {
protected:
    void SetUp() override
    {
        ChainTest::SetUp();
        PublicVars.IQMode = true;
    }
    void Tune(const Half& half)
    {
        PublicVars.RITSetting = half.rit;
        PublicVars.NCOFrequency = half.nco;
    }
    // The 1 kHz audio of a tone `offset` Hz from the station.
    double AudioAt1k(const Half& half, double offset, double toneHz = 1000)
    {
        ResetChains();
        InstallFilters();
        DesignModeFilters(PublicVars.DemodMode, true);
        Tune(half);
        return GoertzelAmplitude(Run(frmMainDSP::DoDSPIQ, IQTone(half.station + offset), Blocks), toneHz);
    }
};

TEST_F(IQChainTest, SidebandsInBothHalvesAndAtTheBoundary)
{
    for (const Half& half : Halves) {
        SCOPED_TRACE(half.rit);
        DesignModeFilters(USB, true);
        const double usbWanted = AudioAt1k(half, 1000), usbOther = AudioAt1k(half, -1000);
        EXPECT_GT(usbWanted, 500);
        EXPECT_GE(Db(usbWanted / usbOther), 40);
        DesignModeFilters(LSB, true);
        const double lsbWanted = AudioAt1k(half, -1000), lsbOther = AudioAt1k(half, 1000);
        EXPECT_GT(lsbWanted, 500);
        EXPECT_GE(Db(lsbWanted / lsbOther), 40);
        EXPECT_EQ(Tuning::Upper(), half.rit >= 24000);
    }
}

// An AM, FM or steady-carrier station in either half gives its modulating tone.
TEST_F(IQChainTest, EnvelopeAndPhaseModesGiveTheModulatingTone)
{
    for (const Half& half : {Halves[0], Halves[1]}) {
        for (int32_t mode : {AM, FM, SAM, AM1}) {
            SCOPED_TRACE(testing::Message() << "rit " << half.rit << " mode " << mode);
            ResetChains();
            InstallFilters();
            Tune(half);
            DesignModeFilters(mode, true);
            const Source station = Station(half.station, true, mode == FM ? Modulation::FM : Modulation::AM);
            const std::vector<float> audio = Run(frmMainDSP::DoDSPIQ, station, Blocks);
            const double tone = GoertzelAmplitude(audio, 1000);
            EXPECT_GT(tone, 50);
            EXPECT_GT(Signals::SinadDb(audio.data(), audio.size(), 1000), 15);
        }
    }
}

// FM of +-1.5 kHz deviation at 1 kHz, and SAM (60 % AM) on tune and 10 and 50 Hz off, are clean
// in either half. SAM's carrier reference was the hard-limited signal, whose third harmonic of a
// carrier 50 Hz off folds back into the carrier band (SINAD 17 dB).
TEST_F(IQChainTest, FMAndSAMAreCleanInBothHalves)
{
    struct Row {
        int32_t mode;
        double offset, index, tone;
    };
    const Row rows[] = {{FM, 0, 1.5, 50.3}, {SAM, 0, 0.6, 3600}, {SAM, 10, 0.6, 3600}, {SAM, -10, 0.6, 3600},
                        {SAM, 50, 0.6, 3600}, {SAM, -50, 0.6, 3600}};
    for (const Half& half : {Halves[0], Halves[1]}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << "rit " << half.rit << ", mode " << row.mode << ", " << row.offset << " Hz off");
            ResetChains();
            InstallFilters();
            Tune(half);
            DesignModeFilters(row.mode, true);
            const Modulation modulation = row.mode == FM ? Modulation::FM : Modulation::AM;
            const std::vector<float> audio =
                Run(frmMainDSP::DoDSPIQ, Modulated(half.station + row.offset, true, modulation, row.index), Blocks);
            EXPECT_NEAR(GoertzelAmplitude(audio, 1000), row.tone, row.tone * 0.05);
            EXPECT_GE(Signals::SinadDb(audio.data(), audio.size(), 1000), 40);
        }
    }
}

TEST_F(IQChainTest, DRMPassesTheIChannelOfTheHalf)
{
    PublicVars.DemodMode = DRM;
    for (const Half& half : {Halves[0], Halves[1]}) {
        ResetChains();
        InstallFilters();
        Tune(half);
        const Source source = [](size_t start, size_t count) {
            // second input (the lower half's Q) 5 kHz, first (its I) 3 kHz
            return Signals::IQ{Signals::Tone(5000, 1000, count, start), Signals::Tone(3000, 1000, count, start)};
        };
        const std::vector<float> audio = Run(frmMainDSP::DoDSPIQ, source, Blocks);
        const bool upper = half.rit >= 24000;
        EXPECT_NEAR(GoertzelAmplitude(audio, upper ? 5000 : 3000), 1000, 20);
        EXPECT_LT(GoertzelAmplitude(audio, upper ? 3000 : 5000), 5);
    }
}

TEST_F(IQChainTest, NoCorrectionLeavesTheChannelsBitIdentical)
{
    PublicVars.ScopeSource = 4;
    for (const Half& half : {Halves[0], Halves[1]}) {
        Tune(half);
        display->iqMode = false;
        const Signals::IQ in = Signals::ComplexTone(3000, 7000, frmMainDSP::BlockSize);
        std::vector<int16_t> first = Signals::ToInt16(in.q), second = Signals::ToInt16(in.i);
        const std::vector<float> firstIn(first.begin(), first.end()), secondIn(second.begin(), second.end());
        frmMainDSP::DoDSPIQ(rx, first.data(), second.data(), frmMainDSP::BlockSize);
        FeedDisplay(rx, true);
        const bool upper = half.rit >= 24000;
        EXPECT_EQ(display->samplesI, upper ? secondIn : firstIn);
        EXPECT_EQ(display->samplesQ, upper ? firstIn : secondIn);
        EXPECT_TRUE(display->iqMode);
    }
}

// The sound card's I channel (second input) 2 % too strong and 2 degrees early: one pair of
// settings cancels the image in both halves; without them the image is well above -40 dB.
TEST_F(IQChainTest, OneCorrectionRejectsTheImageInBothHalves)
{
    const double gain = 1.02, skew = 2.0 * std::numbers::pi / 180;
    const auto skewed = [=](double frequency) -> Source {
        return [=](size_t start, size_t count) {
            const double w = 2 * std::numbers::pi * frequency / Signals::SampleRate;
            Signals::IQ out{std::vector<float>(count), std::vector<float>(count)};
            for (size_t k = 0; k < count; ++k) {
                const double x = w * double(start + k);
                out.i[k] = float(3000 * gain * std::cos(x + skew));
                out.q[k] = float(3000 * std::sin(x));
            }
            return out;
        };
    };
    DesignModeFilters(USB, true);
    const auto rejection = [&](const Half& half) {
        const auto level = [&](double frequency) {
            ResetChains();
            InstallFilters();
            Tune(half);
            return GoertzelAmplitude(Run(frmMainDSP::DoDSPIQ, skewed(frequency), Blocks), 1000);
        };
        const double wanted = half.station + 1000;
        return Db(level(wanted) / level(-wanted));
    };
    for (const Half& half : {Halves[0], Halves[1]}) {
        SCOPED_TRACE(half.rit);
        PublicVars.SoundcardCorrection = 0;
        PublicVars.SoundcardCorrectionAmpBalance = 0;
        EXPECT_LT(rejection(half), 37);
        PublicVars.SoundcardCorrection = gain * std::sin(skew);
        PublicVars.SoundcardCorrectionAmpBalance = 1 - 1 / (gain * std::cos(skew));
        EXPECT_GE(rejection(half), 40);
    }
}

TEST_F(IQChainTest, BusyIsClearedWhenAStageFails)
{
    DesignModeFilters(USB, true);
    rx.Filters.SSBFilterQ.reset();
    std::vector<int16_t> first(frmMainDSP::BlockSize, 100), second(frmMainDSP::BlockSize, 100);
    frmMainDSP::DoDSPIQ(rx, first.data(), second.data(), frmMainDSP::BlockSize);
    EXPECT_FALSE(rx.DSPBusy);

    // In development mode the error reaches the block handler, and the flag is still cleared.
    PublicVars.RunningInIDE = true;
    EXPECT_THROW(frmMainDSP::DoDSPIQ(rx, first.data(), second.data(), frmMainDSP::BlockSize), NoObjectError);
    EXPECT_FALSE(rx.DSPBusy);
}

// The AGC as the main window's load leaves it, on, following each block's own peak at once.
void AGCOnOneBlock(frmMainDSP::ReceivePath& rx)
{
    PublicVars.AGCOn = true;
    rx.Levels.AGCDecayBlocks = 1;
    rx.Levels.AGCDecayRamp[0] = 1.0f;
    rx.Levels.AGCPeakHistory[0] = 16383.0f;
    rx.Levels.AGCAttackSamples = 0;
}

// Where the level measurement and the AGC act, per mode: on the IF before demodulation (AM, BC,
// SAM, AM1), on the audio after it (every mode but AM), so BC, SAM and AM1 twice a block. A
// 50 % AM station (FM with 2 kHz deviation for FM): the AGC before demodulation brings the IF's
// peak to 16383, so AM gives 16383 / 1.5 x 0.5 of 1 kHz; the AGC after it brings the audio's peak
// to 16383.
TEST_F(IQChainTest, LevelAndAGCActBeforeOrAfterDemodulationByMode)
{
    struct Row {
        int32_t mode;
        int32_t entries;  // level entries a block
        bool before;      // the first measures the IF
        bool after;       // the audio leaves at the AGC's target
    };
    const Row rows[] = {
        {AM, 1, true, false},   {USB, 1, false, true}, {LSB, 1, false, true}, {DRM, 1, false, true},
        {FM, 1, false, true},   {BC, 2, true, true},   {SAM, 2, true, true},  {AM1, 2, true, true},
        {9, 1, false, true},
    };
    constexpr int blocks = 3;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode);
        ResetChains();
        InstallFilters();
        rx.Levels.EnergyIndex = rx.Levels.RmsIndex = 0;
        Tune(Halves[0]);
        DesignModeFilters(row.mode, true);
        AGCOnOneBlock(rx);
        // FM hears the station's frequency swing; its amplitude alone would leave nothing to level.
        const Modulation modulation = row.mode == FM ? Modulation::FM : Modulation::AM;
        const Source station = Station(Halves[0].station, true, modulation);
        const std::vector<float> audio = Run(frmMainDSP::DoDSPIQ, station, blocks);

        EXPECT_EQ(rx.Levels.EnergyIndex, blocks * row.entries);
        // the last block's first entry
        const int32_t first = (rx.Levels.RmsIndex - row.entries + frmMainDSP::RmsRingLength) % frmMainDSP::RmsRingLength;
        // The IF as the level stage meets it: the IF filter's stage passes it on as late as the
        // filter makes what it passes, on or off.
        const float* levelled = rx.IFStage.Unfiltered.Samples.data() + frmMainDSP::BlockSize - rx.Filters.IFFilter->Delay();
        const double ifRms = Signals::Rms(levelled, frmMainDSP::BlockSize);
        EXPECT_EQ(std::fabs(rx.Levels.RmsRing[first] / ifRms - 1) < 1e-4, row.before) << rx.Levels.RmsRing[first] << " " << ifRms;
        const float peak = *std::max_element(audio.begin(), audio.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        EXPECT_EQ(std::fabs(peak) == 16383.0f, row.after) << peak;
        if (row.mode == AM) {
            EXPECT_NEAR(GoertzelAmplitude(audio, 1000), 16383 / 1.5 * 0.5, 100);
        }
    }
}

// The half sets the quadrature pair's design properties for the next rebuild (the upper half
// designs HilbertFilter0 in quadrature), while the running responses stay as designed last.
TEST_F(IQChainTest, TheHalfSetsTheHilbertPairsDesignForTheNextRebuild)
{
    struct Row {
        int32_t rit;
        bool qPhase0, qPhase1;
    };
    for (const Row& row : {Row{23999, false, true}, Row{24000, true, false}}) {
        SCOPED_TRACE(row.rit);
        PublicVars.RITSetting = row.rit;
        clsFFTFilter& h0 = *rx.Filters.HilbertFilter0;
        clsFFTFilter& h1 = *rx.Filters.HilbertFilter1;
        const auto taps = [](const clsFFTFilter& f) {
            std::vector<float> t(size_t(f.Points));
            f.GetFilterCoeffs_T_S(t.data());
            return t;
        };
        const std::vector<float> taps0 = taps(h0), taps1 = taps(h1);
        for (clsFFTFilter* f : {&h0, &h1}) {
            f->NormaliseGain = false;
            f->PhaseAngle = 0.5;
        }
        h0.QPhase = !row.qPhase0;
        h1.QPhase = !row.qPhase1;
        std::vector<int16_t> first(frmMainDSP::BlockSize, 100), second(frmMainDSP::BlockSize, 100);
        frmMainDSP::DoDSPIQ(rx, first.data(), second.data(), frmMainDSP::BlockSize);
        EXPECT_EQ(h0.QPhase, row.qPhase0);
        EXPECT_EQ(h1.QPhase, row.qPhase1);
        for (clsFFTFilter* f : {&h0, &h1}) {
            EXPECT_TRUE(f->NormaliseGain);
            EXPECT_EQ(f->PhaseAngle, 0.0);
        }
        EXPECT_EQ(taps(h0), taps0);
        EXPECT_EQ(taps(h1), taps1);
    }
}

// Sources 1 (before demodulation) and 2 (after mixing): what the display gets, its scale and its
// orientation, for both halves, with and without VFO control. The VFO tunes 7000123.4 Hz; without
// VFO control the fixed oscillator is 7 MHz over 4 and the IF 455 kHz, the BFO 700 Hz. After the
// mixer the display shows the sound card's band from 0 Hz, upright.
TEST_F(IQChainTest, DisplaySourcesBeforeDemodulationAndAfterMixing)
{
    struct Row {
        int32_t source;
        bool upper;
        bool vfoControl;
        int32_t fOffset;
    };
    const Row rows[] = {
        {1, false, true, 6976123},  {1, true, true, 6976123},  {1, false, false, 1271000},
        {1, true, false, 1271000},  {2, false, true, 0},       {2, true, true, 0},
        {2, false, false, 0},       {2, true, false, 0},
    };
    auto driver = CrystalDriver();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "source " << row.source << (row.upper ? " upper" : " lower")
                                        << (row.vfoControl ? " VFO control" : ""));
        ResetChains();
        InstallFilters();
        modSetupRX::VFOControl = row.vfoControl;
        vfo->OscType(driver);
        vfo->OscMultiplier(4);
        vfo->IFFrequency(455000);
        vfo->TunedFrequency(70001234);
        PublicVars.BFOOffset = 700;
        PublicVars.DemodMode = DRM;  // no mixing: the I/Q pair stays as the display got it
        PublicVars.ScopeSource = row.source;
        Tune(row.upper ? Halves[1] : Halves[0]);
        display->Active = true;
        display->FStart = 0;
        display->FEnd = 48000;
        display->iqMode = row.source != 1;
        display->ReverseSpectrum = row.source == 1 || row.upper;
        Run(frmMainDSP::DoDSPIQ, IQTone(3000), 1);

        using namespace frmMainDSP;
        const std::vector<float> sum(rx.IQ.SumBuf.begin(), rx.IQ.SumBuf.begin() + BlockSize);
        const std::vector<float> diff(rx.IQ.DiffBuf.begin(), rx.IQ.DiffBuf.begin() + BlockSize);
        const std::vector<float> i(rx.IQ.IQBufI.begin(), rx.IQ.IQBufI.begin() + BlockSize);
        const std::vector<float> q(rx.IQ.IQBufQ.begin(), rx.IQ.IQBufQ.begin() + BlockSize);
        if (row.source == 1) {
            EXPECT_EQ(display->samplesI, row.upper ? diff : sum);
            EXPECT_EQ(display->samplesQ, row.upper ? sum : diff);
            EXPECT_TRUE(display->iqMode);
            EXPECT_FALSE(display->ReverseSpectrum);
        } else {
            EXPECT_EQ(display->samplesI, i);
            EXPECT_EQ(display->samplesQ, q);
            EXPECT_FALSE(display->iqMode);
            EXPECT_TRUE(display->ReverseSpectrum);
        }
        EXPECT_EQ(display->FOffset, row.fOffset);
    }
}

// A mode above 7 (or below 0) does no mixing and passes the signal on as DRM does, in both chains.
TEST_F(IQChainTest, UnknownModesPassTheSignalOnAsDRMDoes)
{
    for (const ChainKind& chain : BothChains) {
        const auto audio = [&](int32_t mode) {
            ResetChains();
            InstallFilters();
            PublicVars.DemodMode = mode;
            return Run(chain.run, Station(chain.iq ? -12000 : 12000, chain.iq), 2);
        };
        const std::vector<float> drm = audio(DRM);
        EXPECT_GT(GoertzelAmplitude(drm, 12000), 500) << chain.name;
        for (const int32_t mode : {8, 99, -1}) EXPECT_EQ(audio(mode), drm) << chain.name << " mode " << mode;
    }
}

}  // namespace
