#include "ChainFixture.h"

#include "app/MainWindowService.h"
#include "app/VB.h"
#include "app/WavFileService.h"
#include "support/FakeMainWindow.h"
#include "support/FakeUserDialogs.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <initializer_list>
#include <numbers>

using Signals::Db;
using Signals::GoertzelAmplitude;

namespace {

constexpr int Blocks = 6;

class RealChainTest : public ChainTest {
protected:
    // The 1 kHz audio of an IF tone.
    double AudioAt1k(double ifHz)
    {
        ResetChains();
        InstallFilters();
        DesignModeFilters(PublicVars.DemodMode, false);
        const Source tone = RealSignal([=](size_t start, size_t count) { return Signals::Tone(ifHz, 3000, count, start); });
        return GoertzelAmplitude(Run(frmMainDSP::DoDSP, tone, Blocks), 1000);
    }
    void SAMBlock(double hz, size_t block)
    {
        // The block-th block of a steady carrier at `hz` with 50 % AM at 1 kHz.
        const Source station = Station(hz, false);
        const Source s = [=](size_t, size_t count) { return station(block * frmMainDSP::BlockSize, count); };
        lastAudio = Run(frmMainDSP::DoDSP, s, 1);
    }
    // 18 blocks of a USB tone `hz` above the carrier (in the real IF, or in the I/Q span's lower
    // half) through the chain, with the IF filter over 9000..15000 Hz switched on at the blocks
    // `on` and off at the blocks `off`; all the audio.
    std::vector<float> SwitchingTheIFFilter(const ChainKind& chain, double hz, std::initializer_list<int> on,
                                            std::initializer_list<int> off)
    {
        ResetChains();
        InstallFilters();
        rx.Filters.IFFilter->FLow = 9000;
        rx.Filters.IFFilter->FHigh = 15000;
        rx.Filters.IFFilter->MakeFilter();
        DesignModeFilters(USB, chain.iq);
        const Source tone = chain.iq ? IQTone(hz - 12000) : RealSignal([=](size_t start, size_t count) {
            return Signals::Tone(12000 + hz, 3000, count, start);
        });
        std::vector<float> audio;
        for (int block = 0; block < 18; ++block) {
            if (std::ranges::count(on, block) != 0) rx.SetIFFilter(true);
            if (std::ranges::count(off, block) != 0) rx.SetIFFilter(false);
            const Source from = [&](size_t, size_t count) { return tone(size_t(block) * frmMainDSP::BlockSize, count); };
            const std::vector<float> out = Run(chain.run, from, 1);
            audio.insert(audio.end(), out.begin(), out.end());
        }
        return audio;
    }
    std::vector<float> lastAudio;
};

// USB is the upper sideband for either injection side: on a high-side oscillator the IF
// spectrum is inverted. The quarter-rate mixer serves 12000 Hz, the oscillator any other.
TEST_F(RealChainTest, WantedSidebandForBothInjectionSidesAndBothMixers)
{
    for (const int32_t centre : {12000, 12500}) {
        PublicVars.NCOFrequency = centre;
        PublicVars.RITSetting = centre;
        for (const bool hiSide : {false, true}) {
            PublicVars.HiSideLo = hiSide;
            const double above = centre + 1000, below = centre - 1000;
            for (const int32_t mode : {USB, LSB}) {
                SCOPED_TRACE(testing::Message() << "centre " << centre << " high side " << hiSide << " mode " << mode);
                PublicVars.DemodMode = mode;
                const bool wantAbove = (mode == USB) != hiSide;
                const double wanted = AudioAt1k(wantAbove ? above : below);
                const double other = AudioAt1k(wantAbove ? below : above);
                EXPECT_GT(wanted, 500);
                EXPECT_GE(Db(wanted / other), 40);
            }
        }
    }
}

TEST_F(RealChainTest, SAMLocksOnASteadyCarrierFromTheSixthBlockAndDesignsOnce)
{
    DesignModeFilters(SAM, false);
    clsFFTFilter& carrierI = *rx.Filters.CarrierFilterI;
    for (size_t block = 0; block < 5; ++block) {
        SAMBlock(12000, block);
        EXPECT_FALSE(rx.Real.SAMLockVisible);
        EXPECT_EQ(rx.Real.SAMCarrier, 0.0f);
        EXPECT_EQ(carrierI.FLow, 11950);  // as start-up left it
    }
    SAMBlock(12000, 5);
    EXPECT_TRUE(rx.Real.SAMLockVisible);
    EXPECT_EQ(rx.Real.SAMCarrier, 12000.0f);
    EXPECT_EQ(carrierI.FLow, 11941);
    EXPECT_EQ(carrierI.FHigh, 12059);
    EXPECT_EQ(rx.Filters.CarrierRejectFilter->FLow, 11941);
    EXPECT_TRUE(rx.Filters.CarrierRejectFilter->BandReject);
    // A redesign would overwrite the edges.
    carrierI.FLow = 1;
    for (size_t block = 6; block < 10; ++block) SAMBlock(12000, block);
    EXPECT_EQ(carrierI.FLow, 1);
    EXPECT_TRUE(rx.Real.SAMLockVisible);
    EXPECT_GT(GoertzelAmplitude(lastAudio, 1000), 100);
    EXPECT_GT(Signals::SinadDb(lastAudio.data(), lastAudio.size(), 1000), 15);
}

TEST_F(RealChainTest, SAMHoldsACarrierJumpUntilSixEqualEstimatesFollow)
{
    DesignModeFilters(SAM, false);
    size_t block = 0;
    for (; block < 6; ++block) SAMBlock(12000, block);
    ASSERT_EQ(rx.Real.SAMCarrier, 12000.0f);
    const float jumped = float(1058 * 11.71875);  // 12398.4375 Hz, on a bin
    for (int held = 0; held < 5; ++held, ++block) {
        SAMBlock(jumped, block);
        EXPECT_EQ(rx.Real.SAMCarrier, 12000.0f);
        EXPECT_FALSE(rx.Real.SAMLockVisible);
    }
    SAMBlock(jumped, block);
    EXPECT_EQ(rx.Real.SAMCarrier, jumped);
    EXPECT_TRUE(rx.Real.SAMLockVisible);
    EXPECT_EQ(rx.Filters.CarrierFilterQ->FLow, VB::CLng(jumped - 5 * 11.71875));
}

// An IF filter band narrower than one search bin leaves the carrier as it was.
TEST_F(RealChainTest, SAMWithAnEmptySearchBandKeepsTheCarrier)
{
    DesignModeFilters(SAM, false);
    for (size_t block = 0; block < 6; ++block) SAMBlock(12000, block);
    rx.Filters.IFFilter->FLow = 12000;
    rx.Filters.IFFilter->FHigh = 12005;
    SAMBlock(12000, 6);
    EXPECT_EQ(rx.Real.SAMCarrier, 12000.0f);
    EXPECT_EQ(rx.Real.CarrierHistory[0], 12000.0f);
}

// The level stage keeps its 16384 limiter, and a positive volume acts once, in the audio stage:
// a peak of 30000 is limited to 16384 before a volume of 0.5 halves it.
TEST_F(RealChainTest, TheLevelStageLimitsAndTheVolumeActsOnce)
{
    PublicVars.DemodMode = DRM;
    struct Row {
        float volume;
        double amplitude;  // of the IF tone
        double expected;   // of the audio
    };
    for (const Row& row : {Row{0.0f, 2000, 2000}, Row{3.0f, 2000, 6000}, Row{0.5f, 30000, 8192},
                           Row{1.0f, 30000, 16384}}) {
        SCOPED_TRACE(testing::Message() << "volume " << row.volume << ", amplitude " << row.amplitude);
        ResetChains();
        InstallFilters();
        PublicVars.OutputAttenuation = row.volume;
        const Source tone = RealSignal([&](size_t start, size_t count) { return Signals::Tone(3000, row.amplitude, count, start); });
        EXPECT_NEAR(GoertzelAmplitude(Run(frmMainDSP::DoDSP, tone, Blocks), 3000), row.expected, row.expected * 0.01);
    }
}

TEST_F(RealChainTest, BusyIsClearedWhenAStageFails)
{
    PublicVars.DemodMode = USB;
    rx.Filters.SSBFilterQ.reset();
    std::vector<int16_t> first(frmMainDSP::BlockSize, 100), second(frmMainDSP::BlockSize, 0);
    frmMainDSP::DoDSP(rx, first.data(), second.data(), frmMainDSP::BlockSize);
    EXPECT_FALSE(rx.DSPBusy);

    // In development mode the error is reported and ends the block.
    FakeUserDialogs dialogs;
    PublicVars.RunningInIDE = true;
    frmMainDSP::DoDSP(rx, first.data(), second.data(), frmMainDSP::BlockSize);
    EXPECT_FALSE(rx.DSPBusy);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].prompt.startsWith(QStringLiteral("Error in DoDSP, ErrNo=91ErrDesc=")));
}


