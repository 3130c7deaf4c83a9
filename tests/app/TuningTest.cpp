// The tuning on each kind of receiver after what the user does: the span position, the BFO
// offset, the receive oscillator, the half, which way the IF is turned over, the oscillator's side
// and the position a display of the demodulated half shows.

#include "app/PublicVars.h"
#include "app/SetupRXState.h"
#include "app/Tuning.h"
#include "receiver/FakeVFO.h"
#include "support/FakeMainWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr int32_t Crystal = 7'000'000;  // Hz: the fixed oscillator

class TuningTest : public ::testing::Test {
protected:
    void TearDown() override {
        modSetupRX::VFOControl = false;
        ResetPublicVarsForTest();
    }

    InstalledMainWindow window;
};

}  // namespace

TEST_F(TuningTest, EachKindOfReceiverHoldsWhatTheUserSet) {
    struct Case {
        const char* what;
        bool iq, vfoControl, hiSideLo;
        int32_t tuned;  // 0.1 Hz
        std::function<void()> action;
        int32_t rit, bfo, nco;
        bool upper, inverted, hiSideAfter;
        int32_t shown, tunedAfter;
    };
    const auto offset = [](int32_t hz) { return [hz] { Tuning::Offset(hz); }; };
    const int32_t above = (Crystal + 6000) * 10, below = (Crystal - 6000) * 10;
    const Case cases[] = {
        {"real IF, high side", false, true, true, above, offset(500), 12500, -500, 11500, false, true, true, 12500,
         above},
        {"real IF, low side", false, true, false, above, offset(500), 12500, 500, 12500, false, false, false, 12500,
         above},
        {"I/Q, high side: the lower half", true, true, true, above, offset(500), 12500, 500, 11500, false, true, true,
         12500, above},
        {"I/Q, low side: the upper half", true, true, false, above, offset(500), 36500, 500, 12500, true, false, false,
         12500, above},
        // The signal stays as far above the tuned frequency, which the side moves into the other half.
        {"I/Q, switched to the low side", true, true, true, above,
         [] {
             Tuning::Offset(500);
             Tuning::Side(false);
         },
         36500, 500, 12500, true, false, false, 12500, above},
        {"I/Q, a position past the span's end", true, true, true, above, [] { Tuning::Position(60000); }, 47999, 11999,
         23999, true, false, true, 23999, above},
        // The fixed oscillator leaves the position to the tuned frequency, 6 kHz above it: the upper
        // half, below a low-side oscillator.
        {"fixed oscillator, tuned above it", true, false, true, above, offset(-3000), 30000, -6000, 6000, true, false,
         false, 6000, above},
        // The other half is the mirror frequency, below the oscillator on its high side; the
        // oscillator's fine tuning places it.
        {"fixed oscillator, the lower half asked for", true, false, false, above,
         [] {
             Tuning::Offset(0);
             Tuning::Half(false);
             Tuning::Offset(0);
         },
         18000, 6000, 6000, false, true, true, 18000, below},
        {"fixed oscillator, the half it is in asked for", true, false, false, below,
         [] {
             Tuning::Offset(0);
             Tuning::Half(false);
         },
         18000, 6000, 6000, false, true, true, 18000, below},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPublicVarsForTest();
        PublicVars.IFCentre = 12000;
        PublicVars.IQMode = c.iq;
        PublicVars.HiSideLo = c.hiSideLo;
        auto vfo = std::make_shared<FakeVFO>();
        vfo->tuned = c.tuned;
        vfo->base = Crystal;
        PublicVars.VFO = vfo;
        modSetupRX::VFOControl = c.vfoControl;
        c.action();
        EXPECT_EQ(PublicVars.RITSetting, c.rit);
        EXPECT_EQ(PublicVars.BFOOffset, c.bfo);
        EXPECT_EQ(PublicVars.NCOFrequency, c.nco);
        const TunedIF tuned = Tuning::IF();
        EXPECT_EQ(tuned.Upper, c.upper);
        EXPECT_EQ(Tuning::Upper(), c.upper);
        EXPECT_EQ(tuned.Inverted, c.inverted);
        EXPECT_EQ(tuned.Carrier, c.nco);
        EXPECT_EQ(PublicVars.HiSideLo, c.hiSideAfter);
        EXPECT_EQ(Tuning::ShownRIT(false), c.shown);
        EXPECT_EQ(Tuning::ShownRIT(true), c.rit);
        EXPECT_EQ(vfo->tuned, c.tunedAfter);
    }
}
