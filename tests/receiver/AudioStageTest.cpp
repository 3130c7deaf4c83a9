#include "ChainStageFixture.h"

#include "dsp/LMSFilterPresets.h"
#include "dsp/clsLMSFilter_S.h"
#include "receiver/RozadAV8.h"
#include "support/FakeSoundDevice.h"
#include "support/FakeUserDialogs.h"
#include "support/Signals.h"
#include "dsp/DSPTrace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace frmMainDSP;

namespace {

constexpr double HzPerBin = 48000.0 / 4096;

class AudioStage : public ChainStageTest {
protected:
    void SetUp() override
    {
        ChainStageTest::SetUp();
        rx.LMSNoiseReducer = std::make_shared<clsLMSFilter_S>();
        SetUpLMSNoiseReducer(*rx.LMSNoiseReducer);
        rx.LMSNotchFilter = std::make_shared<clsLMSFilter_S>();
        SetUpLMSNotchFilter(*rx.LMSNotchFilter);
    }

    // Block b of a tone, continuous across blocks.
    static std::vector<float> ToneBlock(double frequency, double amplitude, size_t b)
    {
        return Block(Signals::Tone(frequency, amplitude, BlockSize, b * BlockSize));
    }
};

}  // namespace

TEST_F(AudioStage, WithoutLMSTheSamplesPassAndVolumeZeroLeavesTheCardAtFullLevel)
{
    RozadAV8 card(std::make_unique<FakeSoundDevice>());
    card.OutputAttenuation(5000);
    rx.SoundCard = &card;
    rx.Filters.LMSFilter->Active = true;
    PublicVars.OutputAttenuation = 0;
    const auto in = ToneBlock(1000, 3000, 0);
    auto samples = in;
    AudioLC(rx, samples.data());
    EXPECT_TRUE(std::equal(in.begin(), in.begin() + BlockSize, samples.begin()));
    EXPECT_FALSE(rx.Filters.LMSFilter->Active);
    EXPECT_EQ(card.OutputAttenuation(), 0);
    EXPECT_FLOAT_EQ(rx.Audio.AudioPeak, 3000.0f);
}

TEST_F(AudioStage, TheLMSStageRunsAt12kHzAndComesBackWithoutImages)
{
    // Only the notch is on, and it runs no algorithm: what comes out is the decimation and the
    // interpolation alone.
    rx.LMSNotchFilter->Active(true);
    rx.LMSNotchFilter->Algorithm(2);
    PublicVars.OutputAttenuation = 1.0f;
    std::vector<float> samples;
    for (size_t b = 0; b < 3; ++b) {
        const auto in = ToneBlock(1000, 3000, b);
        samples = in;
        AudioLC(rx, samples.data());
        for (int32_t k = 0; k < LMSBlockSize; ++k) ASSERT_EQ(rx.LMSBlock[k], in[4 * k]) << k;
    }
    EXPECT_TRUE(rx.Filters.LMSFilter->Active);
    EXPECT_NEAR(Signals::GoertzelAmplitude(samples.data(), BlockSize, 1000), 3000, 60);
    EXPECT_LT(Signals::GoertzelAmplitude(samples.data(), BlockSize, 11000), 3);
    EXPECT_LT(Signals::GoertzelAmplitude(samples.data(), BlockSize, 13000), 3);
}

TEST_F(AudioStage, TheLimiterBringsThePeakTo16384AndKeepsIt)
{
    PublicVars.OutputAttenuation = 1.0f;
    for (auto [peak, after] : {std::pair{-20000.0f, -16384.0f}, std::pair{16384.0f, 16384.0f}}) {
        std::vector<float> samples(ChainArray{}.size(), 100.0f);
        samples[9] = peak;
        AudioLC(rx, samples.data());
        EXPECT_EQ(samples[9], after);
        EXPECT_EQ(rx.Audio.AudioPeak, std::fabs(peak));
    }
}

TEST_F(AudioStage, TheTrackedPeakLandsOnTheStrongestToneOfTheAudioBand)
{
    struct Case {
        int32_t filterLo, filterHi;
        bool found;
    };
    for (const Case& c : {Case{100, 2400, true}, Case{300, 2400, true}, Case{2400, 300, false}}) {
        SCOPED_TRACE(c.filterLo);
        rx.Audio = {};
        PublicVars.FilterLo = c.filterLo;
        PublicVars.FilterHi = c.filterHi;
        PublicVars.DynFilterActive = true;
        rx.Audio.TrackedPeak = 777;
        const auto noise = Signals::Noise(30, 8 * BlockSize, 5);
        for (size_t b = 0; b < 8; ++b) {
            auto block = ToneBlock(1000, 1000, b);
            for (int32_t k = 0; k < BlockSize; ++k) block[k] += noise[b * BlockSize + k];
            AutoNotchAndIFFilter(rx, block.data(), BlockSize);
        }
        if (c.found) EXPECT_NEAR(rx.Audio.TrackedPeak, 1000, HzPerBin);
        else EXPECT_EQ(rx.Audio.TrackedPeak, 777);
    }
}

