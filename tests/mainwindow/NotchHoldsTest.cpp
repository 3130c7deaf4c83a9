// The notch as a user meets it on a running receiver with the AGC on: the front panel's notch
// controls, blocks of a tone through the sound card, the post-block work after each played block,
// and the audio that goes out, measured over seconds of blocks.

#include "MainWindowFixture.h"

#include "app/DemodModes.h"
#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "support/Signals.h"
#include "support/WaitFor.h"
#include "tuning/clsVFO.h"

#include <QCheckBox>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double BlocksPerSecond = 48000.0 / 2048;

class NotchHolds : public MainWindowFixture {
protected:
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
    }
    // Runs `seconds` of a tone whose audio frequency is `audioHz(t)` at -6 dBFS through the
    // receiver; returns the RMS of each output block.
    template <typename Frequency>
    std::vector<double> Run(double seconds, Frequency audioHz) {
        std::vector<double> levels;
        const int blocks = int(seconds * BlocksPerSecond);
        for (int b = 0; b < blocks; ++b) {
            std::vector<int16_t> frames(2 * 2048);
            for (size_t n = 0; n < 2048; ++n, ++sample_) {
                const double f = audioHz(double(sample_) / 48000);
                // The station at the receive oscillator: below the I/Q span's middle, or on the
                // real IF of a high-side oscillator, which turns the band over.
                phase_ += 2 * std::numbers::pi * (iq_ ? f - nco_ : nco_ - f) / 48000;
                otherPhase_ += 2 * std::numbers::pi * (iq_ ? OtherHz - nco_ : nco_ - OtherHz) / 48000;
                // The first input (right) carries Q, the second (left) I; the real IF is on the left.
                frames[2 * n] = int16_t(16000 * std::cos(phase_) + other_ * std::cos(otherPhase_));
                frames[2 * n + 1] =
                    iq_ ? int16_t(16000 * std::sin(phase_) + other_ * std::sin(otherPhase_)) : int16_t(0);
            }
            EXPECT_TRUE(Card().CaptureBlock(frames));
            if (!Card().playing) continue;
            EXPECT_TRUE(Card().PlayBlock());
            EXPECT_TRUE(WaitFor([&] { return !main->tmrPerfStats.isActive(); }, 1000));
            const std::vector<int16_t>& out = Card().played.back();
            const std::vector<float> block(out.begin(), out.end());
            levels.push_back(Signals::Rms(block.data(), block.size()));
            centres_.push_back(PublicVars.NotchCentre);
        }
        return levels;
    }
    void Notch(bool automatic) {
        main->chkNotchOn->setChecked(true);
        main->optNotch[automatic ? 1 : 0]->click();
        if (automatic) return;
        modWheelMouse::ctlArray[lblNotchCIndex].Value = 1000;
        modWheelMouse::RunHandler(lblNotchCIndex);
        modWheelMouse::ctlArray[lblNotchWIndex].Value = 100;
        modWheelMouse::RunHandler(lblNotchWIndex);
    }

    bool iq_ = true;
    int32_t nco_ = 12000;  // the receive oscillator, Hz of the IF: the IF centre unless a test moves it
    // A second, weaker station at 2000 Hz of audio, off unless a test sets its amplitude.
    static constexpr double OtherHz = 2000;
    double other_ = 0;
    double otherPhase_ = 0;
    std::vector<int32_t> centres_;  // the notch centre after each block's post-block work
    size_t sample_ = 0;
    double phase_ = 0;
};

// Input kind x manual or automatic x a steady tone or one that sweeps 1000 to 1120 Hz in 6 s:
// after the first second every block stays well below the tone without the notch.
TEST_F(NotchHolds, TheAudioNotchKeepsTheToneOutWhileTheAGCRuns) {
    struct Case {
        bool iq, automatic, moving;
    };
    for (const Case c : {Case{true, false, false}, Case{true, true, false}, Case{true, true, true},
                         Case{false, false, false}, Case{false, true, false}, Case{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << (c.iq ? "I/Q" : "real") << (c.automatic ? " auto" : " manual")
                                        << (c.moving ? " moving" : " steady"));
        SetUp();
        sample_ = 0;
        phase_ = 0;
        Receiver(c.iq);
        const auto steady = [](double) { return 1000.0; };
        const std::vector<double> open = Run(2, steady);
        const double reference = *std::max_element(open.end() - 10, open.end());
        ASSERT_GT(reference, 5000);
        Notch(c.automatic);
        const double start = double(sample_) / 48000;
        const auto sweep = [start](double t) { return 1000.0 + 20.0 * (t - start); };
        const std::vector<double> notched = c.moving ? Run(6, sweep) : Run(6, steady);
        double worst = 0;
        for (size_t b = size_t(BlocksPerSecond); b < notched.size(); ++b) worst = std::max(worst, notched[b]);
        // Measured: 49 dB manual, 56 dB automatic on the steady tone; 32 dB at the worst block of
        // the sweep, where the notch is redesigned around the moved tone.
        EXPECT_LT(Signals::Db(worst / reference), c.moving ? -30 : -45);
        TearDown();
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
            sample_ = 0;
            phase_ = 0;
            nco_ = nco;
            other_ = 16000 * std::pow(10, -40 / 20.0);
            Receiver(iq);
            main->chkNotchOn->setChecked(true);
            main->chkNotchType->setChecked(true);
            Notch(false);
            const int32_t manual = PublicVars.NotchCentre;
            ASSERT_EQ(manual, 11000);  // an IF frequency: 1000 Hz below the IF centre
            Notch(true);
            centres_.clear();
            Run(6, [](double) { return 1000.0; });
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

}  // namespace
