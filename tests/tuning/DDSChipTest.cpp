// What every oscillator driver shares: clock, limits, tuning word, the common steps of
// SetFrequency and Initialise, settings and termination.

#include "RecordingDriver.h"

#include "app/App.h"
#include "hwif/clsDDSNullIF.h"
#include "platform/SettingsStore.h"
#include "platform/VBError.h"
#include "support/FakeUserDialogs.h"
#include "support/TemporarySettings.h"
#include "tuning/DDSInterface.h"
#include "tuning/clsAD9850.h"
#include "tuning/clsAD9851.h"
#include "tuning/clsVFO.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

DDSChipVariant Variant(std::function<void(DDSChipVariant&)> change) {
    DDSChipVariant variant = RecordingDriver::AD9850Like();
    change(variant);
    return variant;
}

}  // namespace

TEST(DDSChip, ClockIsKeptInTenthsOfHertzAndReadBackRoundedHalfUp) {
    RecordingDriver driver;
    EXPECT_DOUBLE_EQ(driver.TuningFactor(), 4.294967296);
    driver.ClkIn(100000000.5);
    EXPECT_EQ(driver.ClkIn(), 100000001.0);
    driver.ClkIn(100000000.4);
    EXPECT_EQ(driver.ClkIn(), 100000000.0);
    EXPECT_DOUBLE_EQ(driver.TuningFactor(), 4294967296.0 / 1000000004.0);
}

// MaxFreq stays below half the clock, so that every request it lets through has a word.
TEST(DDSChip, LimitsFollowTheClockAndTheRangeFormula) {
    struct Case {
        const char* what;
        DDSChipVariant variant;
        std::function<void(DDSChip&)> writes;
        double maxFreq, minFreq;
    };
    const auto floats = [](DDSChipVariant& v) { v.limits = DDSChipVariant::Limits::Float; };
    const auto ad9951 = [](DDSChipVariant& v) {
        v.clkIn = 360096000;
        v.clockWriteSetsBoth = v.minFreqNotNegative = true;
    };
    const Case cases[] = {
        {"construction at 100 MHz", RecordingDriver::AD9850Like(), [](DDSChip&) {}, 499999999, 0},
        {"a clock write after the base sets MaxFreq alone", RecordingDriver::AD9850Like(),
         [](DDSChip& d) {
             d.BaseFrequency(1000);
             d.ClkIn(180000000);
         },
         899999999, -499990000},
        {"scaling 4, base 0", RecordingDriver::AD9850Like(),
         [](DDSChip& d) {
             d.FreqScaling(4);
             d.ClkIn(100000000);
             d.BaseFrequency(0);
         },
         499999999, -2000000000},
        {"a formula result beyond 32 bits keeps the limit", RecordingDriver::AD9850Like(),
         [](DDSChip& d) {
             d.FreqScaling(8);
             d.BaseFrequency(0);
         },
         499999999, 0},
        {"float limits take the largest float below half the clock", Variant(floats),
         [](DDSChip& d) { d.ClkIn(180000000); }, 899999936, 0},
        {"without the cap, half the clock", Variant([&](DDSChipVariant& v) {
             floats(v);
             v.capBelowHalfClock = false;
         }),
         [](DDSChip&) {}, 500000000, 0},
        {"member writes are plain stores", RecordingDriver::AD9850Like(),
         [](DDSChip& d) {
             d.MaxFreq(600000000.5);
             d.MinFreq(-7);
         },
         600000000, -7},
        {"both limits from the clock, MinFreq at least 0", Variant(ad9951), [](DDSChip&) {}, 1800479999, 0},
        {"neither fits: both kept, MaxFreq then kept below half the new clock", Variant(ad9951),
         [](DDSChip& d) {
             d.FreqScaling(4);
             d.ClkIn(300000000);
         },
         1499999999, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDriver driver(c.variant);
        c.writes(driver);
        EXPECT_EQ(driver.MaxFreq(), c.maxFreq);
        EXPECT_EQ(driver.MinFreq(), c.minFreq);
    }
}

TEST(DDSChip, SetFrequencyClampsAndSendsTheWord) {
    struct Case {
        const char* what;
        DDSChipVariant variant;
        std::function<void(DDSChip&)> writes;
        int32_t request;
        int32_t result;
        int32_t word;
    };
    const auto floats = [](DDSChipVariant& v) { v.limits = DDSChipVariant::Limits::Float; };
    const Case cases[] = {
        {"7 MHz at 100 MHz", RecordingDriver::AD9850Like(), [](DDSChip&) {}, 70000000, 70000000, 300647711},
        {"above MaxFreq", RecordingDriver::AD9850Like(), [](DDSChip&) {}, 600000000, 499999999, 2147483644},
        {"a word that does not fit sends 2", RecordingDriver::AD9850Like(), [](DDSChip& d) { d.MaxFreq(600000000); },
         500000000, 500000000, 2},
        {"below MinFreq when only MaxFreq clamps", RecordingDriver::AD9850Like(), [](DDSChip& d) { d.MinFreq(100); },
         0, 0, 0},
        {"below MinFreq when both clamp", Variant([](DDSChipVariant& v) { v.clamp = DDSChipVariant::Clamp::ToBoth; }),
         [](DDSChip& d) { d.MinFreq(100); }, 0, 100, 429},
        {"a float MaxFreq", Variant(floats), [](DDSChip& d) { d.ClkIn(180000000); }, 900000000, 899999936,
         2147483495},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDriver driver(c.variant);
        c.writes(driver);
        driver.Initialise();
        EXPECT_EQ(driver.SetFrequency(c.request), c.result);
        EXPECT_EQ(driver.CurrentTuningWord(), c.word);
        EXPECT_EQ(driver.sent, std::vector<int32_t>{c.word});
    }
}

// A clock that is not positive is told once for each clock written, in a notice that does not
// wait (a box that waited stopped the load behind it), and nothing is sent. A clock of 0 raises
// at its write and leaves the factor 0, so its requests are refused the same way rather than
// sending the word 2 while the display shows the tuned frequency.
TEST(DDSChip, AClockThatIsNotPositiveSendsNothing) {
    FakeUserDialogs dialogs;
    RecordingDriver driver;
    driver.Initialise();
    driver.ClkIn(-100000000);
    EXPECT_EQ(driver.MaxFreq(), -500000000);
    EXPECT_EQ(driver.SetFrequency(70000000), -500000000);
    EXPECT_EQ(driver.SetFrequency(70000000), -500000000);
    EXPECT_THROW(driver.ClkIn(0), DivisionByZeroError);
    EXPECT_EQ(driver.ClkIn(), 0);
    EXPECT_EQ(driver.MaxFreq(), 0);
    EXPECT_EQ(driver.TuningFactor(), 0);
    EXPECT_EQ(driver.SetFrequency(-5), -5);  // MaxFreq 0 lets it through
    EXPECT_EQ(driver.SetFrequency(-5), -5);

    EXPECT_TRUE(driver.sent.empty());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[0].prompt.startsWith("The oscillator chip's clock is -100000000 Hz, so the receiver is "
                                                   "not tuned.\nEnter the chip's clock in Hz as \"DDS Clock\""));
    EXPECT_TRUE(dialogs.shown[1].prompt.startsWith("The oscillator chip's clock is 0 Hz"));
    EXPECT_FALSE(dialogs.shown[1].waited);
    EXPECT_EQ(dialogs.shown[1].title, App::Title());
}