// AM, AM1 and FM get the Hilbert pair, an analytic signal: its magnitude is the envelope (60 % of
// 3000 of 1 kHz) wherever the carrier lies in the IF filter's band, and its phase steps give
// 256 x 2 pi x deviation / 48000 of 1 kHz. From the IF twice, the magnitude was a rectifier
// (a 2 x 50 Hz whistle 50 Hz off tune) and the phase a zero-crossing counter (SINAD 3 dB at
// +-1.5 kHz). SAM's carrier reference is the band-passed pair scaled to unit magnitude: a
// limited real IF put the limiter's folded harmonics next to a carrier 10 Hz off (SINAD 23 dB).
TEST_F(RealChainTest, EnvelopeAndPhaseModesAreCleanOnAndOffTune)
{
    struct Row {
        int32_t mode;
        Modulation modulation;
        double index;   // AM depth or FM deviation / 1 kHz
        double offset;  // Hz from the IF centre
        double tone;    // of 1 kHz, 0 for not checked
        double sinad;   // at least, dB
    };
    const Row rows[] = {
        {AM, Modulation::AM, 0.6, 0, 1800, 40},       {AM1, Modulation::AM, 0.6, 0, 1800, 40},
        {AM1, Modulation::AM, 0.6, 10, 1800, 40},     {AM1, Modulation::AM, 0.6, -10, 1800, 40},
        {AM1, Modulation::AM, 0.6, 50, 1800, 40},     {AM1, Modulation::AM, 0.6, -50, 1800, 40},
        {SAM, Modulation::AM, 0.6, 0, 1800, 40},      {SAM, Modulation::AM, 0.6, 10, 1800, 40},
        {SAM, Modulation::AM, 0.6, -10, 1800, 40},    {SAM, Modulation::AM, 0.6, 50, 1800, 40},
        {SAM, Modulation::AM, 0.6, -50, 1800, 40},       {FM, Modulation::FM, 1.5, 0, 50.3, 40},
        {FM, Modulation::FM, 3.0, 0, 100.5, 22},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << ", index " << row.index << ", " << row.offset << " Hz off");
        ResetChains();
        InstallFilters();
        DesignModeFilters(row.mode, false);
        const std::vector<float> audio =
            Run(frmMainDSP::DoDSP, Modulated(12000 + row.offset, false, row.modulation, row.index), Blocks + 4);
        if (row.tone > 0) {
            EXPECT_NEAR(GoertzelAmplitude(audio, 1000), row.tone, row.tone * 0.05);
        }
        EXPECT_GE(Signals::SinadDb(audio.data(), audio.size(), 1000), row.sinad);
    }
}

