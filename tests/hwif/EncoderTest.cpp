// The shaft encoder below the main window: the 10 ms tick with the US232C pin samples of a
// recording adapter, tuning a real VFO and AD9850, and the automatic rate timed by a fake clock.

#include "app/ControlNames.h"
#include "app/Profiler.h"
#include "app/PublicVars.h"
#include "hwif/MouseOverS.h"
#include "hwif/clsDDSSerialIF.h"
#include "hwif/clsFTDIUS232C.h"
#include "hwif/modEncoder.h"
#include "support/FakeClock.h"
#include "support/FakeFtdi.h"
#include "support/FakeUserDialogs.h"
#include "support/FakeMainWindow.h"
#include "support/FakeSerialLines.h"
#include "support/TemporarySettings.h"
#include "tuning/clsAD9850.h"
#include "tuning/clsVFO.h"
#include "tuning/modSetupRX.h"

#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

namespace {

using Samples = std::vector<uint8_t>;
constexpr int32_t Tuned = 70000000;

// An AD9850 on the US232C as receiver set-up leaves them, the encoder enabled, the VFO at 7 MHz
// with a step of 1000 dHz.
class Encoder : public ::testing::Test {
protected:
    Encoder() {
        ResetPublicVarsForTest();
        modEncoder::ResetForTest();
        MouseOverS::ResetForTest();
        modSetupRX::ResetForTest();
        previousWindow_ = SetMainWindow(&window);
        fake->attached = {"US232C"};
        PublicVars.FTDIUS232C = std::make_shared<clsFTDIUS232C>(fake);
        PublicVars.FTDIUS232C->Name(modEncoder::US232CHandlerName);
        driver->IFHandler(PublicVars.FTDIUS232C);
        PublicVars.FTDIUS232C->Initialise();
        driver->Initialise();  // its first frame opens the adapter
        PublicVars.VFO = std::make_shared<clsVFO>();
        vfo().OscType(driver);
        vfo().RxMaxFreq(30000000);
        vfo().RXMinFreq(10000);
        vfo().TuneStep(1000);
        vfo().TunedFrequency(Tuned);
        PublicVars.EnableShaftEncoder = true;
    }
    ~Encoder() override {
        SetMainWindow(previousWindow_);
        modEncoder::ResetForTest();
        MouseOverS::ResetForTest();
        modSetupRX::ResetForTest();
        ResetPublicVarsForTest();
    }

    static clsVFO& vfo() { return SharedVFO(); }

    TemporarySettings settings;
    FakeUserDialogs dialogs;  // an adapter that does not open is reported
    FakeMainWindow window;
    std::shared_ptr<FakeFtdi> fake = std::make_shared<FakeFtdi>();
    std::shared_ptr<clsAD9850> driver = std::make_shared<clsAD9850>();

private:
    MainWindowService* previousWindow_;
};

}  // namespace

