// Tuning the CY27EE16: the requested output split into the LO's whole kilohertz, which the chip
// is set to, and the fine remainder, which the driver leaves to the software oscillator: applied
// as the VFO does, it moves RITSetting, the tuning shown and the display.

#include "CY27EE16Fixture.h"

#include "hwif/I2CBusView.h"
#include "hwif/TraceCapture.h"
#include "hwif/clsDDSSerialIF.h"
#include "support/FakeClock.h"
#include "support/FakeMainWindow.h"
#include "support/FakeSerialLines.h"
#include "support/FakeUserDialogs.h"
#include "platform/VBError.h"
#include "tuning/SoftwareOscillator.h"
#include "tuning/clsVFO.h"

#include <array>

namespace {

using Bytes = std::vector<int64_t>;

// The log of one tuning: the register writes of the PLL and the divider, then one update.
Log Sent(const std::array<int64_t, 3>& pll, const std::vector<Bytes>& divider, uint8_t r09 = 0x20) {
    Log log{I2C({0xD2, 0x09, r09}), I2C({0xD2, 0x40, pll[0], pll[1], pll[2]})};
    for (const Bytes& bytes : divider) log.push_back(I2C(bytes));
    return Concat(log, {I2C({0xD2, 0x44, 0x02}), I2C({0xD2, 0x47, 0x80}), "UpdateDevice"});
}

std::vector<Bytes> Divider(uint8_t d) {
    if (d == 2) return {{0xD2, 0x0C, 0x04}, {0xD2, 0x45, 0x8E, 0x87}};
    if (d == 3) return {{0xD2, 0x0C, 0x06}, {0xD2, 0x45, 0x8E, 0xC7}};
    return {{0xD2, 0x0C, d}, {0xD2, 0x45, 0x8E, 0x47}};
}

// The output of LO step k, in 0.1 Hz.
int32_t Output(int32_t k) { return k * 40000; }

class Tuning : public CY27EE16Test {
protected:
    Tuning() {
        Initialised();
        PublicVars.RITSetting = 12000;
    }
    // A request as the VFO makes it: sent, then what it leaves handed to the software oscillator
    // (which stops where there is no display, as the VFO's step does).
    void Tune(int32_t frequency) {
        driver.SetFrequency(frequency);
        if (const std::optional<FineTuning> fine = driver.TakeFineTuning()) {
            try {
                SoftwareOscillator::Tune(*fine);
            } catch (const NoObjectError&) {
            }
        }
    }
    InstalledMainWindow window;  // counts the tuning shown
};

}  // namespace

