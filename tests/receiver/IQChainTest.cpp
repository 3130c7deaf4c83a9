#include "ChainFixture.h"

#include "support/FakeUserDialogs.h"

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
    void Tune(const Half& half)
    {
        PublicVars::RITSetting = half.rit;
        PublicVars::NCOFrequency = half.nco;
    }
    // The 1 kHz audio of a tone `offset` Hz from the station.
    double AudioAt1k(const Half& half, double offset, double toneHz = 1000)
    {
        ResetChains();
        InstallFilters();
        DesignModeFilters(PublicVars::DemodMode, true);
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
        EXPECT_EQ(PublicVars::IQSelectUpper, half.rit >= 24000);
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
            const double fc = half.station;
            const Source station = [&](size_t start, size_t count) {
                Signals::IQ out{std::vector<float>(count), std::vector<float>(count)};
                for (size_t k = 0; k < count; ++k) {
                    const double t = double(start + k) / Signals::SampleRate;
                    const double m = std::cos(2 * std::numbers::pi * 1000 * t);
                    // AM 50 %; FM 2 kHz deviation (phase 2 sin), both at 1 kHz
                    const double a = mode == FM ? 3000 : 3000 * (1 + 0.5 * m);
                    const double phase = 2 * std::numbers::pi * fc * t +
                                         (mode == FM ? 2.0 * std::sin(2 * std::numbers::pi * 1000 * t) : 0.0);
                    out.i[k] = float(a * std::cos(phase));
                    out.q[k] = float(a * std::sin(phase));
                }
                return out;
            };
            const std::vector<float> audio = Run(frmMainDSP::DoDSPIQ, station, Blocks);
            const double tone = GoertzelAmplitude(audio, 1000);
            EXPECT_GT(tone, 50);
            EXPECT_GT(Signals::SinadDb(audio.data(), audio.size(), 1000), 15);
        }
    }
}

TEST_F(IQChainTest, DRMPassesTheIChannelOfTheHalf)
{
    PublicVars::DemodMode = DRM;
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
    PublicVars::ScopeSource = 4;
    for (const Half& half : {Halves[0], Halves[1]}) {
        Tune(half);
        display->iqMode = false;
        const Signals::IQ in = Signals::ComplexTone(3000, 7000, frmMainDSP::BlockSize);
        std::vector<int16_t> first = Signals::ToInt16(in.q), second = Signals::ToInt16(in.i);
        const std::vector<float> firstIn(first.begin(), first.end()), secondIn(second.begin(), second.end());
        frmMainDSP::DoDSPIQ(first.data(), second.data(), frmMainDSP::BlockSize);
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
        PublicVars::SoundcardCorrection = 0;
        PublicVars::SoundcardCorrectionAmpBalance = 0;
        EXPECT_LT(rejection(half), 37);
        PublicVars::SoundcardCorrection = gain * std::sin(skew);
        PublicVars::SoundcardCorrectionAmpBalance = 1 - 1 / (gain * std::cos(skew));
        EXPECT_GE(rejection(half), 40);
    }
}

// Without VFO control the chain keeps the VFO's injection side from the tuned frequency against
// the fixed oscillator (here 7 MHz over a multiplier of 4: 1.75 MHz).
TEST_F(IQChainTest, HighSideTest)
{
    struct Row {
        const char* what;
        bool vfoControl;
        bool driver;
        int32_t multiplier;
        int32_t lastTuned, tuned;  // dHz
        bool hiSideBefore;
        bool hiSideAfter;
        int32_t lastTunedAfter;
    };
    const Row rows[] = {
        {"below", false, true, 4, 0, 17000000, false, true, 17000000},
        {"above", false, true, 4, 0, 18000000, true, false, 18000000},
        {"equal, tuned down", false, true, 4, 18000000, 17500000, false, true, 17500000},
        {"equal, tuned up", false, true, 4, 17000000, 17500009, true, false, 17500009},
        {"unchanged", false, true, 4, 18000000, 18000000, true, true, 18000000},
        {"no base frequency", false, false, 4, 0, 18000000, false, true, 18000000},
        {"multiplier 0", false, true, 0, 0, 18000000, false, true, 18000000},
        {"VFO control", true, true, 4, 5, 17000000, false, false, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        modSetupRX::VFOControl = row.vfoControl;
        auto driver = std::make_shared<clsSoftDDS>();
        driver->BaseFrequency(7000000);
        vfo->OscType(row.driver ? driver : nullptr);
        vfo->OscMultiplier(row.multiplier);
        vfo->TunedFrequency(row.tuned);
        vfo->HiSideLo(row.hiSideBefore);
        frmMainDSP::LastTuned = row.lastTuned;
        std::vector<int16_t> first(frmMainDSP::BlockSize), second(frmMainDSP::BlockSize);
        frmMainDSP::DoDSPIQ(first.data(), second.data(), frmMainDSP::BlockSize);
        EXPECT_EQ(vfo->HiSideLo(), row.hiSideAfter);
        EXPECT_EQ(frmMainDSP::LastTuned, row.lastTunedAfter);
    }
}

TEST_F(IQChainTest, BusyIsClearedWhenAStageFails)
{
    DesignModeFilters(USB, true);
    PublicVars::SSBFilterQ.reset();
    std::vector<int16_t> first(frmMainDSP::BlockSize, 100), second(frmMainDSP::BlockSize, 100);
    frmMainDSP::DoDSPIQ(first.data(), second.data(), frmMainDSP::BlockSize);
    EXPECT_FALSE(PublicVars::DSPBusy);

    // In development mode the error reaches the block handler, and the flag is still cleared.
    PublicVars::RunningInIDE = true;
    EXPECT_THROW(frmMainDSP::DoDSPIQ(first.data(), second.data(), frmMainDSP::BlockSize), NoObjectError);
    EXPECT_FALSE(PublicVars::DSPBusy);
}

}  // namespace