// Pin bit 3 is phase bit 0 and pin bit 5 phase bit 1; each read's counts become one request, of
// which a tick applies a tenth of the step, once.
TEST_F(Encoder, US232CSamplesCountStepsAndATickTunesATenthOfTheStepOnce) {
    struct Case {
        const char* name;
        Samples samples;
        int32_t up, down;
        int32_t tunedAfterTick;
    };
    const std::vector<Case> cases = {
        {"four up", {0x00, 0x20, 0x28, 0x08, 0x00}, 4, 0, Tuned + 100},
        {"four down", {0x00, 0x08, 0x28, 0x20, 0x00}, 0, 4, Tuned - 100},
        // Both pins at once: no count, yet 0x28 is the state the next sample leaves (3 to 1 is up;
        // 0 to 1 would be down).
        {"both pins changed", {0x00, 0x28}, 0, 0, Tuned},
        {"from the state both pins left", {0x00, 0x28, 0x08}, 1, 0, Tuned + 100},
        {"repeated samples", {0x20, 0x20, 0x20, 0x28, 0x28, 0x28, 0x28}, 2, 0, Tuned + 100},
        {"other pins", {0x01, 0x21, 0x29, 0xFF}, 2, 0, Tuned + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modEncoder::ResetForTest();
        window.captions.clear();
        vfo().TunedFrequency(Tuned);
        fake->input.assign(c.samples.begin(), c.samples.end());

        modEncoder::ReadEncoder();
        EXPECT_TRUE(fake->input.empty());
        EXPECT_EQ(PublicVars.ShaftUp, c.up);
        EXPECT_EQ(PublicVars.ShaftDown, c.down);
        const int32_t count = c.up - c.down;
        EXPECT_EQ(modEncoder::EncoderCount, count);
        if (count != 0) EXPECT_EQ(window.captions[ControlNames::Label15], QString::number(count));
        else EXPECT_FALSE(window.captions.count(ControlNames::Label15));

        modEncoder::EncoderTimerProc();  // nothing more queued: applies what the read found
        EXPECT_EQ(vfo().TunedFrequency(), c.tunedAfterTick);
        EXPECT_EQ(PublicVars.ShaftUp, 0);
        EXPECT_EQ(PublicVars.ShaftDown, 0);
    }
}

// The count runs on across reads; each read requests its own change only.
TEST_F(Encoder, EachReadRequestsTheChangeSinceThePreviousRead) {
    fake->input = {0x20, 0x28};
    modEncoder::EncoderTimerProc();
    EXPECT_EQ(vfo().TunedFrequency(), Tuned + 100);
    fake->input = {0x20, 0x00, 0x08};
    modEncoder::ReadEncoder();
    EXPECT_EQ(PublicVars.ShaftUp, 0);
    EXPECT_EQ(PublicVars.ShaftDown, 3);
    EXPECT_EQ(modEncoder::EncoderCount, -1);
    EXPECT_EQ(window.captions[ControlNames::Label15], "-1");
}

// More than the buffer holds is read in parts, every sample decoded; only what was queued at the
// query is read, however fast samples arrive.
TEST_F(Encoder, MoreQueuedThanTheBufferHoldsIsReadInParts) {
    for (int i = 0; i < 70000 / 4; ++i) fake->input.insert(fake->input.end(), {0x20, 0x28, 0x08, 0x00});
    fake->calls.clear();
    modEncoder::ReadEncoder();
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"Read 1 65537", "Read 1 4463"}));
    EXPECT_EQ(PublicVars.ShaftUp, 70000);
    EXPECT_EQ(window.captions[ControlNames::Label15], "70000");
}

// A failed query or read decodes nothing and loses nothing: the next read finds the samples.
TEST_F(Encoder, AFailedQueryOrReadLeavesTheSamplesForTheNextRead) {
    for (const char* failing : {"GetQueueStatus", "Read"}) {
        SCOPED_TRACE(failing);
        modEncoder::ResetForTest();
        vfo().TunedFrequency(Tuned);
        fake->input = {0x20, 0x28};
        fake->failing = {{failing, FtdiIoError}};
        modEncoder::EncoderTimerProc();
        EXPECT_EQ(modEncoder::EncoderCount, 0);
        EXPECT_EQ(vfo().TunedFrequency(), Tuned);
        fake->failing.clear();
        modEncoder::EncoderTimerProc();
        EXPECT_EQ(modEncoder::EncoderCount, 2);
        EXPECT_EQ(vfo().TunedFrequency(), Tuned + 100);
    }
}