TEST(DDSChip, UninitialisedAndReenteredRequestsSendNothing) {
    RecordingDriver driver;
    EXPECT_EQ(driver.SetFrequency(70000000), std::nullopt);
    EXPECT_TRUE(driver.sent.empty());

    driver.Initialise();
    std::optional<int32_t> inner;
    driver.whileSending = [&] {
        driver.whileSending = nullptr;
        inner = driver.SetFrequency(600000000);
    };
    EXPECT_EQ(driver.SetFrequency(70000000), 70000000);
    EXPECT_EQ(inner, 600000000);  // unclamped
    EXPECT_EQ(driver.sent, std::vector<int32_t>{300647711});


    int reentered = -1;
    driver.whileInitialising = [&] { reentered = driver.Initialise(); };
    EXPECT_EQ(driver.Initialise(), 0);
    EXPECT_EQ(reentered, 0);
    EXPECT_EQ(driver.initialisedDevice, 2);  // the first Initialise and this one, not the inner
}

// A driver that keeps late requests sends the latest of them once the current one is out; one
// left by a failed call is not sent after a later request.
TEST(DDSChip, ALateRequestIsSentAfterTheCurrentOneWhenTheDriverKeepsIt) {
    RecordingDriver driver(Variant([](DDSChipVariant& v) { v.sendsLateRequest = true; }));
    driver.Initialise();
    driver.whileSending = [&] {
        driver.whileSending = nullptr;
        EXPECT_EQ(driver.SetFrequency(10000000), 10000000);
        EXPECT_EQ(driver.SetFrequency(20000000), 20000000);
    };
    EXPECT_EQ(driver.SetFrequency(70000000), 20000000);
    EXPECT_EQ(driver.sent, (std::vector<int32_t>{300647711, 85899346}));

    driver.sent.clear();
    driver.whileSending = [&] {
        driver.whileSending = nullptr;
        driver.SetFrequency(20000000);
        throw MissingMemberError("SendSeqLSB");
    };
    EXPECT_THROW(driver.SetFrequency(10000000), MissingMemberError);
    EXPECT_EQ(driver.SetFrequency(70000000), 70000000);
    EXPECT_EQ(driver.sent, std::vector<int32_t>{300647711});
}

