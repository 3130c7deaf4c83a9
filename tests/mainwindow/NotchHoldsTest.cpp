// The notch as a user meets it on a running receiver with the AGC on: the front panel's notch
// controls, blocks of tones and noise through the sound card, the post-block work after each
// played block, and the audio that goes out, measured over seconds of blocks.

#include "MainWindowFixture.h"

#include "app/DemodModes.h"
#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "support/FakeClock.h"
#include "support/Signals.h"
#include "support/WaitFor.h"
#include "tuning/clsVFO.h"

#include <QCheckBox>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double BlocksPerSecond = 48000.0 / 2048;

class NotchHolds : public MainWindowFixture {
protected:
    // One tone of the input: its audio frequency over time (s) and its amplitude.
    struct Tone {
        std::function<double(double)> audioHz;
        double amplitude;
        double phase = 0;
    };

    // A USB receiver at the IF centre of 12 kHz, switched on, with the AGC at its normal speed.
    // Both IFs are turned over: the real one by a high-side oscillator, the I/Q one as the lower
    // half of the span (where the offset label puts the oscillator on the high side too).
    void Receiver(bool iq) {
        PublicVars.IQMode = iq;
        PublicVars.HiSideLo = true;
        PublicVars.IFCentre = 12000;
        PublicVars.NCOFrequency = nco_;
        PublicVars.RITSetting = 12000;
        auto vfo = std::make_shared<clsVFO>();
        vfo->RxMaxFreq(30000000);
        vfo->HiSideLo(true);
        PublicVars.VFO = vfo;
        main->optMode[DemodModes::USB]->click();
        main->optPwr[0]->setChecked(true);
        main->chkAGC->setChecked(true);
        main->optAGC[2]->click();
        iq_ = iq;
        sample_ = 0;
        tones_.clear();
        noise_ = 0;
    }
    // The played blocks' time, which spaces the frames they wake.
    FakeClock clock_;
    // Runs `seconds` of the input (the tones and the noise) through the receiver; returns the
    // output blocks.
    std::vector<std::vector<float>> Run(double seconds) {
        std::vector<std::vector<float>> played;
        std::normal_distribution<double> gauss(0, 1);
        const int blocks = int(seconds * BlocksPerSecond);
        for (int b = 0; b < blocks; ++b) {
            std::vector<int16_t> frames(2 * 2048);
            for (size_t n = 0; n < 2048; ++n, ++sample_) {
                double i = noise_ * gauss(random_), q = iq_ ? noise_ * gauss(random_) : 0;
                if (dither_) {
                    i += Dither();
                    if (iq_) q += Dither();
                }
                for (Tone& tone : tones_) {
                    const double f = tone.audioHz(double(sample_) / 48000);
                    // A station at the receive oscillator: below the I/Q span's middle, or on the
                    // real IF of a high-side oscillator, which turns the band over.
                    tone.phase += 2 * std::numbers::pi * (iq_ ? f - nco_ : nco_ - f) / 48000;
                    i += tone.amplitude * std::cos(tone.phase);
                    if (iq_) q += tone.amplitude * std::sin(tone.phase);
                }
                // The first input (right) carries Q, the second (left) I; the real IF is on the left.
                frames[2 * n] = int16_t(std::lround(i));
                frames[2 * n + 1] = int16_t(std::lround(q));
            }
            EXPECT_TRUE(Card().CaptureBlock(frames));
            if (!Card().playing) continue;
            // The block's time passes, so its frame is due at once rather than a real block
            // period after the last.
            clock_.Advance(Clock::TicksPerSecond * 2048 / 48000);
            EXPECT_TRUE(Card().PlayBlock());
            EXPECT_TRUE(WaitFor([&] { return !main->tmrPerfStats.isActive(); }, 1000));
            const std::vector<int16_t>& out = Card().played.back();
            played.emplace_back(out.begin(), out.end());
            centres_.push_back(PublicVars.NotchCentre);
        }
        return played;
    }
    void Notch(bool automatic, float centre = 1000) {
        main->chkNotchOn->setChecked(true);
        main->optNotch[automatic ? 1 : 0]->click();
        if (automatic) return;
        modWheelMouse::ctlArray[lblNotchCIndex].Value = centre;
        modWheelMouse::RunHandler(lblNotchCIndex);
        modWheelMouse::ctlArray[lblNotchWIndex].Value = 100;
        modWheelMouse::RunHandler(lblNotchWIndex);
    }
    static constexpr auto Steady(double hz) {
        return [hz](double) { return hz; };
    }
    // The last `seconds` of the blocks, as one run of samples.
    static std::vector<float> Last(const std::vector<std::vector<float>>& blocks, double seconds) {
        std::vector<float> samples;
        for (auto b = blocks.end() - ptrdiff_t(seconds * BlocksPerSecond); b != blocks.end(); ++b) {
            samples.insert(samples.end(), b->begin(), b->end());
        }
        return samples;
    }
    // The same, each block scaled to an RMS of 1.
    static std::vector<float> Levelled(const std::vector<std::vector<float>>& blocks, double seconds) {
        std::vector<float> samples = Last(blocks, seconds);
        for (auto block = samples.begin(); block != samples.end(); block += 2048) {
            const float rms = float(Signals::Rms(&*block, 2048));
            if (rms > 0) std::for_each(block, block + 2048, [rms](float& v) { v /= rms; });
        }
        return samples;
    }
    static double Level(const std::vector<float>& samples, double hz) {
        return Signals::GoertzelAmplitude(samples, hz);
    }