// With the AGC on, as a listener has it, FM at +-1.5 kHz comes out within 6 dB of AM (60 %) of
// the same carrier.
TEST_F(RealChainTest, FMIsAsLoudAsAMOfTheSameCarrierWithTheAGC)
{
    PublicVars.AGCOn = true;
    double level[2] = {};
    for (const int32_t mode : {AM, FM}) {
        FreshPath();
        // A half-second decay, so that the start's transients have left the peak history.
        rx.SetAGCDecay(0.5f);
        rx.SetAGCAttack(10);
        rx.Levels.AGCPeakHistory.fill(0.0f);
        InstallFilters();
        DesignModeFilters(mode, false);
        const Modulation modulation = mode == FM ? Modulation::FM : Modulation::AM;
        const std::vector<float> audio =
            Run(frmMainDSP::DoDSP, Modulated(12000, false, modulation, mode == FM ? 1.5 : 0.6), 30);
        level[mode == FM] = GoertzelAmplitude(audio, 1000);
    }
    EXPECT_GT(level[0], 1000);
    EXPECT_NEAR(Db(level[1] / level[0]), 0.0, 6.0) << level[0] << " " << level[1];
}

// A recorder that is playing.
class PlayingRecorder final : public WavFileService {
public:
    int32_t PlayerMode() const override { return WavPlayerMode::Playing; }
    int32_t GetNextSamples(int16_t*, int32_t) override { return 0; }
    int32_t AddSamples(const int16_t*, int32_t) override { return 0; }
    bool IsPlaying() const override { return true; }
};