// The serial encoder is the main window's to apply; the US232C's samples are read only while it
// is the handler; any other handler's tick only shows the frequency.
TEST_F(Encoder, EachTickGoesByTheCurrentHandlersName) {
    struct Case {
        QString handler;
        int32_t shaftTimer;
        bool read;
        bool shown;
    };
    for (const Case& c : {Case{modEncoder::SerialHandlerName, 1, false, false},
                          Case{modEncoder::US232CHandlerName, 0, true, true},
                          Case{QStringLiteral("DDSInterface.Null"), 0, false, true}}) {
        SCOPED_TRACE(c.handler.toStdString());
        window.shaftTimer = 0;
        window.display7Seg.clear();
        vfo().TunedFrequency(Tuned);
        PublicVars.FTDIUS232C->Name(c.handler);
        fake->input = {0x20};
        modEncoder::EncoderTimerProc();
        EXPECT_EQ(window.shaftTimer, c.shaftTimer);
        EXPECT_EQ(fake->input.empty(), c.read);
        EXPECT_EQ(vfo().TunedFrequency(), c.read ? Tuned + 100 : Tuned);
        EXPECT_EQ(window.display7Seg, c.shown ? std::vector<int32_t>{vfo().TunedFrequency()} : std::vector<int32_t>{});
        fake->input.clear();
    }
}

// While the window puts a band plan in use, a tick leaves the steps where they wait (the
// adapter's queue, the serial counts); the first tick after it makes them on the plan's tuning.
TEST_F(Encoder, WhileABandPlanIsPutInUseTheStepsWaitForTheNextTick) {
    for (const QString& handler : {modEncoder::US232CHandlerName, modEncoder::SerialHandlerName}) {
        SCOPED_TRACE(handler.toStdString());
        window.shaftTimer = 0;
        vfo().TunedFrequency(Tuned);
        PublicVars.FTDIUS232C->Name(handler);
        fake->input = {0x20};
        window.placingBandPlan = true;
        modEncoder::EncoderTimerProc();
        EXPECT_EQ(window.shaftTimer, 0);
        EXPECT_FALSE(fake->input.empty());
        EXPECT_EQ(vfo().TunedFrequency(), Tuned);
        window.placingBandPlan = false;
        modEncoder::EncoderTimerProc();
        const bool serial = handler == modEncoder::SerialHandlerName;
        EXPECT_EQ(window.shaftTimer, serial ? 1 : 0);
        EXPECT_EQ(vfo().TunedFrequency(), serial ? Tuned : Tuned + 100);
        fake->input.clear();
    }
}

// An I/Q receiver whose oscillator follows the tuning shows where the signal lies: the offset of
// the receive setting from the 12 kHz IF centre added.
TEST_F(Encoder, EveryTickShowsTheFrequencyOnTheDisplay) {
    // An I/Q receiver with oscillator control shows the span position's offset from the tuned
    // frequency's own: the middle of the lower half with a high-side LO, of the upper with a low-side.
    struct Case {
        bool iqMode, vfoControl;
        int32_t rit;
        int32_t shown;
        bool hiSideLo = true;
    };
    for (const Case& c : {Case{false, false, 12500, Tuned}, Case{true, true, 12000, Tuned},
                          Case{true, true, 12500, Tuned + 5000}, Case{true, false, 12500, Tuned},
                          Case{false, true, 12500, Tuned}, Case{true, true, 36500, Tuned + 5000, false}}) {
        SCOPED_TRACE(testing::Message() << c.iqMode << c.vfoControl << " " << c.rit << " " << c.hiSideLo);
        window.display7Seg.clear();
        PublicVars.HiSideLo = c.hiSideLo;
        PublicVars.IQMode = c.iqMode;
        modSetupRX::VFOControl = c.vfoControl;
        PublicVars.RITSetting = c.rit;
        modEncoder::EncoderTimerProc();
        modEncoder::EncoderTimerProc();
        EXPECT_EQ(window.display7Seg, std::vector<int32_t>(2, c.shown));
    }
}

