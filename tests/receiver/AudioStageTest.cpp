#include "ChainStageFixture.h"

#include "dsp/LMSFilterPresets.h"
#include "dsp/clsLMSFilter_S.h"
#include "receiver/RozadAV8.h"
#include "support/FakeSoundDevice.h"
#include "support/FakeUserDialogs.h"
#include "support/Signals.h"

#include <cmath>

using namespace frmMainDSP;

namespace {

constexpr double HzPerBin = 48000.0 / 4096;

class AudioStage : public ChainStageTest {
protected:
    void SetUp() override
    {
        ChainStageTest::SetUp();
        PublicVars.LMSNoiseReducer = std::make_shared<clsLMSFilter_S>();
        SetUpLMSNoiseReducer(*PublicVars.LMSNoiseReducer);
        PublicVars.LMSNotchFilter = std::make_shared<clsLMSFilter_S>();
        SetUpLMSNotchFilter(*PublicVars.LMSNotchFilter);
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
    PublicVars.LMSFilter->Active = true;
    PublicVars.OutputAttenuation = 0;
    const auto in = ToneBlock(1000, 3000, 0);
    auto samples = in;
    AudioLC(rx, samples.data());
    EXPECT_TRUE(std::equal(in.begin(), in.begin() + BlockSize, samples.begin()));
    EXPECT_FALSE(PublicVars.LMSFilter->Active);
    EXPECT_EQ(card.OutputAttenuation(), 0);
    EXPECT_FLOAT_EQ(rx.Audio.AudioPeak, 3000.0f);
}

TEST_F(AudioStage, TheLMSStageRunsAt12kHzAndComesBackWithoutImages)
{
    // Only the notch is on, and it runs no algorithm: what comes out is the decimation and the
    // interpolation alone.
    PublicVars.LMSNotchFilter->Active(true);
    PublicVars.LMSNotchFilter->Algorithm(2);
    PublicVars.OutputAttenuation = 1.0f;
    std::vector<float> samples;
    for (size_t b = 0; b < 3; ++b) {
        const auto in = ToneBlock(1000, 3000, b);
        samples = in;
        AudioLC(rx, samples.data());
        for (int32_t k = 0; k < LMSBlockSize; ++k) ASSERT_EQ(rx.LMSBlock[k], in[4 * k]) << k;
    }
    EXPECT_TRUE(PublicVars.LMSFilter->Active);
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
        PublicVars.TrackedPeak = 777;
        const auto noise = Signals::Noise(30, 8 * BlockSize, 5);
        for (size_t b = 0; b < 8; ++b) {
            auto block = ToneBlock(1000, 1000, b);
            for (int32_t k = 0; k < BlockSize; ++k) block[k] += noise[b * BlockSize + k];
            AutoNotchAndIFFilter(rx, block.data(), BlockSize);
        }
        if (c.found) EXPECT_NEAR(PublicVars.TrackedPeak, 1000, HzPerBin);
        else EXPECT_EQ(PublicVars.TrackedPeak, 777);
    }
}

TEST_F(AudioStage, TheNotchActsOnTheAudioOnlyWhenItIsNotOnTheIF)
{
    clsFFTFilter& notch = *PublicVars.NotchFilter;  // 950 to 1050 Hz band-stop
    notch.Active = true;
    for (int32_t type : {0, 1}) {
        SCOPED_TRACE(type);
        PublicVars.NotchType = type;
        std::vector<float> in, samples;
        for (size_t b = 0; b < 3; ++b) {
            in = ToneBlock(1000, 1000, b);
            samples = in;
            AutoNotchAndIFFilter(rx, samples.data(), BlockSize);
        }
        if (type == 0) EXPECT_LT(Signals::GoertzelAmplitude(samples.data(), BlockSize, 1000), 30);
        else EXPECT_TRUE(std::equal(in.begin(), in.begin() + BlockSize, samples.begin()));
        EXPECT_NEAR(PublicVars.TrackedPeak, 1000, HzPerBin);  // searched either way
    }
}

TEST_F(AudioStage, TheDynFilterActsWheneverItIsActive)
{
    PublicVars.DynFilter->Active = true;  // 100 to 4500 Hz as created; notch off, Dyn flag clear
    PublicVars.TrackedPeak = 777;
    std::vector<float> samples;
    for (size_t b = 0; b < 3; ++b) {
        samples = ToneBlock(8000, 1000, b);
        AutoNotchAndIFFilter(rx, samples.data(), BlockSize);
    }
    EXPECT_LT(Signals::GoertzelAmplitude(samples.data(), BlockSize, 8000), 10);
    EXPECT_EQ(PublicVars.TrackedPeak, 777);
}

TEST_F(AudioStage, AFailingStepIsSkippedOrInDevelopmentModeReported)
{
    FakeUserDialogs dialogs;
    PublicVars.LMSNoiseReducer.reset();
    PublicVars.LMSNotchFilter->Active(true);
    PublicVars.LMSNotchFilter->Algorithm(2);  // passes its block unchanged
    PublicVars.OutputAttenuation = 2.0f;

    // Skipped: the condition counts as held, the missing filter's step is left out, the rest runs.
    auto samples = ToneBlock(1000, 1000, 0);
    AudioLC(rx, samples.data());
    EXPECT_TRUE(PublicVars.LMSFilter->Active);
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
