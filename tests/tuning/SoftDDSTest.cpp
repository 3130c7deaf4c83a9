// The software oscillator: the quarter-clock range about the crystal, and the offset it leaves to
// the VFO, which hands it to the tuning: alone, through the VFO and after receiver set-up.

#include "RecordingHandler.h"

#include "app/PublicVars.h"
#include "app/Tuning.h"
#include "app/modWheelMouse.h"
#include "platform/SettingsStore.h"
#include "support/FakeMainWindow.h"
#include "support/TemporarySettings.h"
#include "tuning/RXDefinitions.h"
#include "tuning/clsSoftDDS.h"
#include "tuning/clsVFO.h"
#include "tuning/modSetupRX.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

class SoftDDSTest : public ::testing::Test {
protected:
    void SetUp() override { modWheelMouse::ResetForTest(); }
    void TearDown() override {
        modWheelMouse::ResetForTest();
        modSetupRX::ResetForTest();
        RXDefinitions::ResetForTest();
        ResetPublicVarsForTest();
    }

    static float Label() { return modWheelMouse::ctlArray[lblBFOIndex].Value; }
    // High side, ratio 4, IF 12 kHz, a soft oscillator at 48 kHz.
    static void HighSideRatio4(clsVFO& vfo) {
        auto driver = std::make_shared<clsSoftDDS>();
        vfo.OscType(driver);
        vfo.RxMaxFreq(30000000);
        vfo.OscMultiplier(4);
        vfo.IFFrequency(12000);
        driver->ClkIn(48000);
    }
    static std::optional<FineTuning> Left(int32_t hz) { return FineTuning{FineTuning::Kind::Offset, hz}; }

    // Counts the tuning shown; its onShowTuning is a message handler let in by the rebuild's waits.
    InstalledMainWindow window;
};

}  // namespace

TEST_F(SoftDDSTest, RangeAndOffsetFollowTheClockTheScalingAndTheCrystal) {
    struct Case {
        const char* what;
        std::function<void(clsSoftDDS&)> writes;
        double maxFreq, minFreq;
        int32_t request, result;
        int32_t offset;
        int32_t word;  // 2 where the word does not fit
    };
    const auto scaled = [](clsSoftDDS& d) {
        d.FreqScaling(4);
        d.ClkIn(48000);
    };
    const Case cases[] = {
        {"fresh: the range of a base of 0, before Initialise", [](clsSoftDDS&) {}, 120000, -120000, 290000000,
         120000, -12000, 1073741824},
        {"scaling 4: the crystal +/- 48 kHz", scaled, 283520000, 282560000, 283040000, 283040000, 0, 2},
        {"above the range", scaled, 283520000, 282560000, 290000000, 283520000, 12000, 2},
        {"below the range", scaled, 283520000, 282560000, 282000000, 282560000, -12000, 2},
        {"inside the range", scaled, 283520000, 282560000, 283280000, 283280000, 6000, 2},
        {"a scaling write alone changes no limit",
         [](clsSoftDDS& d) { d.FreqScaling(4); }, 120000, -120000, 283280000, 120000, -12000, 1073741824},
        {"a base write follows the scaling",
         [](clsSoftDDS& d) {
             d.FreqScaling(2);
             d.BaseFrequency(7000000);
         },
         70240000, 69760000, 70120000, 70120000, 6000, 2},
        {"96 kHz widens the limit to 24 kHz",
         [](clsSoftDDS& d) {
             d.FreqScaling(4);
             d.ClkIn(96000);
         },
         284000000, 282080000, 290000000, 284000000, 24000, 2},
    };
    EXPECT_EQ(clsSoftDDS().BaseFrequency(), 28304000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        modWheelMouse::ctlArray[lblBFOIndex].Value = 777;
        window.tuningShown = 0;
        clsSoftDDS driver;
        c.writes(driver);
        EXPECT_EQ(driver.MaxFreq(), c.maxFreq);
        EXPECT_EQ(driver.MinFreq(), c.minFreq);
        EXPECT_EQ(driver.SetFrequency(c.request), c.result);
        EXPECT_EQ(driver.TakeFineTuning(), Left(c.offset));
        // The driver touches no front-panel control.
        EXPECT_EQ(Label(), 777);
        EXPECT_EQ(window.tuningShown, 0);
        EXPECT_EQ(driver.CurrentTuningWord(), c.word);
        EXPECT_EQ(driver.OscOut(), 0);
        EXPECT_FALSE(driver.Initialised());
    }
}

// A scaling of 0 has no offset: the clamped request comes back and the mixer stays where it was.
TEST_F(SoftDDSTest, AScalingOf0LeavesTheOffset) {
    clsSoftDDS driver;
    driver.FreqScaling(0);
    driver.ClkIn(48000);
    modWheelMouse::ctlArray[lblBFOIndex].Value = 777;
    EXPECT_EQ(driver.SetFrequency(290000000), 283040000);
    EXPECT_EQ(driver.TakeFineTuning(), std::nullopt);
    // The next call is not blocked by the skipped one.
    driver.FreqScaling(4);
    EXPECT_EQ(driver.SetFrequency(283040000), 283040000);
    EXPECT_EQ(driver.TakeFineTuning(), Left(0));
}