// On the IF the notch has taken its tone out of the audio already: the audio is neither notched
// nor searched there, the IF is (below).
TEST_F(AudioStage, TheNotchActsOnTheAudioOnlyWhenItIsNotOnTheIF)
{
    clsFFTFilter& notch = *rx.Filters.NotchFilter;  // 950 to 1050 Hz band-stop
    notch.Active = true;
    for (int32_t type : {0, 1}) {
        SCOPED_TRACE(type);
        PublicVars.NotchType = type;
        rx.Audio.TrackedPeak = 777;
        std::vector<float> in, samples;
        for (size_t b = 0; b < 3; ++b) {
            in = ToneBlock(1000, 1000, b);
            samples = in;
            AutoNotchAndIFFilter(rx, samples.data(), BlockSize);
        }
        if (type == 0) {
            EXPECT_LT(Signals::GoertzelAmplitude(samples.data(), BlockSize, 1000), 30);
            EXPECT_NEAR(rx.Audio.TrackedPeak, 1000, HzPerBin);
        } else {
            EXPECT_TRUE(std::equal(in.begin(), in.begin() + BlockSize, samples.begin()));
            EXPECT_EQ(rx.Audio.TrackedPeak, 777);
        }
    }
}

// With the notch on the IF the tone is followed on the IF signal before the notch, in the IF
// image of the audio band about the receive oscillator, and given as the audio frequency it
// demodulates to: a 1000 Hz tone lies 1000 Hz above the oscillator on an upright IF, below it on
// one turned over. A louder tone outside that image (the other side, or where the image would lie
// about the IF centre) is passed over; with the notch on the audio, or off, nothing is searched.
TEST_F(AudioStage, WithTheNotchOnTheIFTheToneIsFollowedOnTheIF)
{
    PublicVars.IFCentre = 12000;
    PublicVars.FilterLo = 100;
    PublicVars.FilterHi = 3000;
    struct Case {
        bool hiSide, active;
        int32_t type, nco;
        double tone, louder;
        int32_t tracked;
    };
    for (const Case c : {Case{false, true, 1, 12000, 13000, 11000, 1000}, Case{true, true, 1, 12000, 11000, 13000, 1000},
                         Case{true, true, 1, 20000, 19000, 11000, 1000}, Case{false, true, 1, 4000, 5000, 13000, 1000},
                         Case{true, true, 0, 12000, 11000, 13000, 777}, Case{true, false, 1, 12000, 11000, 13000, 777}}) {
        SCOPED_TRACE(testing::Message() << (c.hiSide ? "turned over" : "upright") << " oscillator " << c.nco
                                        << " type " << c.type << (c.active ? "" : " off"));
        rx.Audio = {};
        PublicVars.HiSideLo = c.hiSide;
        PublicVars.NCOFrequency = c.nco;
        rx.Filters.NotchFilter->Active = c.active;
        PublicVars.NotchType = c.type;
        rx.Audio.TrackedPeak = 777;
        for (size_t b = 0; b < 8; ++b) {
            auto block = ToneBlock(c.tone, 1000, b);
            const auto louder = ToneBlock(c.louder, 3000, b);
            for (int32_t k = 0; k < BlockSize; ++k) block[k] += louder[k];
            TrackIFPeak(rx, block.data());
        }
        EXPECT_NEAR(rx.Audio.TrackedPeak, c.tracked, c.tracked == 777 ? 0 : HzPerBin);
    }
}

TEST_F(AudioStage, TheDynFilterActsWheneverItIsActive)
{
    rx.Filters.DynFilter->Active = true;  // 100 to 4500 Hz as created; notch off, Dyn flag clear
    rx.Audio.TrackedPeak = 777;
    std::vector<float> samples;
    for (size_t b = 0; b < 3; ++b) {
        samples = ToneBlock(8000, 1000, b);
        AutoNotchAndIFFilter(rx, samples.data(), BlockSize);
    }
    EXPECT_LT(Signals::GoertzelAmplitude(samples.data(), BlockSize, 8000), 10);
    EXPECT_EQ(rx.Audio.TrackedPeak, 777);
}

TEST_F(AudioStage, AFailingStepIsSkippedOrInDevelopmentModeReported)
{
    FakeUserDialogs dialogs;
    rx.LMSNoiseReducer.reset();
    rx.LMSNotchFilter->Active(true);
    rx.LMSNotchFilter->Algorithm(2);  // passes its block unchanged
    PublicVars.OutputAttenuation = 2.0f;

    // Skipped: the condition counts as held, the missing filter's step is left out, the rest runs.
    auto samples = ToneBlock(1000, 1000, 0);
    AudioLC(rx, samples.data());
    EXPECT_TRUE(rx.Filters.LMSFilter->Active);
    EXPECT_GT(rx.Audio.AudioPeak, 1500.0f);  // the volume of 2 still applied
    EXPECT_TRUE(dialogs.shown.empty());

    PublicVars.RunningInIDE = true;
    rx.Audio.AudioPeak = 0;
    AudioLC(rx, samples.data());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].prompt,
              "Error in AudioLC, ErrNo=91ErrDesc=LMSNoiseReducer: Object variable not set Line=RovuvOZI");
    EXPECT_EQ(dialogs.shown[0].style, MsgBoxStyle::OKOnly);
    EXPECT_EQ(rx.Audio.AudioPeak, 0.0f);
}