// A failing send or device set-up releases its busy flag: the next call goes through.
TEST(DDSChip, AFailedCallBlocksNoLaterOne) {
    RecordingDriver driver;
    driver.whileInitialising = [] { throw MissingMemberError("sData"); };
    EXPECT_THROW(driver.Initialise(), MissingMemberError);
    EXPECT_FALSE(driver.Initialised());
    driver.whileInitialising = nullptr;
    driver.Initialise();
    EXPECT_TRUE(driver.Initialised());

    driver.whileSending = [] { throw MissingMemberError("SendSeqLSB"); };
    EXPECT_THROW(driver.SetFrequency(70000000), MissingMemberError);
    driver.whileSending = nullptr;
    EXPECT_EQ(driver.SetFrequency(70000000), 70000000);
    EXPECT_EQ(driver.sent, std::vector<int32_t>{300647711});
}

TEST(DDSChip, TheClockSavedAsCLKInIsRestoredAsClkIn) {
    TemporarySettings settings;
    clsAD9850 saving;
    saving.RxName("RXModel.Test");
    saving.ClkIn(180000000);
    saving.BaseFrequency(-3);
    saving.AutoRefresh(true);
    saving.SaveSettings();
    FlushSettings();
    EXPECT_EQ(settings.FileLines(),
              QStringList({"[RXModel.Test]", "CLKIn=180000000", "BaseFrequency=-3", "AutoRefresh=True",
                           "DDSClock=180000000"}));
    ResetSettingsForTest();  // a new run reads the file

    clsAD9851 restoring;
    restoring.IFHandler(std::make_shared<clsDDSNullIF>());
    restoring.RxName("RXModel.Test");
    restoring.Initialise();
    EXPECT_EQ(restoring.ClkIn(), 180000000);
    EXPECT_EQ(restoring.BaseFrequency(), -3);
    EXPECT_TRUE(restoring.AutoRefresh());
    EXPECT_EQ(restoring.MaxFreq(), 899999936);  // the range formula, as the base came last
    EXPECT_EQ(restoring.MinFreq(), -900000000);

    SaveSetting("RXModel.Other", "clkin", "150000000");  // any spelling of the key is found
    restoring.RxName("RXModel.Other");
    restoring.Initialise();
    EXPECT_EQ(restoring.ClkIn(), 150000000);
}

// A driver that reads none of its keys starts on the clock set-up gives it (the model's
// "DDSClock") and keeps the clock it ends on there; the "CLKIn" follows it, unless it was the
// user's own, differing from the clock started on, which stays as written.
TEST(DDSChip, ADriverThatReadsNoKeysKeepsItsClockAsTheModelsDDSClock) {
    struct Case {
        const char* storedClkIn;  // "" for none
        const char* savedClkIn;
    };
    for (const Case& c : {Case{"", "125000000"}, Case{"100000000", "125000000"}, Case{"5", "5"}}) {
        SCOPED_TRACE(c.storedClkIn);
        TemporarySettings settings;
        if (*c.storedClkIn != 0) SaveSetting("RXModel.Test", "CLKIn", c.storedClkIn);
        clsAD9850 driver;
        driver.IFHandler(std::make_shared<clsDDSNullIF>());
        driver.RxName("RXModel.Test");
        driver.ClkIn(100000000);
        driver.Initialise();
        driver.ClkIn(125000000);  // set in the configuration, or calibrated
        driver.SaveSettings();
        EXPECT_EQ(GetSetting("RXModel.Test", "DDSClock"), "125000000");
        EXPECT_EQ(GetSetting("RXModel.Test", "CLKIn"), c.savedClkIn);
    }
}

TEST(DDSChip, ReleaseSavesOnlyAnInitialisedDriverAndLetsItsReferencesGo) {
    TemporarySettings settings;
    for (const bool initialise : {false, true}) {
        RecordingDriver driver;
        clsVFO vfo;
        driver.RxName(initialise ? "Initialised" : "Fresh");
        driver.Parent(&vfo);
        driver.IFHandler(std::make_shared<DDSInterface>());
        if (initialise) driver.Initialise();
        driver.Release();
        EXPECT_EQ(driver.IFHandler(), nullptr);
        EXPECT_EQ(driver.Parent(), nullptr);
        EXPECT_EQ(GetSetting(driver.RxName(), "CLKIn"), initialise ? "100000000" : "");
    }
}
