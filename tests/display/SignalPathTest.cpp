// The display's signal path with the real FFT classes: spectra of real and complex blocks, the
// loaders, averaging, the trigger, the scaling stages and frozen redraws.

#include "DisplayFixture.h"

#include "support/Signals.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <vector>

namespace {

constexpr size_t N = 2048;

class SignalPath : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        Init();
    }

    // Linear, unaveraged, gain 1 and no shift: the traces are the plain column values.
    void Plain() {
        analyser->LogMode(false);
        analyser->FastMode(true);
    }
    void Show(const std::vector<float>& i, const std::vector<float>& q) {
        analyser->LoadSamples_S(i.data(), q.data());
        analyser->Display();
    }
    static size_t Peak(const std::vector<float>& trace, size_t columns = 1024) {
        return size_t(std::distance(trace.begin(), std::max_element(trace.begin(), trace.begin() + long(columns))));
    }

    const std::vector<float> silence = std::vector<float>(N, 0.0f);
};

TEST_F(SignalPath, RealSineAtItsColumn) {
    Show(Signals::Tone(1000, 1000, N), silence);
    EXPECT_THAT(Peak(analyser->Trace1()), ::testing::AnyOf(42u, 43u));
}

TEST_F(SignalPath, ComplexToneOfTheCorrectedIFOnItsSide) {
    analyser->IQMode(true);
    PublicVars.ScopeSource = 4;
    const struct {
        double frequency;
        size_t low, high;
    } cases[] = {{3000, 446, 448}, {-3000, 575, 576}};
    for (const auto& c : cases) {
        const Signals::IQ tone = Signals::ComplexTone(c.frequency, 1000, N);
        Show(tone.i, tone.q);
        const size_t peak = Peak(analyser->Trace1());
        EXPECT_GE(peak, c.low) << c.frequency;
        EXPECT_LE(peak, c.high) << c.frequency;
    }
    // Any other source: channel 2 mirrored on the left, channel 1 on the right.
    PublicVars.ScopeSource = 0;
    Plain();
    Show(Signals::Tone(3000, 1000, N), silence);
    EXPECT_EQ(Peak(analyser->Trace1()), 512u + 64);
    Show(silence, Signals::Tone(3000, 1000, N));
    EXPECT_EQ(Peak(analyser->Trace1()), 511u - 64);
}

TEST_F(SignalPath, LoadersTakeBlocksOnlyWhileActive) {
    const std::vector<int16_t> block(N, 1234);
    const std::vector<float> floats(N, 5.0f);
    analyser->Active = false;
    analyser->LoadSamples_INT16(block.data(), block.data());
    analyser->LoadSamples_S(floats.data(), floats.data());
    EXPECT_EQ(analyser->InputI()[0], 0);
    EXPECT_EQ(analyser->InputQ()[N - 1], 0);

    analyser->Active = true;
    analyser->LoadSamples_INT16(block.data(), block.data());
    EXPECT_EQ(analyser->InputI()[N - 1], 1234);
    EXPECT_EQ(analyser->InputI()[N], 0);  // only Points values
    analyser->LoadSamples_S(floats.data(), floats.data());
    EXPECT_EQ(analyser->InputQ()[0], 5);
}

TEST_F(SignalPath, ABlockRedrawnIsWindowedOnce) {
    Plain();
    const std::vector<float> tone = Signals::Tone(1000, 1000, N);
    Show(tone, silence);
    const std::vector<float> first = analyser->Trace1();
    analyser->Display();
    EXPECT_EQ(analyser->Trace1(), first);
    EXPECT_TRUE(std::equal(tone.begin(), tone.end(), analyser->InputI().begin()));
    EXPECT_FALSE(analyser->InDisplay);
}

TEST_F(SignalPath, AveragingOverFrames) {
    Plain();
    const std::vector<float> tone = Signals::Tone(1000, 1000, N);
    Show(tone, silence);
    const float v = analyser->Trace1()[43];

    const struct {
        int32_t method, smooth;
        std::vector<double> shares;  // of the steady value, frame by frame
    } cases[] = {
        {1, 8, {1.0 / 8, 1 - std::pow(7.0 / 8, 2), 1 - std::pow(7.0 / 8, 3)}},
        {0, 4, {0.4, 0.7, 0.9, 1, 1}},
        {0, 1, {1, 1}},
    };
    for (const auto& c : cases) {
        clsSpectrumAnalyser& a = Init();
        a.LogMode(false);
        a.SpectrumSmoothMethod(c.method);
        a.SpectrumSmooth(c.smooth);
        for (size_t k = 0; k < c.shares.size(); ++k) {
            Show(tone, silence);
            EXPECT_NEAR(a.Trace1()[43] / v, c.shares[k], 1e-5) << c.method << " frame " << k;
        }
    }
}

TEST_F(SignalPath, TriggerOnTheFirstRisingCrossing) {
    analyser->mode(1);
    ASSERT_EQ(analyser->ScreenWidth, 1023);
    const auto tone = Signals::Tone(1000, 1000, N, 0, 0.1);  // 48 samples a period
    const struct {
        int16_t channel;
        std::vector<float> i, q;
        int32_t trigBin;
    } cases[] = {
        // Channel 1: the last negative sample before the rise through 0.
        {1, tone, silence, 35},
        // Channel 2: the last sample below -400 before the rise.
        {2, silence, tone, 32},
        // No rising crossing: index 0.
        {1, std::vector<float>(N, 100.0f), silence, 0},
    };
    for (const auto& c : cases) {
        analyser->TriggerChn(c.channel);
        analyser->TrigBin = 99;
        Show(c.i, c.q);
        EXPECT_EQ(analyser->TrigBin, c.trigBin) << c.channel;
        EXPECT_EQ(analyser->StartBin(), c.trigBin);
        EXPECT_EQ(analyser->StopBin() - analyser->StartBin(), analyser->ScreenWidth - 1);
    }

    // Without a trigger channel the window stays where the last trigger put it.
    analyser->TriggerChn(0);
    Show(tone, silence);
    EXPECT_EQ(analyser->StartBin(), 0);
    EXPECT_EQ(analyser->Trace1()[10], tone[10]);
}