// While the recorder plays, nothing is mixed: the demodulators get the filtered IF twice. AM
// then gets no Hilbert pair, USB no mixer (a 13 kHz IF gives no 1 kHz audio), SAM no carrier
// search.
TEST_F(RealChainTest, NothingIsMixedWhileTheRecorderPlays)
{
    PlayingRecorder recorder;
    FakeMainWindow window;
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "playing" : "not playing");
        window.wavFile = playing ? &recorder : nullptr;
        SetMainWindow(&window);
        using namespace frmMainDSP;

        ResetChains();
        InstallFilters();
        DesignModeFilters(AM, false);
        Run(DoDSP, Station(12000, false), 1);
        EXPECT_EQ(std::equal(rx.Real.IFBlock.begin(), rx.Real.IFBlock.begin() + BlockSize, rx.Real.MixI.begin()), playing);
        EXPECT_EQ(std::equal(rx.Real.IFBlock.begin(), rx.Real.IFBlock.begin() + BlockSize, rx.Real.MixQ.begin()), playing);

        ResetChains();
        InstallFilters();
        DesignModeFilters(USB, false);
        const Source tone = RealSignal([](size_t start, size_t count) { return Signals::Tone(13000, 3000, count, start); });
        EXPECT_EQ(GoertzelAmplitude(Run(DoDSP, tone, Blocks), 1000) > 500, !playing);

        ResetChains();
        InstallFilters();
        DesignModeFilters(SAM, false);
        for (size_t block = 0; block < 6; ++block) SAMBlock(12000, block);
        EXPECT_EQ(rx.Real.SAMCarrier, playing ? 0.0f : 12000.0f);
        EXPECT_EQ(rx.Real.CarrierHistory[0], playing ? 0.0f : 12000.0f);
        SetMainWindow(nullptr);
    }
}

// The display's source 2 in SAM shows the carrier-rejected IF and the in-phase carrier reference
// scaled by 8192, scaled only after the products were taken: the audio is the same as without
// the display.
TEST_F(RealChainTest, DisplaySourceTwoInSAMShowsTheCarrierReferenceScaledAfterTheProducts)
{
    const auto run = [&](int32_t source) {
        ResetChains();
        InstallFilters();
        DesignModeFilters(SAM, false);
        display->Active = true;
        display->iqMode = true;
        PublicVars.ScopeSource = source;
        for (size_t block = 0; block < 8; ++block) SAMBlock(12000, block);
        return lastAudio;
    };
    const std::vector<float> plain = run(0);
    const std::vector<float> shown = run(2);
    EXPECT_EQ(shown, plain);
    using namespace frmMainDSP;
    EXPECT_FALSE(display->iqMode);
    EXPECT_EQ(display->samplesI, std::vector<float>(rx.Real.IFBlock.begin(), rx.Real.IFBlock.begin() + BlockSize));
    EXPECT_EQ(display->samplesQ, std::vector<float>(rx.Real.CarrierRefI.begin(), rx.Real.CarrierRefI.begin() + BlockSize));
    // The band-passed limited carrier is about 1 at its peaks.
    const float peak = MaxValueAbs_S(display->samplesQ.data(), BlockSize);
    EXPECT_GT(peak, 0.5f * 8192);
    EXPECT_LT(peak, 2.0f * 8192);
}