    bool iq_ = true;
    int32_t nco_ = 12000;  // the receive oscillator, Hz of the IF: the IF centre unless a test moves it
    std::vector<Tone> tones_;
    double noise_ = 0;  // RMS of the input's white noise, on each input channel
    // The triangular dither of +-1 step that sound tools add as they write 16 bits.
    bool dither_ = false;
    double Dither() { return uniform_(random_) + uniform_(random_); }
    std::uniform_real_distribution<double> uniform_{-0.5, 0.5};
    std::mt19937 random_{75};
    std::vector<int32_t> centres_;  // the notch centre after each block's post-block work
    size_t sample_ = 0;
};

// The notch's main use: a carrier 20 dB over the station beside it. USB, AGC at its normal speed,
// the station at 2000 Hz of audio, the carrier at 1000 Hz, the notch switched on after 2 s on the
// carrier, manual at 1000 Hz or automatic, on both input kinds. Once the AGC's hold of the carrier
// has faded, the station plays as it does alone and the carrier stays far under it; the same with
// a carrier that drifts 20 Hz a second, under the automatic notch. The AGC levels the audio the
// notch leaves: levelled before it, the station came out 20 dB quieter.
TEST_F(NotchHolds, ANotchedCarrierLeavesTheStationBesideIt) {
    constexpr double Station = 1500, Carrier = 10 * Station;
    struct Case {
        bool iq, automatic, moving;
    };
    for (const Case c : {Case{true, false, false}, Case{true, true, false}, Case{true, true, true},
                         Case{false, false, false}, Case{false, true, false}, Case{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << (c.iq ? "I/Q" : "real") << (c.automatic ? " auto" : " manual")
                                        << (c.moving ? " moving" : " steady"));
        SetUp();
        Receiver(c.iq);
        tones_ = {{Steady(2000), Station}};
        const double alone = Level(Last(Run(8), 2), 2000);
        ASSERT_GT(alone, 5000);
        TearDown();

        SetUp();
        Receiver(c.iq);
        const auto sweep = [](double t) { return t < 2 ? 1000.0 : 1000.0 + 20.0 * (t - 2); };
        tones_ = {{Steady(2000), Station}, {c.moving ? std::function<double(double)>(sweep) : Steady(1000), Carrier}};
        Run(2);
        Notch(c.automatic);
        const std::vector<std::vector<float>> notched = Run(8);
        const std::vector<float> last = Last(notched, 2);
        const double station = Level(last, 2000);
        EXPECT_NEAR(Signals::Db(station / alone), 0, 3);
        // Block by block over the last 2 s, at the carrier's frequency in that block.
        double worst = 0;
        for (size_t b = notched.size() - size_t(2 * BlocksPerSecond); b < notched.size(); ++b) {
            const double t = double(sample_) / 48000 - double(notched.size() - b) / BlocksPerSecond;
            worst = std::max(worst, Level(notched[b], tones_[1].audioHz(t)));
        }
        EXPECT_LT(Signals::Db(worst / station), -20);
        TearDown();
    }
}

// A steady carrier 20 dB over the noise of the pass band, notched by hand or automatically on
// both input kinds: over the last 3 s of 8 it stays at least 20 dB under the noise beside it, as
// loud as the AGC then plays that noise. Each block is measured against its own level, which the
// AGC raises for seconds after the notch takes the carrier out.
TEST_F(NotchHolds, ANotchedCarrierStaysUnderTheNoiseBesideIt) {
    const auto toneToRest = [](const std::vector<float>& levelled) {
        const double tone = Level(levelled, 1000) / std::sqrt(2.0);  // RMS, against 1 for the whole
        return Signals::Db(tone / std::sqrt(std::max(1e-12, 1 - tone * tone)));
    };
    for (const bool iq : {true, false}) {
        for (const bool automatic : {false, true}) {
            SCOPED_TRACE(testing::Message() << (iq ? "I/Q" : "real") << (automatic ? " auto" : " manual"));
            SetUp();
            Receiver(iq);
            tones_ = {{Steady(1000), 8000}};
            noise_ = iq ? 1500 : 1200;  // the real IF's one channel holds the noise of both sides
            ASSERT_NEAR(toneToRest(Levelled(Run(3), 2)), 20, 2);
            Notch(automatic);
            EXPECT_LT(toneToRest(Levelled(Run(8), 3)), -20);
            TearDown();
        }
    }
}

// At the IF the automatic notch sits where its tracked audio tone lies in the IF: below the
// receive oscillator on these turned-over IFs (where the manual IF notch set to that frequency
// sits while the oscillator stands at the IF centre). And it follows the tone as it is before the
// notch: with the tone taken out at the IF, the demodulated audio no longer shows it, and a
// tracker that looked there would move the notch to whatever else is strongest, here a station
// 40 dB weaker. Over 6 s of blocks with the AGC on the notch stays on the steady tone, also with
// the oscillator 2 kHz from the IF centre (an offset or an I/Q receiver tuned off its half's middle).
TEST_F(NotchHolds, TheAutomaticIFNotchSitsOnTheToneInTheIFAndStaysThere) {
    for (const bool iq : {true, false}) {
        for (const int32_t nco : {12000, 14000}) {
            SCOPED_TRACE(testing::Message() << (iq ? "I/Q" : "real") << ", oscillator at " << nco);
            SetUp();
            nco_ = nco;
            Receiver(iq);
            tones_ = {{Steady(1000), 16000}, {Steady(2000), 16000 * std::pow(10, -40 / 20.0)}};
            main->chkNotchOn->setChecked(true);
            main->chkNotchType->setChecked(true);
            Notch(false);
            const int32_t manual = PublicVars.NotchCentre;
            ASSERT_EQ(manual, 11000);  // an IF frequency: 1000 Hz below the IF centre
            Notch(true);
            centres_.clear();
            Run(6);
            const auto [lowest, highest] =
                std::minmax_element(centres_.begin() + ptrdiff_t(BlocksPerSecond), centres_.end());
            EXPECT_NEAR(*lowest, nco - 1000, 12);
            EXPECT_NEAR(*highest, nco - 1000, 12);
            EXPECT_EQ(PublicVars.NotchLow, PublicVars.NotchCentre - 100);
            EXPECT_EQ(PublicVars.NotchHigh, PublicVars.NotchCentre + 100);
            TearDown();
        }
    }
}


// A tone fed alone, without noise, notched by hand at its own frequency with the label's
// standard width: over 20 s of blocks the receiver plays silence for as long as the notch is on.
// The card's 16 bits hold the tone rounded, or with the dither a sound tool adds as it writes
// them. The notch leaves that rounding and dither, within half a step RMS of each input, and
// what it leaves of the tone (about 100 dB down), none of which the AGC is to raise: it raised
// them to full level once its hold of the tone, primed at the start, had faded (after 5 s at its
// normal speed), the tone at -24 dBFS. Both receiver kinds, the notch on the audio (USB and LSB)
// and on the IF, the AGC on, or off at the highest volume (a gain of 9), where what is left
// stays below -80 dBFS.
TEST_F(NotchHolds, AToneFedWithoutNoiseLeavesSilenceForAsLongAsTheNotchIsOn) {
    constexpr double Heard = 1050;
    constexpr double Usual = 32768 * 0.2113, Full = 32000;  // -13.5 dBFS, -0.2 dBFS
    struct Case {
        const char* name;
        double amplitude;
        bool dither, lsb = false, ifPlace = false, agc = true;
    };
    const Case cases[] = {
        {"rounded", Usual, false},
        {"full scale, rounded", Full, false},
        {"dithered", Usual, true},
        {"dithered, LSB", Usual, true, true},
        {"dithered, IF notch", Usual, true, false, true},
        {"dithered, AGC off, volume +19 dB", Usual, true, false, false, false},
    };
    for (const bool iq : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (iq ? "I/Q, " : "real, ") << c.name);
            SetUp();
            Receiver(iq);
            if (c.lsb) main->optMode[DemodModes::LSB]->click();
            if (!c.agc) {
                main->chkAGC->setChecked(false);
                modWheelMouse::ctlArray[lblOutVolIndex].Value = 8000;
                modWheelMouse::RunHandler(lblOutVolIndex);
            }
            main->chkNotchOn->setChecked(true);
            main->chkNotchType->setChecked(c.ifPlace);
            Notch(false, float(Heard));
            dither_ = c.dither;
            tones_ = {{Steady(c.lsb ? -Heard : Heard), c.amplitude}};
            const std::vector<std::vector<float>> played = Run(20);
            const size_t second = size_t(BlocksPerSecond);
            ASSERT_GT(played.size(), 19 * second);
            for (size_t b = second; b + second <= played.size(); b += second) {
                std::vector<float> samples;
                for (size_t k = b; k < b + second; ++k) samples.insert(samples.end(), played[k].begin(), played[k].end());
                EXPECT_LT(Signals::Db(Signals::Rms(samples.data(), samples.size()) / 32768), -80) << "second " << b / second;
            }
            TearDown();
        }
    }
}

}  // namespace
