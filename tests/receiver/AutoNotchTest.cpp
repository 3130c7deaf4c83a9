// The automatic notch held on a steady whistle through the whole receive chain, with the
// post-block work moving it after every block as the program does: the whistle stays down for as
// long as the notch is on, whatever the AGC and the volume make of what the notch leaves, on the
// audio and on the IF, while a weak station beside it still plays.

#include "ChainFixture.h"

#include "app/PumpMessages.h"
#include "receiver/FilterRebuild.h"
#include "receiver/FilterTracking.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using Signals::Db;
using Signals::GoertzelAmplitude;

namespace {

using namespace frmMainDSP;

constexpr double Whistle = 1506;  // Hz heard in USB, between two bins of the tone search
constexpr double Wanted = 700;    // the station beside it
constexpr int Seconds = 10;
constexpr int BlocksASecond = 23;  // a second's worth of whole blocks (23.4375 a second)

class AutoNotch : public ChainTest {
protected:
    void SetUp() override
    {
        ChainTest::SetUp();
        previousPump = SetPumpMessages([] {});
        PublicVars.PowerOn = true;
    }
    void TearDown() override
    {
        SetPumpMessages(previousPump);
        ChainTest::TearDown();
    }

    struct Case {
        const char* name;
        bool agc;
        float volume;           // PublicVars.OutputAttenuation: above 0 a gain on the samples
        double whistle;         // amplitude at the sound card
        bool stepped = false;   // the band drops by 40 dB from second 4 to 8: the AGC's gain moves
        double station = 1.0 / 200;  // beside the whistle, relative to it (46 dB below); 0: none
        double noise = 1.0 / 3000;   // RMS relative to the whistle
    };
    struct Levels {
        std::vector<double> whistle, wanted;  // amplitude heard in each second
    };

    // The whistle, the station and a little noise, as the chain's input for a USB receiver tuned
    // to the IF centre (12 kHz): a real IF, or the lower half of an I/Q span.
    static Source Band(const Case& c, bool iq)
    {
        return [c, iq](size_t start, size_t count) {
            const double level = c.stepped && start >= 4 * 48000 && start < 8 * 48000 ? 0.01 : 1.0;
            const double whistle = c.whistle * level;
            const std::vector<float> noise = Signals::Noise(whistle * c.noise, count, uint32_t(start + 1));
            const auto tone = [&](double hz, double amplitude) {
                return iq ? Signals::ComplexTone(hz - 12000, amplitude, count, start)
                          : Signals::IQ{std::vector<float>(count), Signals::Tone(12000 + hz, amplitude, count, start)};
            };
            Signals::IQ band = tone(Whistle, whistle);
            const Signals::IQ station = tone(Wanted, whistle * c.station);
            for (size_t k = 0; k < count; ++k) {
                band.q[k] += station.q[k] + noise[k];
                if (iq) band.i[k] += station.i[k];
            }
            return band;
        };
    }

    // Seconds of the band through the chain with the notch on or off, the post-block work after
    // each block; the whistle's and the station's level in each second of the output.
    Levels Listen(const ChainKind& chain, int32_t place, const Case& c, bool notchOn)
    {
        ResetChains();
        InstallFilters();
        FreshPath();
        DesignModeFilters(USB, chain.iq);
        rx.SetAGCDecay(3.0f);
        rx.SetAGCAttack(2);
        PrimeAGCHistory(rx.Levels);
        PublicVars.AGCOn = c.agc;
        PublicVars.OutputAttenuation = c.volume;
        PublicVars.NotchType = place;
        PublicVars.NotchMode = 1;
        PublicVars.NotchMirror = false;
        PublicVars.NotchActive = notchOn;
        PublicVars.NotchChanged = notchOn;
        rx.SetNotch(notchOn);
        const Source band = Band(c, chain.iq);
        FilterRebuild rebuild;
        Levels levels;
        std::vector<float> second;
        for (int b = 0; b < Seconds * BlocksASecond; ++b) {
            const Source block = [&](size_t, size_t count) { return band(size_t(b) * BlockSize, count); };
            const std::vector<float> out = Run(chain.run, block, 1);
            TrackFilters(rebuild, rx);
            second.insert(second.end(), out.begin(), out.begin() + BlockSize);
            if ((b + 1) % BlocksASecond == 0) {
                levels.whistle.push_back(GoertzelAmplitude(second, Whistle));
                levels.wanted.push_back(GoertzelAmplitude(second, Wanted));
                second.clear();
            }
        }
        return levels;
    }

    std::function<void()> previousPump;
};

// Each second from the first on: the whistle at least 20 dB below its level with the notch off,
// the station no quieter. One Hamming-windowed notch section took the whistle down by 55 dB only:
// the AGC, once the whistle's peak had left its history, brought what was left back to within
// 12 dB of the whistle's own level; with the AGC off, a high volume had the limiter do the same
// at once. A whistle alone without noise the AGC raised back to full level whatever the notch
// left of it.
TEST_F(AutoNotch, HoldsASteadyWhistleDownWhileTheStationBesideItPlays)
{
    const Case cases[] = {
        {"AGC, strong whistle", true, 0, 16000},
        {"AGC, weak whistle", true, 0, 1000},
        // Loud enough that in the drop the station stays above half a step of the input, which
        // the AGC hears (at 8000 it fell to 0.4 of a step, no more than the input's rounding).
        {"AGC, the band dropping 40 dB and back", true, 0, 24000, true},
        {"AGC off", false, 0, 8000},
        {"AGC off, volume 1000", false, 1000, 8000},
        {"AGC, a pure whistle alone", true, 0, 16000, false, 0, 0},
    };
    for (const ChainKind& chain : BothChains) {
        for (const Case& c : cases) {
            const Levels plain = Listen(chain, 0, c, false);
            for (const int32_t place : {0, 1}) {
                SCOPED_TRACE(std::string(chain.name) + (place == 0 ? ", audio notch, " : ", IF notch, ") + c.name);
                const Levels notched = Listen(chain, place, c, true);
                // From the first whole second on: the notch is placed after the first block.
                for (size_t s = 1; s < plain.whistle.size(); ++s) {
                    SCOPED_TRACE("second " + std::to_string(s));
                    ASSERT_GT(plain.whistle[s], 100);
                    EXPECT_LT(Db(notched.whistle[s] / plain.whistle[s]), -20);
                    if (c.station > 0) {
                        EXPECT_GT(Db(notched.wanted[s] / plain.wanted[s]), -1);
                    }
                }
            }
        }
    }
}

}  // namespace
