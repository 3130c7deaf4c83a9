// The VFO: tuned frequency, oscillator frequency, steps, hardware reset and settings, against a
// driver, handler and reset timer that write what they are asked into one log.

#include "app/OneShotTimer.h"
#include "app/PublicVars.h"
#include "app/SetupRXState.h"
#include "platform/SettingsStore.h"
#include "platform/VBError.h"
#include "support/TemporarySettings.h"
#include "tuning/DDSChip.h"
#include "tuning/DDSInterface.h"
#include "tuning/clsSoftDDS.h"
#include "tuning/clsVFO.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A driver as the VFO sees it: a range, a scaling, the requests it gets.
class LoggingDriver final : public DDSChip {
public:
    // The log is held by reference, so it must outlive the driver. The fixture and the case loops
    // declare the log first for that reason.
    explicit LoggingDriver(Log& log) : log_(log) {}
    double MaxFreq() const override { return maxFreq; }
    double MinFreq() const override { return minFreq; }
    void FreqScaling(double value) override { scaling = value; }
    std::shared_ptr<DDSInterface> IFHandler() const override { return handler; }
    int32_t Initialise() override {
        log_.push_back("Initialise");
        return 0;
    }
    // The request comes back unchanged as the frequency set, so a limit seen in a result was
    // applied by the VFO and not by this driver.
    std::optional<int32_t> SetFrequency(int32_t FrequencyToSet) override {
        log_.push_back("SetFrequency " + std::to_string(FrequencyToSet));
        // Runs after the request is logged and before the return, so the VFO is still in the
        // middle of its write. A throw from here leaves the log entry but gives the VFO no
        // frequency.
        if (whileSetting) whileSetting();
        return FrequencyToSet;
    }

    // The default range is the whole of int32_t, so the driver's limits play no part until a test
    // narrows them.
    double maxFreq = 2147483647;
    double minFreq = -2147483648.0;
    double scaling = 1;
    std::shared_ptr<DDSInterface> handler;
    std::function<void()> whileSetting;  // a message handler let in, or a failing statement

private:
    Log& log_;
};

// Shares the log with the driver and the timer, so one comparison checks the order of calls across
// all three objects.
class LoggingHandler final : public DDSInterface {
public:
    explicit LoggingHandler(Log& log) : log_(log) {}
    int32_t ResetDevice() override {
        log_.push_back("ResetDevice");
        return 0;
    }

private:
    Log& log_;
};

// Holds an interval and a state but runs no clock, so a countdown never ends by itself. Each write
// is logged, even one that changes nothing, which is why switching off an idle timer still shows
// as "Disabled".
class LoggingTimer final : public OneShotTimer {
public:
    explicit LoggingTimer(Log& log) : log_(log) {}
    int32_t Interval() const override { return interval_; }
    void Interval(int32_t ms) override {
        interval_ = ms;
        log_.push_back("Interval " + std::to_string(ms));
    }
    bool Enabled() const override { return enabled_; }
    void Enabled(bool value) override {
        enabled_ = value;
        log_.push_back(value ? "Enabled" : "Disabled");
    }

private:
    Log& log_;
    int32_t interval_ = 0;
    bool enabled_ = false;
};

class VFOTest : public ::testing::Test {
protected:
    // Wires the VFO to all three recorders. None of these writes leaves a log entry, so a test may
    // compare the whole log from its first tuning on.
    void SetUp() override {
        driver->handler = std::make_shared<LoggingHandler>(log);
        vfo.OscType(driver);
        vfo.RXResetTimer(&timer);
        vfo.RxMaxFreq(30000000);  // 30 MHz
    }
    // Both values are globals that outlive the fixture. A resolution left behind would cut down
    // the frequencies read in later tests.
    void TearDown() override {
        modSetupRX::TuneResolution = 0;
        PublicVars.RunningInIDE = false;
    }

    // Members are destroyed in reverse order: the VFO, which is given the timer's plain address,
    // goes first, and the log the others refer to goes last.
    Log log;
    std::shared_ptr<LoggingDriver> driver = std::make_shared<LoggingDriver>(log);
    LoggingTimer timer{log};
    clsVFO vfo;
};

}  // namespace