// The LMS panel's extremes on both filters and both algorithms, fed loud noise, full-scale DC and
// then a quiet tone in noise: every sample the audio stage gives is finite and within the 16-bit
// range. The errors were bounded only beyond 1e35 and the output gain not at all: inf and NaN
// reached the sound card, the S-meter and the recorder. Where the loud part made the filters run
// away (the first rows below), the quiet audio comes back as a fresh filter of the same settings
// gives it.
TEST_F(AudioStage, TheLMSFiltersStayWithinTheSampleRangeAtThePanelsExtremes)
{
    struct Setting {
        bool notch;
        int32_t algorithm, taps, delay;
        double mu, leakage;
        bool normalise;
    };
    const Setting runaways[] = {
        {true, 0, 49, 0, 1.0, 1.0, false},    {true, 0, 512, 0, 0.02, 1.0, false},
        {false, 0, 512, 511, 0.01, 1.0, true}, {false, 0, 49, 511, 1.0, 1.0, true},
    };
    std::vector<Setting> settings(std::begin(runaways), std::end(runaways));
    for (const bool notch : {true, false})
        for (const int32_t algorithm : {0, 1})
            for (const int32_t taps : {17, 49, 512})
                for (const int32_t delay : {0, 1, 511})
                    for (const double mu : {0.00001, 0.01, 1.0})
                        for (const double leakage : {0.00001, 0.5, 1.0})
                            for (const bool normalise : {false, true})
                                settings.push_back({notch, algorithm, taps, delay, mu, leakage, normalise});

    constexpr size_t LoudBlocks = 6, DCBlocks = 3, QuietBlocks = 6, Measured = 3;
    constexpr size_t AllBlocks = LoudBlocks + DCBlocks + QuietBlocks;
    const std::vector<float> loudNoise = Signals::Noise(10000, LoudBlocks * BlockSize, 3);
    const std::vector<float> quietNoise = Signals::Noise(100, QuietBlocks * BlockSize, 4);
    // The input's blocks, the same for every setting: made once.
    std::vector<std::vector<float>> input(AllBlocks, std::vector<float>(ChainArray{}.size(), 0.0f));
    for (size_t b = 0; b < AllBlocks; ++b) {
        std::vector<float>& block = input[b];
        for (size_t k = 0; k < size_t(BlockSize); ++k) {
            if (b < LoudBlocks) {
                block[k] = std::clamp(loudNoise[b * BlockSize + k], -32767.0f, 32767.0f);
            } else if (b < LoudBlocks + DCBlocks) {
                block[k] = 32767.0f;
            } else {
                const size_t q = (b - LoudBlocks - DCBlocks) * BlockSize + k;
                block[k] = float(1000 * std::cos(2 * std::numbers::pi * 1000 * double(q) / 48000)) + quietNoise[q];
            }
        }
    }
    // The mean RMS of the last blocks' audio, from block `from` on; -1 after a failure.
    const auto run = [&](const Setting& s, size_t from) {
        SetUp();
        clsLMSFilter_S& f = s.notch ? *rx.LMSNotchFilter : *rx.LMSNoiseReducer;
        f.Active(true);
        f.Algorithm(s.algorithm);
        f.FilterTaps(s.taps);
        f.DelayLineLen(s.delay);
        f.Mu(s.mu);
        f.LeakageFactor(s.leakage);
        f.NormaliseGain(s.normalise);
        FreshPath();
        double rms = 0;
        for (size_t b = from; b < AllBlocks; ++b) {
            std::vector<float> block = input[b];
            AudioLC(rx, block.data());
            const auto bad = std::find_if(block.begin(), block.begin() + BlockSize, [](float x) { return !(std::fabs(x) <= 32768.0f); });
            if (bad != block.begin() + BlockSize) {
                ADD_FAILURE() << "block " << b << " sample " << (bad - block.begin()) << ": " << *bad;
                return -1.0;
            }
            if (b + Measured >= AllBlocks) rms += Signals::Rms(block.data(), BlockSize) / Measured;
        }
        return rms;
    };
    const auto previous = DSPTrace::SetSink([](const std::string&) {});
    for (size_t i = 0; i < settings.size(); ++i) {
        const Setting& s = settings[i];
        SCOPED_TRACE(testing::Message() << (s.notch ? "notch" : "reducer") << ", algorithm " << s.algorithm << ", "
                                        << s.taps << " taps, delay " << s.delay << ", Mu " << s.mu << ", leakage "
                                        << s.leakage << (s.normalise ? ", N.Gain" : ""));
        const double afterLoud = run(s, 0);
        if (i < std::size(runaways) && afterLoud >= 0) {
            EXPECT_NEAR(Signals::Db(afterLoud / run(s, LoudBlocks + DCBlocks)), 0.0, 20.0);
        }
    }
    DSPTrace::SetSink(previous);
}