// The IF notch works on the IF, ahead of the IF filter, only with NotchType 1; with 0 it is the
// audio's (and a notch on the tone's IF then leaves the 1 kHz audio alone). A USB tone 1 kHz above
// the carrier, at 13 kHz in the real IF and at 11 kHz in the I/Q chain's (the lower half comes
// mirrored); the real chain's display shows the IF between the notch and the IF filter.
TEST_F(RealChainTest, TheIFNotchActsOnTheIFOnlyWithNotchTypeOne)
{
    for (const ChainKind& chain : BothChains) {
        const int32_t ifHz = chain.iq ? 11000 : 13000;  // the tone's IF
        const auto audio = [&](int32_t notchType) {
            ResetChains();
            InstallFilters();
            DesignModeFilters(USB, chain.iq);
            clsFFTFilter& notch = *rx.Filters.NotchFilter;
            notch.FLow = ifHz - 100;
            notch.FHigh = ifHz + 100;
            notch.MakeFilter();
            notch.Active = true;
            PublicVars.NotchType = notchType;
            rx.Filters.IFFilter->Active = true;
            display->Active = true;
            PublicVars.ScopeSource = 1;
            const Source tone = chain.iq ? IQTone(-11000) : RealSignal([](size_t start, size_t count) {
                return Signals::Tone(13000, 3000, count, start);
            });
            return GoertzelAmplitude(Run(chain.run, tone, Blocks), 1000);
        };
        SCOPED_TRACE(chain.name);
        const double onAudio = audio(0);
        const double shownOnAudio = GoertzelAmplitude(display->samplesI, 13000);
        const double onIF = audio(1);
        const double shownOnIF = GoertzelAmplitude(display->samplesI, 13000);
        EXPECT_GT(onAudio, 500);
        EXPECT_GE(Db(onAudio / onIF), 40);
        if (!chain.iq) {
            EXPECT_GT(shownOnAudio, 2500);
            EXPECT_LT(shownOnIF, 30);
        }
    }
}

// The IF filter switched on, and off again, under a steady 1 kHz tone: the audio does not drop
// out, on either chain. The filter delays what it passes by half its length (21 ms); switched on
// with no history it left that much of silence, heard as a click (53 and 58 dB down). The next
// test holds the fade to 1 dB.
TEST_F(RealChainTest, SwitchingTheIFFilterLeavesNoGapInTheAudio)
{
    for (const ChainKind& chain : BothChains) {
        SCOPED_TRACE(chain.name);
        const std::vector<float> audio = SwitchingTheIFFilter(chain, 1000, {6}, {12});
        // From the fourth block on (the chain's own filters have filled), in 2.5 ms steps.
        const auto first = audio.begin() + 3 * frmMainDSP::BlockSize;
        const float peak = *std::max_element(first, audio.end());
        ASSERT_GT(peak, 1000);
        double quietest = peak;
        for (auto at = first; at + 120 <= audio.end(); at += 120) {
            quietest = std::min(quietest, Signals::Rms(&*at, 120) * std::sqrt(2.0));
        }
        EXPECT_GT(Db(quietest / peak), -20);
    }
}