// Tuned and oscillator frequencies are in tenths of a hertz, while limits, IF and calibration
// offset are written in hertz. The VFO clamps the tuned frequency, works out the oscillator
// frequency, and where the driver's range cuts that, works the tuned frequency back from it.
TEST_F(VFOTest, TuningKeepsTheTunedFrequencyInsideTheLimitsAndTheDriversRange) {
    struct Case {
        const char* what;
        std::function<void(clsVFO&, LoggingDriver&)> setUp;
        int32_t write;
        int32_t tuned;
        int32_t oscOut;
    };
    const Case cases[] = {
        {"the magnitude", [](clsVFO&, LoggingDriver&) {}, -70000000, 70000000, 70000000},
        {"receiver limits",
         [](clsVFO& v, LoggingDriver&) {
             // 30000000 Hz is held as 300000000 tenths, so the request for 400000000 stops there.
             v.RXMinFreq(10000);
             v.RxMaxFreq(30000000);
         },
         400000000, 300000000, 300000000},
        {"crossed limits: the lower wins",
         [](clsVFO& v, LoggingDriver&) {
             // The limits become 200000000 and 100000000 tenths. The request of 150000000 breaks
             // both and ends at the lower limit, as if that were applied last.
             v.RXMinFreq(20000000);
             v.RxMaxFreq(10000000);
         },
         150000000, 200000000, 200000000},
        {"high side, ratio 4, IF 12 kHz",
         [](clsVFO& v, LoggingDriver&) {
             // On the high side the IF is added before the ratio: (70640000 + 120000) * 4 =
             // 283040000.
             v.OscMultiplier(4);
             v.IFFrequency(12000);
         },
         70640000, 70640000, 283040000},
        {"low side, ratio 1, IF 45 MHz",
         [](clsVFO& v, LoggingDriver&) {
             // On the low side the oscillator is the distance between the two: 450000000 -
             // 100000000 = 350000000, a positive value although the tuned frequency lies below the
             // IF.
             v.HiSideLo(false);
             v.IFFrequency(45000000);
         },
         100000000, 100000000, 350000000},
        {"ratio 8 / 2 and a calibration offset",
         [](clsVFO& v, LoggingDriver&) {
             // The ratio is 8 / 2 = 4, and the offset of 50 Hz, 500 tenths, is added before it:
             // (70640000 + 500) * 4 = 282562000.
             v.OscMultiplier(8);
             v.PLLMultiplier(2);
             v.CalibOffset(50);
         },
         70640000, 70640000, 282562000},
        {"the driver's MaxFreq",
         [](clsVFO& v, LoggingDriver& d) {
             // The request would need (150000000 + 120000) * 4 = 600480000, above the driver's
             // limit. Worked back from that limit, the tuned frequency is 500000000 / 4 - 120000 =
             // 124880000.
             d.maxFreq = 500000000;
             v.OscMultiplier(4);
             v.IFFrequency(12000);
         },
         150000000, 124880000, 500000000},
        {"the driver's MinFreq",
         [](clsVFO&, LoggingDriver& d) { d.minFreq = 100000000; }, 50000000, 100000000, 100000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log caseLog;
        auto caseDriver = std::make_shared<LoggingDriver>(caseLog);
        clsVFO tuned;
        tuned.OscType(caseDriver);
        tuned.RxMaxFreq(30000000);
        // Must follow OscType: writing OscMultiplier passes the scaling to the driver and raises
        // NoObjectError when there is none.
        c.setUp(tuned, *caseDriver);
        tuned.TunedFrequency(c.write);
        EXPECT_EQ(tuned.TunedFrequency(), c.tuned);
        EXPECT_EQ(tuned.OscOut(), c.oscOut);
        EXPECT_EQ(caseLog.back(), "SetFrequency " + std::to_string(c.oscOut));
        // The cast keeps the ratio from being an integer division. Cases that write no multiplier
        // expect 1 / 1.
        EXPECT_EQ(caseDriver->scaling, tuned.OscMultiplier() / double(tuned.PLLMultiplier()));
    }
}

// The resolution is in hertz and the frequency in tenths, so a resolution of 10 cuts to multiples
// of 100: 70551234 reads as 70551200. The cut is downwards, not to the nearest, so 9999 at 1000 Hz
// reads as 0.
TEST_F(VFOTest, ReadingsAreCutDownToTheTuningResolutionAndTheHeldValueStays) {
    struct Case {
        int32_t resolution;
        int32_t write;
        int32_t read;
        const char* formatted;
    };
    for (const Case c : {Case{0, 70641234, 70641234, "070641234"}, Case{10, 70551234, 70551200, "070551200"},
                         Case{1000, 70641234, 70640000, "070640000"}, Case{1000, 9999, 0, "000000000"}}) {
        SCOPED_TRACE(c.write);
        modSetupRX::TuneResolution = c.resolution;
        vfo.TunedFrequency(c.write);
        EXPECT_EQ(vfo.TunedFrequency(), c.read);
        // With no IF and a ratio of 1 the oscillator equals the tuned frequency, and its reading
        // is cut down in the same way.
        EXPECT_EQ(vfo.OscOut(), c.read);
        EXPECT_EQ(vfo.FormattedTunedFreq(), c.formatted);
        EXPECT_EQ(log.back(), "SetFrequency " + std::to_string(c.write));  // the driver gets it whole
    }
    modSetupRX::TuneResolution = 0;
    // With the resolution back at 0 the last write reads in full, so the cut was made in the
    // reading and not in the held value.
    EXPECT_EQ(vfo.TunedFrequency(), 9999);
}

// The grid is cut down to a power of ten, so 25000 becomes 10000. Writing the step keeps the step
// whole and derives the grid from it, and the lock makes later writes of either one have no
// effect.
TEST_F(VFOTest, StepAndGrid) {
    vfo.TuneStepLSD(25000);
    EXPECT_EQ(vfo.TuneStepLSD(), 10000);
    vfo.TuneStep(25000);
    EXPECT_EQ(vfo.TuneStep(), 25000);
    EXPECT_EQ(vfo.TuneStepLSD(), 10000);
    vfo.TuneStep(100);
    vfo.TuneStepLock(true);
    vfo.TuneStep(500);
    vfo.TuneStepLSD(50);
    EXPECT_EQ(vfo.TuneStep(), 100);
    EXPECT_EQ(vfo.TuneStepLSD(), 100);
}

// A step first snaps the tuned frequency to the grid; a grid of 0 does not snap.
TEST_F(VFOTest, StepsLandOnTheGrid) {
    // Steps and grids are in tenths of a hertz, like the tuned frequency. Snapping goes to the
    // nearest grid point: 70641234 on a grid of 100 becomes 70641200, and 70641500 on a grid of
    // 1000 becomes 70642000 before the step is added.
    struct Case {
        const char* what;
        double grid, step;
        int32_t from;
        std::function<double(clsVFO&)> call;
        double result;
    };
    const Case cases[] = {
        {"up by the step", 100, 100, 70641234, [](clsVFO& v) { return v.Inc_Freq(); }, 70641300},
        {"down by the step", 100, 100, 70641234,
         [](clsVFO& v) {
             // A decrement of 0 stands for the VFO's own step: 70641200 - 100 = 70641100.
             double zero = 0;
             return v.Dec_Freq(&zero);
         },
         70641100},
        {"up from free tuning", 1000, 1000, 70641500, [](clsVFO& v) { return v.Inc_Freq(); }, 70643000},
        {"up by an increment", 100, 100, 70641234,
         [](clsVFO& v) {
             // A given increment replaces the step but not the snap: 70641200 + 250 = 70641450,
             // which is itself off the grid.
             double increment = 250;
             return v.Inc_Freq(&increment);
         },
         70641450},
        {"down by a decrement, overwritten with the step taken", 100, 100, 70641234,
         [](clsVFO& v) {
             double decrement = 300;
             const double result = v.Dec_Freq(&decrement);
             // The argument is also an output: the caller's 300 comes back as the signed change,
             // -300.
             EXPECT_EQ(decrement, -300);
             return result;
         },
         70640900},
        {"grid 0", 0, 100, 70641234, [](clsVFO& v) { return v.Inc_Freq(); }, 70641334},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vfo.TuneStep(c.step);
        // Must follow the TuneStep write, which sets the grid itself and would replace the grid of
        // 0 with 100.
        vfo.TuneStepLSD(c.grid);
        vfo.TunedFrequency(c.from);
        EXPECT_EQ(c.call(vfo), c.result);
        EXPECT_EQ(vfo.TunedFrequency(), c.result);
    }
}

// A tuning and a step asked for while the driver sets the frequency are made after it, in turn.
TEST_F(VFOTest, AStepHoldsAutoUpdateOffAndAReenteredCallIsMadeAfterIt) {
    vfo.TuneStep(100);
    vfo.AutoUpdate(true);
    vfo.TunedFrequency(70000000);
    std::vector<bool> autoUpdate;
    double innerStep = -1;
    driver->whileSetting = [&] {
        autoUpdate.push_back(vfo.AutoUpdate());
        // The two deferred calls come through here as well. Without this return each would ask for
        // another pair and the queue would not run dry.
        if (autoUpdate.size() > 1) return;
        vfo.TunedFrequency(60000000);
        innerStep = vfo.Inc_Freq();
        // The new frequency is already held when the driver is called, and the tuning to 60000000
        // just asked for does not show yet.
        EXPECT_EQ(vfo.TunedFrequency(), 70000100);
    };
    // The tuning and then the step are made once the step written has returned; the tuning
    // writes as any tuning does.
    EXPECT_EQ(vfo.Inc_Freq(), 70000100);
    // One entry for each write: the outer step, the deferred tuning and the deferred step.
    // AutoUpdate is off only during the steps and is back on between them.
    EXPECT_EQ(autoUpdate, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(vfo.AutoUpdate());
    // A deferred step returns 0, since nothing has moved yet. The outer call returns the result of
    // its own step, 70000100, although the VFO ends at 60000100.
    EXPECT_EQ(innerStep, 0);
    EXPECT_EQ(vfo.TunedFrequency(), 60000100);
}

// Steps asked for while one is written add up, each made in turn after it.
TEST_F(VFOTest, StepsAskedWhileOneIsWrittenAddUp) {
    struct Case {
        const char* what;
        std::function<void()> inner;
        int32_t result;
    };
    const Case cases[] = {
        {"two up", [&] { vfo.Inc_Freq(); vfo.Inc_Freq(); }, 70000300},
        {"up then down", [&] { vfo.Inc_Freq(); vfo.Dec_Freq(); }, 70000100},
        {"down by 500 then up by 200", [&] {
             double down = 500, up = 200;
             vfo.Dec_Freq(&down);
             vfo.Inc_Freq(&up);
         }, 69999800},
    };
    vfo.TuneStep(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hook of the previous case refers to that pass's own counter, which is gone by now,
        // so it has to be removed before the VFO is tuned again.
        driver->whileSetting = nullptr;
        vfo.TunedFrequency(70000000);
        int writes = 0;
        driver->whileSetting = [&] {
            if (++writes == 1) c.inner();
        };
        vfo.Inc_Freq();
        EXPECT_EQ(vfo.TunedFrequency(), c.result);
    }
}

TEST_F(VFOTest, ATuningChangeRestartsTheCountdownOrResetsTheReceiverFirst) {
    vfo.TunedFrequency(70000000);
    // Without a pending reset the timer is stopped, given its interval and started, all before the
    // driver gets the frequency. 5000 is the interval used when no RxResetTimeOut was written.
    EXPECT_EQ(log, Log({"Disabled", "Interval 5000", "Enabled", "SetFrequency 70000000"}));

    log.clear();
    vfo.RxResetTimeOut(10000);
    vfo.DoRxReset(true);
    vfo.TunedFrequency(70001000);
    // With a reset pending, the interface device is reset and then the driver initialised, before
    // the new frequency is sent. The other order would lose the set-up or the tuning to the reset.
    EXPECT_EQ(log, Log({"ResetDevice", "Initialise", "Interval 10000", "Enabled", "SetFrequency 70001000"}));
    // The request is used up by one tuning, so the next one only restarts the countdown.
    EXPECT_FALSE(vfo.DoRxReset());
}

// Every tuning statement is skipped on failure, in development mode too: a driver without
// SetFrequency (or a handler without its frame) must leave the receiver tunable.
TEST_F(VFOTest, FailingStatementsAreSkippedInDevelopmentModeToo) {
    PublicVars.RunningInIDE = true;
    driver->whileSetting = [] { throw MissingMemberError("SetFrequency"); };
    // Driver call, handler and timer now all fail, and the pending reset makes the tuning reach
    // for the handler.
    driver->handler = nullptr;
    vfo.RXResetTimer(nullptr);
    vfo.DoRxReset(true);
    vfo.TuneStep(1000);
    vfo.TunedFrequency(70000000);
    EXPECT_EQ(vfo.TunedFrequency(), 70000000);
    // The step builds on the held frequency, which is kept although the driver never accepted it.
    EXPECT_EQ(vfo.Inc_Freq(), 70001000);

    clsVFO withoutDriver;
    withoutDriver.RxMaxFreq(30000000);
    withoutDriver.TunedFrequency(70000000);
    EXPECT_EQ(withoutDriver.TunedFrequency(), 70000000);
    EXPECT_THROW(withoutDriver.OscMultiplier(4), NoObjectError);  // not a tuning statement
}

TEST_F(VFOTest, SettingsRoundTripAndARestoreNeitherClampsNorRefreshes) {
    TemporarySettings settings;
    vfo.Name("RXModel.Test");
    vfo.IFFrequency(12000);
    vfo.CalibOffset(50);
    vfo.OscMultiplier(4);
    vfo.TuneStep(100);
    vfo.DDSInterfaceType(3);
    vfo.TunedFrequency(70640000);
    vfo.SaveSettings();
    FlushSettings();
    // The file holds the IF and the calibration offset in hertz but the tuned frequency in tenths.
    EXPECT_EQ(settings.FileLines(),
              QStringList({"[RXModel.Test]", "IFFrequency=12000", "HiSideLo=True", "AutoUpdate=False",
                           "TunedFrequency=70640000", "TuneStep=100", "OscMultiplier=4", "PLLMultiplier=1",
                           "CalibOffset=50", "DDSInterfaceType=3", "CanDoRxHWReset=False"}));

    SaveSetting("RXModel.Test", "TunedFrequency", "400000000");  // above the upper limit
    SaveSetting("RXModel.Test", "OscMultiplier", "2");
    SaveSetting("RXModel.Test", "TuneStep", "500");
    FlushSettings();
    ResetSettingsForTest();  // a new run reads the file
    log.clear();
    // A value no ratio here would give, so that a scaling written by attaching the driver or by
    // the restore would show.
    driver->scaling = 0;
    clsVFO restored;
    restored.OscType(driver);
    restored.Name("RXModel.Test");
    restored.RestoreSettings();
    EXPECT_EQ(restored.IFFrequency(), 12000);
    EXPECT_EQ(restored.CalibOffset(), 50);
    EXPECT_EQ(restored.TunedFrequency(), 400000000);
    EXPECT_EQ(restored.OscMultiplier(), 2);
    EXPECT_EQ(restored.TuneStep(), 500);
    // The restored step of 500 does not derive a grid as a TuneStep write would, so steps do not
    // snap until one is set.
    EXPECT_EQ(restored.TuneStepLSD(), 0);
    EXPECT_EQ(restored.DDSInterfaceType(), 3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(driver->scaling, 0);
}

TEST_F(VFOTest, ReleaseSavesAndLetsTheDriverAndTimerGo) {
    TemporarySettings settings;
    // Without a name there is no section to save to, and Release must leave the file empty.
    clsVFO unnamed;
    unnamed.Release();
    FlushSettings();
    EXPECT_TRUE(settings.FileLines().isEmpty());

    vfo.Name("RXModel.Test");
    vfo.CalibOffset(-20);
    vfo.Release();
    EXPECT_EQ(vfo.OscType(), nullptr);
    EXPECT_EQ(vfo.RXResetTimer(), nullptr);
    EXPECT_EQ(GetSetting("RXModel.Test", "CalibOffset"), "-20");
}

TEST(clsVFO, OffsetsAndLimitsAreHeldInTenthsOfHertz) {
    clsVFO vfo;
    vfo.RXMinFreq(12345);
    vfo.RxMaxFreq(-3);
    vfo.IFFrequency(-455000);
    EXPECT_EQ(vfo.RXMinFreq(), 12345);
    EXPECT_EQ(vfo.RxMaxFreq(), -3);
    EXPECT_EQ(vfo.IFFrequency(), -455000);
    // 300000000 Hz would be 3000000000 tenths, beyond the int32_t maximum of 2147483647. The write
    // raises before it stores, so the earlier limit stays.
    EXPECT_THROW(vfo.RxMaxFreq(300000000), OverflowError);
    EXPECT_EQ(vfo.RxMaxFreq(), -3);
}

TEST(clsVFO, TheSharedVFOIsReachedAsItsOwnClass) {
    // These tests have no fixture to clean up after them, so the shared variables are cleared both
    // before and after.
    ResetPublicVarsForTest();
    EXPECT_THROW(SharedVFO(), NoObjectError);
    auto vfo = std::make_shared<clsVFO>();
    PublicVars.VFO = vfo;
    EXPECT_EQ(&SharedVFO(), vfo.get());
    ResetPublicVarsForTest();
}

TEST(clsVFO, OscBaseFrequencyReadsTheDriverOrRaises) {
    clsVFO vfo;
    // Unlike tuning, this reading does not skip a missing driver but raises, so callers need
    // OscType set first.
    EXPECT_THROW(vfo.OscBaseFrequency(), NoObjectError);
    vfo.OscType(std::make_shared<clsSoftDDS>());
    EXPECT_EQ(vfo.OscBaseFrequency(), 28304000);
}