TEST_F(Encoder, WhileDisabledNeitherTheTickNorTheSerialDecoderChangesAnything) {
    PublicVars.EnableShaftEncoder = false;
    fake->input = {0x20, 0x28};
    PublicVars.FTDIUS232C->Name(modEncoder::US232CHandlerName);
    modEncoder::EncoderTimerProc();
    PublicVars.FTDIUS232C->Name(modEncoder::SerialHandlerName);
    modEncoder::EncoderTimerProc();
    MouseOverS::SerialShaftEncoder();  // would find no serial handler if it looked
    EXPECT_EQ(fake->input.size(), 2u);
    EXPECT_EQ(modEncoder::EncoderCount, 0);
    EXPECT_EQ(vfo().TunedFrequency(), Tuned);
    EXPECT_EQ(window.shaftTimer, 0);
    EXPECT_TRUE(window.display7Seg.empty());
    EXPECT_EQ(PublicVars.ShaftUp + PublicVars.ShaftDown, 0);
}

// The 10 ms timer belongs to its window and runs the tick on the event loop while the encoder
// is enabled.
TEST_F(Encoder, TheTimerRunsTheTickOnItsWindowWhileEnabledUntilStopped) {
    QObject owner;
    modEncoder::TimerHWnd = &owner;
    modEncoder::StartEncoderTimer();
    EXPECT_EQ(modEncoder::TimerInterval, 20);
    EXPECT_EQ(modEncoder::TimerId, 4);
    QTimer* timer = modEncoder::TimerHandle;
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->parent(), &owner);
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
    EXPECT_EQ(timer->interval(), 20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.display7Seg.empty(); }, 5000));

    modEncoder::TimerInterval = 10;
    modEncoder::StartEncoderTimer();  // replaces the running timer
    EXPECT_EQ(owner.findChildren<QTimer*>().size(), 1);
    EXPECT_EQ(modEncoder::TimerHandle->interval(), 10);
    // It runs only while the encoder is enabled, made while it is off too.
    for (const bool enabled : {false, true, false}) {
        PublicVars.EnableShaftEncoder = enabled;
        modEncoder::FollowEncoderEnabled();
        EXPECT_EQ(modEncoder::TimerHandle->isActive(), enabled);
        modEncoder::StartEncoderTimer();
        EXPECT_EQ(modEncoder::TimerHandle->isActive(), enabled);
        EXPECT_EQ(modEncoder::TimerHandle->interval(), 10);
    }
    modEncoder::StopEncoderTimer();
    EXPECT_TRUE(modEncoder::TimerHandle.isNull());
    EXPECT_TRUE(owner.findChildren<QTimer*>().isEmpty());
}

namespace {

// The automatic rate's intervals come from a fake clock: a mean of m us is five steps m us apart.
class AutoRate : public Encoder {
protected:
    AutoRate() {
        MouseOverS::ShaftProfiler = std::make_shared<Profiler>();
        MouseOverS::InitShaftIntervals();
        MouseOverS::ShaftProfiler->StartTiming();
    }
    void Steps(int32_t meanMicroseconds, int count = 5) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(int64_t(meanMicroseconds) * 10);
            MouseOverS::ShaftAutoRate();
        }
    }

    FakeClock clock;
};

}  // namespace

TEST_F(AutoRate, TheMeanOfTheLastFiveIntervalsChoosesTheDivisorsOfTheUsersStep) {
    struct Case {
        int32_t mean;
        double step, grid;  // of a user's step of 10000 dHz
    };
    for (const Case& c : {Case{999, 10000, 10000}, Case{1000, 5000, 1000}, Case{2999, 5000, 1000},
                          Case{3500, 2500, 100}, Case{4000, 1250, 10}, Case{5000, 1000, 1000}, Case{6000, 500, 1000},
                          Case{7000, 250, 1000}, Case{8000, 125, 100}, Case{9000, 100, 100}, Case{12000, 100, 100},
                          Case{12001, 10, 10}}) {
        SCOPED_TRACE(c.mean);
        MouseOverS::ResetForTest();
        MouseOverS::ShaftProfiler = std::make_shared<Profiler>();
        MouseOverS::InitShaftIntervals();
        MouseOverS::ShaftProfiler->StartTiming();
        vfo().TuneStep(10000);
        Steps(c.mean);
        EXPECT_EQ(vfo().TuneStep(), c.step);
        EXPECT_EQ(vfo().TuneStepLSD(), c.grid);
        EXPECT_EQ(MouseOverS::ShaftIntervals[4], c.mean * MouseOverS::ShaftIntervalScale);
        EXPECT_EQ(MouseOverS::ShaftIntervals[5], 100000 * MouseOverS::ShaftIntervalScale);
    }
}