// The IF filter switched on and off twice under tones across one period of the pattern in which
// the switch's fade once dipped (the filtered path came 1023 samples late, and the two cancelled
// where they met half a turn apart: every 48000 / 1023 = 46.9 Hz): through each switch the tone
// stays within 1 dB of its steady level, and it comes out as late after each switch as before it,
// so the filter's delay is heard whether it is on or off. Before: 14 dB down at 1000 and 1041 Hz,
// 5 dB at 1006 and 1035, and the tone 21 ms later while the filter was on.
TEST_F(RealChainTest, SwitchingTheIFFilterKeepsEveryTonesLevelAndTime)
{
    constexpr size_t B = frmMainDSP::BlockSize;
    constexpr size_t Window = 480, Hop = 120;  // 10 ms, in 2.5 ms steps
    // The tone's complex amplitude over a Hann window from `at`, its phase counted from the run's
    // first sample, so that a steady tone reads the same in every window.
    const auto phasor = [](const std::vector<float>& x, size_t at, double hz) {
        std::complex<double> sum;
        double weights = 0;
        for (size_t k = 0; k < Window; ++k) {
            const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(k) / Window);
            sum += w * x[at + k] * std::polar(1.0, -2 * std::numbers::pi * hz * double(at + k) / Signals::SampleRate);
            weights += w;
        }
        return 2.0 * sum / weights;
    };
    for (const ChainKind& chain : BothChains) {
        for (const double hz : {1000.0, 1006.0, 1012.0, 1018.0, 1023.0, 1029.0, 1035.0, 1041.0, 1047.0}) {
            SCOPED_TRACE(testing::Message() << chain.name << ", " << hz << " Hz");
            const std::vector<float> audio = SwitchingTheIFFilter(chain, hz, {6, 12}, {9, 15});
            // Against the tone just before the first switch, from the fourth block on (the chain's
            // own filters have filled).
            const std::complex<double> steady = phasor(audio, 6 * B - Window, hz);
            ASSERT_GT(std::abs(steady), 1000);
            double lowestDb = 0, furthestDegrees = 0;
            for (size_t at = 3 * B; at + Window <= audio.size(); at += Hop) {
                const std::complex<double> ratio = phasor(audio, at, hz) / steady;
                lowestDb = std::min(lowestDb, Db(std::abs(ratio)));
                furthestDegrees = std::max(furthestDegrees, std::abs(std::arg(ratio)) * 180 / std::numbers::pi);
            }
            EXPECT_GT(lowestDb, -1.0);
            EXPECT_LT(furthestDegrees, 1.0);
        }
    }
}

// The display shows a block as it stood where its source takes it, though the chain goes on
// working on it in place: before demodulation the IF is the same in SAM (whose carrier rejection
// comes later) as in AM; after the mixer a tone outside the SSB filter still stands beside the
// wanted one (the demodulator filters the mixer's outputs only afterwards).
TEST_F(RealChainTest, TheDisplayShowsEachBlockAsItStoodWhereItsSourceTakesIt)
{
    const auto shownBeforeDemod = [&](int32_t mode) {
        ResetChains();
        InstallFilters();
        DesignModeFilters(mode, false);
        display->Active = true;
        PublicVars.ScopeSource = 1;
        Run(frmMainDSP::DoDSP, Station(12000, false), 2);
        return std::pair{display->samplesI, display->samplesQ};
    };
    EXPECT_EQ(shownBeforeDemod(SAM), shownBeforeDemod(AM));

    for (const ChainKind& chain : BothChains) {
        SCOPED_TRACE(chain.name);
        ResetChains();
        InstallFilters();
        DesignModeFilters(USB, chain.iq);
        display->Active = true;
        PublicVars.ScopeSource = 2;
        // 1 kHz and 6 kHz above the carrier: at 13 and 18 kHz in the real IF, or in the I/Q span's
        // lower half, whose centre is the carrier.
        const auto tones = [&](size_t start, size_t count) {
            if (!chain.iq) {
                std::vector<float> sum = Signals::Tone(13000, 3000, count, start);
                const std::vector<float> outside = Signals::Tone(18000, 3000, count, start);
                std::transform(sum.begin(), sum.end(), outside.begin(), sum.begin(), std::plus<>());
                return Signals::IQ{std::vector<float>(count, 0.0f), sum};
            }
            Signals::IQ sum = IQTone(-11000)(start, count);
            const Signals::IQ outside = IQTone(-6000)(start, count);
            std::transform(sum.i.begin(), sum.i.end(), outside.i.begin(), sum.i.begin(), std::plus<>());
            std::transform(sum.q.begin(), sum.q.end(), outside.q.begin(), sum.q.begin(), std::plus<>());
            return sum;
        };
        EXPECT_GT(GoertzelAmplitude(Run(chain.run, tones, Blocks), 1000), 500);  // heard, filtered
        const double wanted = GoertzelAmplitude(display->samplesI, 1000);
        const double outside = GoertzelAmplitude(display->samplesI, 6000);
        EXPECT_GT(wanted, 300);
        EXPECT_NEAR(outside / wanted, 1.0, 0.2);
    }
}

}  // namespace