// Showing the tuning (its filter rebuild) may let a tuning event in: the VFO drops it.
// A tuning asked for while the VFO shows one is made once that one is shown.
TEST_F(SoftDDSTest, ATuningFromInsideTheHandlerIsMadeAfterIt) {
    clsVFO vfo;
    HighSideRatio4(vfo);
    window.onShowTuning = [&] {
        if (window.tuningShown > 1) return;
        vfo.TunedFrequency(70600000);
        EXPECT_EQ(vfo.TunedFrequency(), 70700000);
        EXPECT_EQ(Tuning::Offset(), 6000);
    };
    vfo.TunedFrequency(70700000);
    EXPECT_EQ(vfo.TunedFrequency(), 70600000);
    EXPECT_EQ(window.tuningShown, 2);
}

TEST_F(SoftDDSTest, RefreshChangesNothing) {
    clsSoftDDS driver;
    driver.FreqScaling(4);
    driver.ClkIn(48000);
    driver.SetFrequency(283280000);
    EXPECT_EQ(driver.TakeFineTuning(), Left(6000));
    driver.Refresh();
    EXPECT_EQ(driver.TakeFineTuning(), std::nullopt);
    EXPECT_EQ(driver.MaxFreq(), 283520000);
    EXPECT_EQ(driver.CurrentTuningWord(), 2);
}

// High side, ratio 4, IF 12 kHz: the crystal's own frequency is 7064 kHz tuned, and the VFO
// stops at the driver's range where the offset reaches a quarter of the clock.
TEST_F(SoftDDSTest, TuningThroughTheVFOMovesTheOffset) {
    clsVFO vfo;
    HighSideRatio4(vfo);
    struct Case {
        int32_t tuned;
        float offset;
        int32_t tunedAfter;
    };
    for (const Case c : {Case{70640000, 0, 70640000}, Case{70700000, 6000, 70700000},
                         Case{70760000, 12000, 70760000}, Case{71000000, 12000, 70760000},
                         Case{70000000, -12000, 70520000}}) {
        SCOPED_TRACE(c.tuned);
        window.tuningShown = 0;
        vfo.TunedFrequency(c.tuned);
        EXPECT_EQ(Tuning::Offset(), c.offset);
        EXPECT_EQ(vfo.TunedFrequency(), c.tunedAfter);
        EXPECT_EQ(window.tuningShown, 1);
    }
}

// Every Initialise reads the clock and then the crystal from the model's section; release saves
// them again.
TEST_F(SoftDDSTest, InitialiseRestoresTheClockAndCrystalOnEveryCall) {
    TemporarySettings settings;
    settings.WriteFile("[RXModel.Soft]\r\nCLKIn=96000\r\nBaseFrequency=7000000\r\n");

    clsSoftDDS driver;
    driver.FreqScaling(4);
    driver.RxName("RXModel.Soft");
    EXPECT_EQ(driver.Initialise(), 0);
    EXPECT_TRUE(driver.Initialised());
    EXPECT_EQ(driver.ClkIn(), 96000);
    EXPECT_EQ(driver.BaseFrequency(), 7000000);
    EXPECT_EQ(driver.MaxFreq(), 70960000);
    EXPECT_EQ(driver.MinFreq(), 69040000);

    SaveSetting("RXModel.Soft", "clkin", "48000");
    driver.Initialise();
    EXPECT_EQ(driver.ClkIn(), 48000);
    EXPECT_EQ(driver.MaxFreq(), 70480000);

    driver.BaseFrequency(28304000);
    driver.Release();
    FlushSettings();
    EXPECT_EQ(settings.FileLines(), QStringList({"[RXModel.Soft]", "CLKIn=48000", "BaseFrequency=28304000"}));
}

// The crystal model of 7076 kHz set up as a previous run left its section: tuning moves only the
// offset, and no interface handler hears of it beyond set-up's own Initialise.
TEST_F(SoftDDSTest, ACrystalModelSetUpFromItsSettingsTunesTheOffsetOnly) {
    TemporarySettings settings;
    settings.WriteFile("[RXModel.FunkAmateur IQ-SDR4080-7076]\r\nTunedFrequency=70640000\r\nHiSideLo=True\r\n"
                       "OscMultiplier=4\r\nCLKIn=48000\r\nBaseFrequency=28304000\r\n");
    ResetPublicVarsForTest();
    PublicVars.IFCentre = 12000;
    PublicVars.VFO = std::make_shared<clsVFO>();
    auto driver = std::make_shared<clsSoftDDS>();
    modSetupRX::DriverChoices = {{modSetupRX::SoftwareOscillatorCode, driver}};
    std::map<int32_t, std::shared_ptr<RecordingHandler>> handlers;
    for (const int32_t code : {0, 1, 3, 4, 5, 6}) {
        handlers[code] = std::make_shared<RecordingHandler>();
        modSetupRX::HandlerChoices[code] = {handlers[code], "DDSInterface.Recording"};
    }

    int32_t model = 6;
    modSetupRX::InitialiseRX(model);
    ASSERT_EQ(SharedVFO().OscType(), driver);
    window.tuningShown = 0;
    SharedVFO().TunedFrequency(70700000);
    EXPECT_EQ(Tuning::Offset(), 6000);
    EXPECT_EQ(window.tuningShown, 1);
    for (const auto& [code, handler] : handlers) {
        SCOPED_TRACE(code);
        EXPECT_EQ(handler->log, code == modSetupRX::NullInterfaceCode ? RecordingHandler::Log{"Initialise"}
                                                                      : RecordingHandler::Log{});
    }
}