TEST_F(Tuning, EachLOStepSendsItsPLLAndDividerRegistersThenOneUpdate) {
    struct Case {
        const char* what;
        int32_t frequency;
        Log log;
    };
    const Case cases[] = {
        {"LO 7.062 MHz, entry 6950", 282480000, Sent({0xD2, 0x08, 0x33}, Divider(7))},
        {"a remainder below the step: the same bytes", 282481234, Sent({0xD2, 0x08, 0x33}, Divider(7))},
        {"k 112, entry 0", Output(112), Sent({0xCD, 0x5A, 0x7B}, Divider(0x7D))},
        {"k 12510, entry 12398, divider 2", Output(12510), Sent({0xD2, 0x6D, 0xFB}, Divider(2))},
        {"k 8340, entry 8228, divider 3", Output(8340), Sent({0xD2, 0x6D, 0xFB}, Divider(3))},
        {"k 30012, the last entry", Output(30012), Sent({0xD3, 0xF8, 0xD3}, Divider(2))},
        {"k 60, PLL 2k / 40, divider 125", Output(60), Sent({0xC4, 0x38, 0x26}, Divider(0x7D))},
        {"k 98", Output(98), Sent({0xC4, 0x5E, 0x26}, Divider(0x7D))},
        {"k 99 by the same rule", Output(99), Sent({0xC4, 0x5F, 0x26}, Divider(0x7D))},
        {"k 111 by the same rule", Output(111), Sent({0xC4, 0x6B, 0x26}, Divider(0x7D))},
        {"k 20, the reference divided by 125", Output(20), Sent({0xD1, 0xF0, 0x26}, Divider(0xFD))},
        {"k 40, by 63", Output(40), Sent({0xD1, 0xF0, 0x26}, Divider(0xBF))},
        {"k 59, by 42", Output(59), Sent({0xD1, 0xF0, 0x26}, Divider(0xAA))},
        {"k 0: no setting, nothing sent", Output(0), {}},
        {"k 19", Output(19), {}},
        {"k 30013, past the table", Output(30013), {}},
        {"a negative request", -40000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handler->log.clear();
        Tune(c.frequency);
        EXPECT_EQ(handler->log, c.log);
    }
    EXPECT_EQ(window.tuningShown, 13);  // not for the requests without a setting
}

// The chip keeps its setting and the fine tuning stays as it is.
TEST_F(Tuning, AnLOStepWithoutASettingWritesOneTraceLine) {
    TraceCapture trace;
    PublicVars.RITSetting = 12345;
    for (const int32_t k : {0, 19, 30013}) Tune(Output(k) + 1234);
    EXPECT_EQ(trace.Lines(),
              (QStringList{"clsCY27EE16.SetFrequency: no setting for an LO of 0 kHz, the chip keeps its frequency",
                           "clsCY27EE16.SetFrequency: no setting for an LO of 19 kHz, the chip keeps its frequency",
                           "clsCY27EE16.SetFrequency: no setting for an LO of 30013 kHz, the chip keeps its frequency"}));
    EXPECT_TRUE(handler->log.empty());
    EXPECT_EQ(PublicVars.RITSetting, 12345);
    EXPECT_EQ(window.tuningShown, 0);
}

TEST_F(Tuning, CalibrationModeSetsBit2OfRegister09) {
    driver.CalibMode(true);
    driver.SetFrequency(282480000);
    EXPECT_EQ(handler->log, Sent({0xD2, 0x08, 0x33}, Divider(7), 0x24));
}

// The AutoRefresh tick sends the last accepted request again, every register of it.
TEST_F(Tuning, TheSameRequestAndARefreshAreSentInFull) {
    driver.SetFrequency(282480000);
    driver.SetFrequency(282480000);
    driver.Refresh();
    const Log once = Sent({0xD2, 0x08, 0x33}, Divider(7));
    EXPECT_EQ(handler->log, Concat(Concat(once, once), once));
}

TEST_F(Tuning, NothingIsSentOrKeptBeforeInitialise) {
    clsCY27EE16 fresh;
    fresh.IFHandler(handler);
    handler->log.clear();
    fresh.SetFrequency(282480000);
    fresh.Refresh();
    EXPECT_TRUE(handler->log.empty());
    EXPECT_EQ(fresh.TakeFineTuning(), std::nullopt);
}

// The driver hands the remainder on, once, and touches no front-panel control.
TEST_F(Tuning, TheDriverLeavesTheRemainderToTheVFO) {
    PublicVars.RITSetting = 12345;
    const float strip = modWheelMouse::ctlArray[picSldScopeTuneIndex].Value;
    driver.SetFrequency(282481234);
    EXPECT_EQ(driver.TakeFineTuning(), (FineTuning{FineTuning::Kind::Remainder, 31}));
    EXPECT_EQ(driver.TakeFineTuning(), std::nullopt);
    EXPECT_EQ(PublicVars.RITSetting, 12345);
    EXPECT_EQ(modWheelMouse::ctlArray[picSldScopeTuneIndex].Value, strip);
    EXPECT_EQ(window.tuningShown, 0);
}

// The remainder is rounded twice, halves to even: the output to whole Hz, then a quarter of its
// distance above the 4 kHz grid to whole Hz of the LO.
TEST_F(Tuning, TheRemainderBelowTheStepBecomesTheLastThreeDigitsOfRITSetting) {
    struct Case {
        int32_t frequency;
        int32_t ritSetting;
    };
    for (const Case& c : {Case{282480000, 12000}, {282481234, 12031}, {282480005, 12000}, {282480020, 12000},
                          {282480060, 12002}, {282519980, 13000}, {282519990, 13000}}) {
        SCOPED_TRACE(c.frequency);
        PublicVars.RITSetting = 12345;
        handler->log.clear();
        Tune(c.frequency);
        EXPECT_EQ(PublicVars.RITSetting, c.ritSetting);
        EXPECT_EQ(modWheelMouse::ctlArray[picSldScopeTuneIndex].Value, float(c.ritSetting));
        EXPECT_EQ(handler->log, Sent({0xD2, 0x08, 0x33}, Divider(7)));
    }
}

TEST_F(Tuning, ARemainderFillsTheTuningStripAndTheBFOFromTheCentreOfTheHalf) {
    struct Case {
        const char* what;
        bool iqMode, hiSide;
        int32_t ritBefore;
        int32_t ritAfter, bfo;
    };
    // The offset from the tuned frequency's own position (the real span's middle, or the middle of
    // the half the LO side puts it in), turned over in a real IF below a high-side LO.
    const Case cases[] = {
        {"not I/Q", false, true, 12345, 12250, -250},
        {"I/Q, low-side LO: upper half", true, false, 36345, 36250, 250},
        {"I/Q, high-side LO: lower half", true, true, 12345, 12250, 250},
        {"low-side LO", false, false, 12345, 12250, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        display->iqMode = c.iqMode;
        display->scopeTunes = 0;
        PublicVars.IQMode = c.iqMode;
        PublicVars.HiSideLo = c.hiSide;
        PublicVars.RITSetting = c.ritBefore;
        window.tuningShown = 0;
        SoftwareOscillator::Tune({FineTuning::Kind::Remainder, 250});
        EXPECT_EQ(PublicVars.RITSetting, c.ritAfter);
        EXPECT_EQ(modWheelMouse::ctlArray[picSldScopeTuneIndex].Value, float(c.ritAfter));
        EXPECT_EQ(PublicVars.BFOOffset, c.bfo);
        EXPECT_EQ(window.tuningShown, 1);
        EXPECT_EQ(display->scopeTunes, 1);
    }
    PublicVars.IQMode = false;
}

// The fine tuning stays put from call to call with either oscillator side.
TEST_F(Tuning, RepeatedTuningKeepsRITSettingWithEitherLOSide) {
    for (const bool hiSide : {true, false}) {
        SCOPED_TRACE(hiSide);
        PublicVars.HiSideLo = hiSide;
        PublicVars.RITSetting = 12000;
        Tune(282481234);
        EXPECT_EQ(PublicVars.RITSetting, 12031);
        Tune(282481234);
        EXPECT_EQ(PublicVars.RITSetting, 12031);
    }
}

// The VFO hands the remainder to the software oscillator once the chip is set.
TEST_F(Tuning, TuningThroughTheVFOMovesTheFineTuning) {
    auto shared = std::shared_ptr<clsCY27EE16>(&driver, [](clsCY27EE16*) {});
    clsVFO vfo;
    vfo.OscType(shared);
    vfo.RxMaxFreq(30000000);
    vfo.TunedFrequency(282481234);
    EXPECT_EQ(handler->log, Sent({0xD2, 0x08, 0x33}, Divider(7)));
    EXPECT_EQ(PublicVars.RITSetting, 12031);
    EXPECT_EQ(modWheelMouse::ctlArray[picSldScopeTuneIndex].Value, 12031);
    EXPECT_EQ(window.tuningShown, 1);
    EXPECT_EQ(driver.TakeFineTuning(), std::nullopt);
}

// Without the display the fine tuning stops at the label, and the chip is still set.
TEST_F(Tuning, WithoutADisplayTheChipIsStillSet) {
    PublicVars.SpectrumAnalyser.reset();
    Tune(282481234);
    EXPECT_EQ(modWheelMouse::ctlArray[picSldScopeTuneIndex].Value, 12031);
    EXPECT_EQ(window.tuningShown, 0);
    EXPECT_EQ(handler->log, Sent({0xD2, 0x08, 0x33}, Divider(7)));
}

// The interface handler's waits may let a tuning event in: that request is sent once the current
// one is out, the latest of them if several came.
TEST_F(Tuning, ARequestMadeWhileTuningIsSentAfterTheCurrentOne) {
    int nested = 0;
    handler->whileUpdating = [&] {
        if (++nested == 1) {
            driver.SetFrequency(Output(60));
            driver.SetFrequency(Output(12510));
        }
    };
    driver.SetFrequency(282480000);
    EXPECT_EQ(nested, 2);
    EXPECT_EQ(handler->log, Concat(Sent({0xD2, 0x08, 0x33}, Divider(7)), Sent({0xD2, 0x6D, 0xFB}, Divider(2))));
    handler->log.clear();
    driver.Refresh();
    EXPECT_EQ(handler->log, Sent({0xD2, 0x6D, 0xFB}, Divider(2)));
}

// On the serial handler's lines: the capacitance at Initialise, then the six sequences of one
// tuning, each a frame of its own.
TEST(CY27EE16Serial, ATuningReachesTheBusAsSixFrames) {
    TemporarySettings settings;
    FakeClock clock{0, 1};
    FakeSerialLines lines;
    FakeUserDialogs dialogs;
    auto serial = std::make_shared<clsDDSSerialIF>();
    serial->WaitTime(0.000001);
    ASSERT_GT(serial->OpenPort(), 0);
    PublicVars.SpectrumAnalyser = std::make_shared<FakeDisplay>();
    clsCY27EE16 driver;
    driver.IFHandler(serial);
    lines.ClearChanges();
    EXPECT_EQ(driver.Initialise(), 0);
    driver.SetFrequency(282480000);
    const I2CBus bus = DecodeI2C(lines.Changes());
    using Frames = std::vector<std::vector<uint8_t>>;
    EXPECT_EQ(bus.frames, (Frames{{0xD2, 0x13, 0x00},
                                  {0xD2, 0x09, 0x20},
                                  {0xD2, 0x40, 0xD2, 0x08, 0x33},
                                  {0xD2, 0x0C, 0x07},
                                  {0xD2, 0x45, 0x8E, 0x47},
                                  {0xD2, 0x44, 0x02},
                                  {0xD2, 0x47, 0x80}}));
    EXPECT_EQ(bus.stops, 7);
    ResetPublicVarsForTest();
}