// The step the rate last wrote is its own; any other step found on the VFO is the user's new
// base. A locked tuning rate takes neither write.
TEST_F(AutoRate, TheUsersStepIsTheBaseUntilTheUserChoosesAnother) {
    vfo().TuneStep(1000);
    Steps(3500);
    EXPECT_EQ(vfo().TuneStep(), 250);
    EXPECT_EQ(vfo().TuneStepLSD(), 10);
    Steps(3500);
    EXPECT_EQ(vfo().TuneStep(), 250);

    vfo().TuneStep(5000);  // the user's choice
    Steps(3500, 1);
    EXPECT_EQ(vfo().TuneStep(), 5000 / 4);
    EXPECT_EQ(vfo().TuneStepLSD(), 5000 / 100);

    vfo().TuneStepLock(true);
    Steps(12001, 5);
    EXPECT_EQ(vfo().TuneStep(), 5000 / 4);
    EXPECT_EQ(vfo().TuneStepLSD(), 5000 / 100);
    vfo().TuneStepLock(false);
    Steps(12001, 1);
    EXPECT_EQ(vfo().TuneStep(), 5);
    EXPECT_EQ(vfo().TuneStepLSD(), 5);
}

// Each serial step is requested alone. Without the automatic rate it moves the position, which
// development mode shows; with it, the step is timed and the VFO's step set instead.
TEST_F(AutoRate, TheSerialDecoderRequestsEachStepAndCountsOrTimesIt) {
    FakeSerialLines lines;
    PublicVars.DDSSerialIF = std::make_shared<clsDDSSerialIF>();
    ASSERT_GT(PublicVars.DDSSerialIF->OpenPort(), 0);
    vfo().TuneStep(1000);

    lines.modemStatus = {ModemStatusBit::DSR};  // CTS down: phase 0 to 1, down
    MouseOverS::SerialShaftEncoder();
    EXPECT_EQ(PublicVars.ShaftDown, 1);
    EXPECT_EQ(PublicVars.ShaftUp, 0);
    EXPECT_EQ(MouseOverS::ShaftPosition, -1);
    EXPECT_FALSE(window.captions.count(ControlNames::Label15));

    PublicVars.RunningInIDE = true;
    lines.modemStatus = {ModemStatusBit::CTS | ModemStatusBit::DSR};  // 1 to 0, up
    MouseOverS::SerialShaftEncoder();
    EXPECT_EQ(PublicVars.ShaftUp, 1);
    EXPECT_EQ(PublicVars.ShaftDown, 0);
    EXPECT_EQ(MouseOverS::ShaftPosition, 0);
    EXPECT_EQ(window.captions[ControlNames::Label15], "0");

    PublicVars.ShaftAutoRate = true;
    clock.Advance(35000);
    lines.modemStatus = {ModemStatusBit::DSR};
    MouseOverS::SerialShaftEncoder();
    EXPECT_EQ(PublicVars.ShaftDown, 1);
    EXPECT_EQ(PublicVars.ShaftUp, 0);
    EXPECT_EQ(MouseOverS::ShaftPosition, 0);
    EXPECT_EQ(MouseOverS::ShaftIntervals[0], 3500 * MouseOverS::ShaftIntervalScale);
    EXPECT_EQ(vfo().TuneStep(), 1);  // a mean of 80700 us: the finest step
}