// A tone of a whole number of samples a period, as a sound file holds it (a sine from phase 0
// in whole numbers), has a sample of exactly 0 at each crossing: the rise through it is a rising
// crossing all the same. Frame after frame the drawn trace starts at the same point of the tone,
// on either channel.
TEST_F(SignalPath, TheTriggerHoldsALowToneFrameToFrame) {
    analyser->mode(1);
    for (const double hz : {600.0, 1200.0}) {
        for (const int16_t channel : {1, 2}) {
            SCOPED_TRACE(testing::Message() << hz << " Hz, channel " << channel);
            analyser->TriggerChn(channel);
            const double period = 48000 / hz;
            std::vector<double> starts;
            for (size_t frame = 0; frame < 8; ++frame) {
                std::vector<float> tone = Signals::Tone(hz, 16000, N, frame * N, -std::numbers::pi / 2);
                for (float& v : tone) v = std::round(v);
                if (channel == 1) Show(tone, silence);
                else Show(silence, tone);
                starts.push_back(std::fmod(double(frame * N + size_t(analyser->TrigBin)), period));
            }
            const auto [first, last] = std::minmax_element(starts.begin(), starts.end());
            EXPECT_EQ(*first, *last);
        }
    }
}

TEST_F(SignalPath, ScalingOfTheSpectrum) {
    Plain();
    const std::vector<float> tone = Signals::Tone(1000, 1000, N);
    Show(tone, tone);
    const std::vector<float> plain = analyser->Trace1();
    const float v = plain[43];

    // Linear: the shift added and the gain applied once.
    analyser->Chn1Gain(2);
    analyser->Chn1Shift(1.5f);  // 480000
    Show(tone, silence);
    EXPECT_NEAR(analyser->Trace1()[43] / (2 * (v + 480000.0)), 1, 1e-6);

    // Logarithmic: G (log10 v + K - top / 2), only over the shown columns.
    analyser->LogMode(true);
    analyser->Chn1Shift(0);
    analyser->Chn1Gain(1);
    analyser->StopBin(500);
    Show(tone, silence);
    EXPECT_NEAR(analyser->Trace1()[43], std::log10(v) - 2.5, 1e-5);
    EXPECT_EQ(analyser->Trace1()[700], plain[700]);
    analyser->Chn1Gain(3);
    analyser->Chn1Shift(75);  // 2.5000005 decades
    Show(tone, silence);
    EXPECT_NEAR(analyser->Trace1()[43], 3 * (std::log10(v) + 2.5000005 - 2.5), 1e-4);

    // Channel 2 takes 0 for values of 1 and below.
    const std::vector<float> faint = Signals::Tone(1000, 0.001, N);
    Show(faint, faint);
    EXPECT_FLOAT_EQ(analyser->Trace2()[43], -2.5f);
    EXPECT_LT(analyser->Trace1()[43], 0);  // channel 1 takes the logarithm of what is below 1
}

TEST_F(SignalPath, TimeAndXYTracesAreTheSamples) {
    const auto i = Signals::Tone(1000, 1000, N, 0, 0.1);
    const auto q = Signals::Tone(500, 2000, N);
    analyser->mode(2);
    Show(i, q);
    EXPECT_TRUE(std::equal(i.begin(), i.end(), analyser->Trace1().begin()));

    // Mode 1's gain and shift from the trigger on.
    analyser->mode(1);
    analyser->LogMode(false);
    analyser->TriggerChn(1);
    analyser->Chn1Gain(2);
    analyser->Chn1Shift(15);  // a tenth of 65536
    Show(i, q);
    EXPECT_FLOAT_EQ(analyser->Trace1()[35], 2 * i[35] + 6553.6f);
    EXPECT_FLOAT_EQ(analyser->Trace1()[35 + 1022], 2 * i[35 + 1022] + 6553.6f);
    EXPECT_FLOAT_EQ(analyser->Trace1()[34], i[34]);
}

TEST_F(SignalPath, FrozenRedrawsKeepTheTraces) {
    Show(Signals::Tone(1000, 1000, N), Signals::Tone(2000, 1000, N));
    const std::vector<float> one = analyser->Trace1(), two = analyser->Trace2();
    analyser->Freeze = true;
    for (int k = 0; k < 3; ++k) analyser->DisplayFrozen();
    EXPECT_EQ(analyser->Trace1(), one);
    EXPECT_EQ(analyser->Trace2(), two);
    EXPECT_FALSE(analyser->InDisplay);
}

TEST_F(SignalPath, NothingBeforeInit) {
    clsSpectrumAnalyser& a = Make();
    a.Active = true;
    a.LoadSamples_S(silence.data(), silence.data());
    a.Display();
    a.DisplayFrozen();
    EXPECT_TRUE(a.Trace1().empty());
}

}  // namespace
