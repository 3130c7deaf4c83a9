#include "ChainFixture.h"

#include "app/VB.h"
#include "support/FakeUserDialogs.h"

#include <cmath>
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
        DesignModeFilters(PublicVars::DemodMode, false);
        const Source tone = RealSignal([=](size_t start, size_t count) { return Signals::Tone(ifHz, 3000, count, start); });
        return GoertzelAmplitude(Run(frmMainDSP::DoDSP, tone, Blocks), 1000);
    }
    // A steady carrier at `hz` with 50 % AM at 1 kHz, from sample `from` on.
    static std::vector<float> Carrier(double hz, size_t start, size_t count)
    {
        std::vector<float> out(count);
        for (size_t k = 0; k < count; ++k) {
            const double t = double(start + k) / Signals::SampleRate;
            out[k] = float(3000 * (1 + 0.5 * std::cos(2 * std::numbers::pi * 1000 * t)) *
                           std::cos(2 * std::numbers::pi * hz * t));
        }
        return out;
    }
    void SAMBlock(double hz, size_t block)
    {
        const Source s = RealSignal([=](size_t, size_t count) { return Carrier(hz, block * frmMainDSP::BlockSize, count); });
        lastAudio = Run(frmMainDSP::DoDSP, s, 1);
    }
    std::vector<float> lastAudio;
};

// USB is the upper sideband for either injection side: on a high-side oscillator the IF
// spectrum is inverted. The quarter-rate mixer serves 12000 Hz, the oscillator any other.
TEST_F(RealChainTest, WantedSidebandForBothInjectionSidesAndBothMixers)
{
    for (const int32_t centre : {12000, 12500}) {
        PublicVars::NCOFrequency = centre;
        PublicVars::RITSetting = centre;
        for (const bool hiSide : {false, true}) {
            PublicVars::HiSideLo = hiSide;
            const double above = centre + 1000, below = centre - 1000;
            for (const int32_t mode : {USB, LSB}) {
                SCOPED_TRACE(testing::Message() << "centre " << centre << " high side " << hiSide << " mode " << mode);
                PublicVars::DemodMode = mode;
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
    clsFFTFilter& carrierI = *PublicVars::CarrierFilterI;
    for (size_t block = 0; block < 5; ++block) {
        SAMBlock(12000, block);
        EXPECT_FALSE(frmMainDSP::SAMLockVisible);
        EXPECT_EQ(frmMainDSP::SAMCarrier, 0.0f);
        EXPECT_EQ(carrierI.FLow, 11950);  // as start-up left it
    }
    SAMBlock(12000, 5);
    EXPECT_TRUE(frmMainDSP::SAMLockVisible);
    EXPECT_EQ(frmMainDSP::SAMCarrier, 12000.0f);
    EXPECT_EQ(carrierI.FLow, 11941);
    EXPECT_EQ(carrierI.FHigh, 12059);
    EXPECT_EQ(PublicVars::CarrierRejectFilter->FLow, 11941);
    EXPECT_TRUE(PublicVars::CarrierRejectFilter->BandReject);
    // A redesign would overwrite the edges.
    carrierI.FLow = 1;
    for (size_t block = 6; block < 10; ++block) SAMBlock(12000, block);
    EXPECT_EQ(carrierI.FLow, 1);
    EXPECT_TRUE(frmMainDSP::SAMLockVisible);
    EXPECT_GT(GoertzelAmplitude(lastAudio, 1000), 100);
    EXPECT_GT(Signals::SinadDb(lastAudio.data(), lastAudio.size(), 1000), 15);
}

TEST_F(RealChainTest, SAMHoldsACarrierJumpUntilSixEqualEstimatesFollow)
{
    DesignModeFilters(SAM, false);
    size_t block = 0;
    for (; block < 6; ++block) SAMBlock(12000, block);
    ASSERT_EQ(frmMainDSP::SAMCarrier, 12000.0f);
    const float jumped = float(1058 * 11.71875);  // 12398.4375 Hz, on a bin
    for (int held = 0; held < 5; ++held, ++block) {
        SAMBlock(jumped, block);
        EXPECT_EQ(frmMainDSP::SAMCarrier, 12000.0f);
        EXPECT_FALSE(frmMainDSP::SAMLockVisible);
    }
    SAMBlock(jumped, block);
    EXPECT_EQ(frmMainDSP::SAMCarrier, jumped);
    EXPECT_TRUE(frmMainDSP::SAMLockVisible);
    EXPECT_EQ(PublicVars::CarrierFilterQ->FLow, VB::CLng(jumped - 5 * 11.71875));
}

// An IF filter band narrower than one search bin leaves the carrier as it was.
TEST_F(RealChainTest, SAMWithAnEmptySearchBandKeepsTheCarrier)
{
    DesignModeFilters(SAM, false);
    for (size_t block = 0; block < 6; ++block) SAMBlock(12000, block);
    PublicVars::IFFilter->FLow = 12000;
    PublicVars::IFFilter->FHigh = 12005;
    SAMBlock(12000, 6);
    EXPECT_EQ(frmMainDSP::SAMCarrier, 12000.0f);
    EXPECT_EQ(frmMainDSP::CarrierHistory[0], 12000.0f);
}

// The level stage keeps its 16384 limiter, and a positive volume acts once, in the audio stage:
// a peak of 30000 is limited to 16384 before a volume of 0.5 halves it.
TEST_F(RealChainTest, TheLevelStageLimitsAndTheVolumeActsOnce)
{
    PublicVars::DemodMode = DRM;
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
        PublicVars::OutputAttenuation = row.volume;
        const Source tone = RealSignal([&](size_t start, size_t count) { return Signals::Tone(3000, row.amplitude, count, start); });
        EXPECT_NEAR(GoertzelAmplitude(Run(frmMainDSP::DoDSP, tone, Blocks), 3000), row.expected, row.expected * 0.01);
    }
}

TEST_F(RealChainTest, BusyIsClearedWhenAStageFails)
{
    PublicVars::DemodMode = USB;
    PublicVars::SSBFilterQ.reset();
    std::vector<int16_t> first(frmMainDSP::BlockSize, 100), second(frmMainDSP::BlockSize, 0);
    frmMainDSP::DoDSP(first.data(), second.data(), frmMainDSP::BlockSize);
    EXPECT_FALSE(PublicVars::DSPBusy);

    // In development mode the error is reported and ends the block.
    FakeUserDialogs dialogs;
    PublicVars::RunningInIDE = true;
    frmMainDSP::DoDSP(first.data(), second.data(), frmMainDSP::BlockSize);
    EXPECT_FALSE(PublicVars::DSPBusy);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].prompt.startsWith(QStringLiteral("Error in DoDSP, ErrNo=91ErrDesc=")));
}

}  // namespace
