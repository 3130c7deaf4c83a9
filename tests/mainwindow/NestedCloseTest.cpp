// A close of the main window, or the program's end, that arrives while a handler runs the event
// loop itself (the block work, the post-block work, a filter rebuild, the load, a modal dialog,
// ...) is carried out once that handler has returned: the handler never goes on over a released
// receive path, and the close still saves everything, ends with status 0 and removes the lock.
// Any other request arriving there (a tuning, a side, a mode, a filter) is carried out after the
// handler too, never dropped.

#include "MainWindowLoadFixture.h"

#include "app/DemodModes.h"
#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "app/Tuning.h"
#include "app/WavFileService.h"
#include "bandplan/modBandPlan.h"
#include "config/modIsProcessRunning.h"
#include "hwif/modEncoder.h"
#include "tuning/DDSInterface.h"
#include "platform/NestedLoops.h"
#include "recorder/WavFormat.h"
#include "tuning/clsVFO.h"
#include "platform/UserDialogs.h"
#include "support/FakeClock.h"
#include "support/StandInDecoder.h"
#include "tuning/RecordingDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

class NestedClose : public MainWindowLoad {
protected:
    void TearDown() override {
        SetPumpMessages(nullptr);
        MainWindowLoad::TearDown();
    }

    void CloseWhileOpen(const std::function<bool()>& ask);

    // The window loaded and switched on, on a card the test feeds.
    void LoadReceiving(const QByteArray& settingsFile = OscillatorModel) {
        settings.WriteFile(settingsFile);
        supervisor = MakeSupervisor({"trace"});
        supervisor->MakeSoundDevice = [this] {
            auto device = std::make_unique<FakeSoundDevice>();
            card = device.get();
            return device;
        };
        supervisor->Form_Load();
        main = supervisor->MainForm();
        ASSERT_NE(main, nullptr);
        main->optPwr_Click(0);
        ASSERT_TRUE(card->capturing);
    }

    // From now on the first pass of the event loop from inside a handler posts `arrival` (the
    // window manager's close unless told otherwise) and lets it be delivered there. Each pass
    // notes whether the window has been unloaded under the handler.
    void ArriveInsideThePump(std::function<void()> arrival = {}) {
        window = main;
        if (!arrival) {
            arrival = [this] {
                if (!window.isNull()) window->windowHandle()->close();
            };
        }
        SetPumpMessages([this, arrival] {
            ++pumps;
            if (pumps == 1) QTimer::singleShot(0, supervisor.get(), arrival);
            QCoreApplication::processEvents();
            if (!window.isNull() && window->Unloading) unloadedInside = true;
        });
    }

    // The close, put off until the handler returned, runs from the event loop; the program ends
    // with status 0, the settings saved and the lock given up.
    void ExpectClosedAfterTheHandler() {
        EXPECT_GE(pumps, 1) << "the action did not pump";
        EXPECT_FALSE(unloadedInside);
        ASSERT_FALSE(window.isNull());
        EXPECT_FALSE(window->Unloading);
        SetPumpMessages(nullptr);
        EXPECT_TRUE(TickUntilEnded(*supervisor));
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(endStatus, EXIT_SUCCESS);
        EXPECT_TRUE(settings.FileLines().contains(QStringLiteral("DisplayMode=2"))) << "settings not written";
        EXPECT_FALSE(QFile::exists(settings.home.filePath(QStringLiteral("RovuvOZI/RovuvOZI.lock"))));
        main = nullptr;
    }

    FakeSoundDevice* card = nullptr;
    StandInDecoder decoder;
    QPointer<frmMain> window;
    int pumps = 0;
    bool unloadedInside = false;
};

// The user's input as the window system queues it: a click on a control; the pointer moved over
// one and the wheel turned there.
void QueueClick(QWidget& target) {
    using Input = QWindowSystemInterface;
    QWidget& top = *target.window();
    // Near the left edge, where a radio button's indicator is.
    const QPoint spot(std::min(6, target.width() / 2), target.height() / 2);
    const QPointF at = target.mapTo(&top, spot);
    const QPointF global = target.mapToGlobal(spot);
    Input::handleMouseEvent<Input::AsynchronousDelivery>(top.windowHandle(), at, global, Qt::LeftButton,
                                                         Qt::LeftButton, QEvent::MouseButtonPress);
    Input::handleMouseEvent<Input::AsynchronousDelivery>(top.windowHandle(), at, global, Qt::NoButton,
                                                         Qt::LeftButton, QEvent::MouseButtonRelease);
}

void QueueWheelTurn(QWidget& target, int notches) {
    using Input = QWindowSystemInterface;
    QWidget& top = *target.window();
    const QPointF at = target.mapTo(&top, target.rect().center());
    const QPointF global = target.mapToGlobal(target.rect().center());
    Input::handleMouseEvent<Input::AsynchronousDelivery>(top.windowHandle(), at, global, Qt::NoButton, Qt::NoButton,
                                                         QEvent::MouseMove);
    for (int notch = 0; notch < notches; ++notch) {
        Input::handleWheelEvent(top.windowHandle(), at, global, QPoint(), QPoint(0, QWheelEvent::DefaultDeltasPerStep));
    }
}

// One block of silence, on both inputs.
const std::vector<int16_t> Silence(2 * 2048, 0);

struct Case {
    const char* name;
    std::function<void(frmMain&, FakeSoundDevice&)> action;
};

TEST_F(NestedClose, TheWindowManagersCloseInsideEachPumpWaitsForTheHandler) {
    const std::vector<Case> cases = {
        // A block that takes most of its period lets the desktop in at its end.
        {"block work", [](frmMain&, FakeSoundDevice& card) {
             const FakeClock slow(0, Clock::TicksPerSecond / 20);
             ASSERT_TRUE(card.CaptureBlock(Silence));
         }},
        // DRM picked with the decoder's start on: the start waits.
        {"decoder start", [this](frmMain& main, FakeSoundDevice&) {
             PublicVars.DRM.RunDreamOnDRM = true;
             PublicVars.DRM.PathToDream = decoder.Path();
             const FakeClock fast(0, Clock::TicksPerSecond / 10);
             main.optMode_Click(DemodModes::DRM);
         }},
        // The card does not report that it stopped: the switch waits for it.
        {"power off", [](frmMain& main, FakeSoundDevice& card) {
             const FakeClock fast(0, Clock::TicksPerSecond / 10);
             card.stuckRunning = true;
             main.optPwr_Click(1);
             card.stuckRunning = false;
         }},
        {"band plan load", [](frmMain& main, FakeSoundDevice&) {
             main.cboBandSelect->setCurrentIndex(main.cboBandSelect->currentIndex() == 0 ? 1 : 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ended = 0;
        pumps = 0;
        unloadedInside = false;
        LoadReceiving();
        ArriveInsideThePump();
        c.action(*main, *card);
        ExpectClosedAfterTheHandler();
        Close();
        modIsProcessRunning::ResetForTest();
    }
}

// Closing while the load pumps: the window loads whole, then closes.
TEST_F(NestedClose, ACloseDuringTheLoadWaitsForTheLoadToEnd) {
    settings.WriteFile(OscillatorModel);
    supervisor = MakeSupervisor({"trace"});
    supervisor->MakeSoundDevice = [] { return std::make_unique<FakeSoundDevice>(); };
    bool loaded = false;
    SetPumpMessages([&] {
        ++pumps;
        frmMain* loading = supervisor->MainForm();
        if (loading == nullptr || !loading->Loading) return;
        if (window.isNull()) {
            window = loading;
            QTimer::singleShot(0, supervisor.get(), [this] { window->windowHandle()->close(); });
        }
        QCoreApplication::processEvents();
        if (window->Unloading) unloadedInside = true;
    });
    supervisor->Form_Load();
    main = supervisor->MainForm();
    ASSERT_NE(main, nullptr);
    loaded = !main->Loading && main->Receiver() != nullptr;
    EXPECT_TRUE(loaded);
    ExpectClosedAfterTheHandler();
}

// A second close arriving while the unload pumps does not unload again.
TEST_F(NestedClose, ACloseDuringTheUnloadIsNoSecondUnload) {
    LoadReceiving();
    int saves = 0;
    const auto counted = [&] { saves = int(settings.FileLines().count(QStringLiteral("DisplayMode=2"))); };
    ArriveInsideThePump();
    {
        // The card does not report that it stopped: the unload waits for it.
        const FakeClock fast(0, Clock::TicksPerSecond / 10);
        card->stuckRunning = true;
        main->close();
    }
    counted();
    EXPECT_EQ(saves, 1);
    EXPECT_GE(pumps, 1);
    SetPumpMessages(nullptr);
    EXPECT_TRUE(TickUntilEnded(*supervisor));
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, 1);
    main = nullptr;
}

// The program's end (SIGTERM, SIGHUP, SIGINT, the session's end) inside the block work's pass of
// the event loop waits the same way.
TEST_F(NestedClose, TheEndOfTheProgramInsideAPumpWaitsForTheHandler) {
    LoadReceiving();
    ArriveInsideThePump([this] { supervisor->EndSession(); });
    {
        // A block that takes most of its period lets the desktop in at its end.
        const FakeClock slow(0, Clock::TicksPerSecond / 20);
        ASSERT_TRUE(card->CaptureBlock(Silence));
    }
    EXPECT_EQ(ended, 0);
    ExpectClosedAfterTheHandler();
}

// The end arriving while a message box waits for an answer discards the box (its caller goes on
// as after a cancel) and then closes the window; no box opens meanwhile.
TEST_F(NestedClose, TheEndOfTheProgramDiscardsAnOpenMessageBoxFirst) {
    LoadReceiving();
    window = main;
    UserDialogs* fake = SetDialogs(nullptr);
    int answer = 0;
    int second = 0;
    bool unloadedBeforeAnswer = false;
    // A box left open would hold the test for good: answered after 5 s, it fails the test instead.
    QTimer answerer;
    answerer.callOnTimeout([] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->reject();
    });
    answerer.start(5000);
    QTimer::singleShot(0, main, [&] {
        // The end arrives while the box waits.
        QTimer::singleShot(0, supervisor.get(), [this] { supervisor->EndSession(); });
        answer = Dialogs().MsgBox(QStringLiteral("Go on?"), MsgBoxStyle::YesNo, QStringLiteral("RovuvOZI"));
        unloadedBeforeAnswer = window.isNull() || window->Unloading;
        second = Dialogs().MsgBox(QStringLiteral("Sure?"), MsgBoxStyle::YesNo, QStringLiteral("RovuvOZI"));
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended > 0 || answer != 0; }, 15000));
    EXPECT_TRUE(TickUntilEnded(*supervisor, ended > 0 ? 1 : 0) || ended > 0);
    SetDialogs(fake);
    EXPECT_EQ(answer, MsgBoxResult::Cancel);
    EXPECT_EQ(second, MsgBoxResult::Cancel);
    EXPECT_FALSE(unloadedBeforeAnswer);
    EXPECT_EQ(endStatus, EXIT_SUCCESS);
    EXPECT_TRUE(settings.FileLines().contains(QStringLiteral("DisplayMode=2")));
    main = nullptr;
}

// The window manager's close, or the program's end, arriving in any of the load's passes of the
// event loop is carried out once the load has ended: the window loads whole, then closes and saves
// as a close does.
TEST_F(NestedClose, ACloseOrTheEndAtAnyMomentOfTheLoadIsCarriedOutAfterIt) {
    const std::pair<const char*, std::function<void()>> arrivals[] = {
        // As the window manager's close comes: queued by the window system, delivered by the loop.
        {"window manager's close", [this] { QWindowSystemInterface::handleCloseEvent(window->windowHandle()); }},
        {"program's end", [this] { supervisor->EndSession(); }},
    };
    for (const auto& [name, arrive] : arrivals) {
        // In each pass of the event loop the load makes once the window is shown, till one it
        // does not make.
        for (int at = 1;; ++at) {
            SCOPED_TRACE(std::string(name) + " in the load's pass " + std::to_string(at));
            ended = 0;
            pumps = 0;
            unloadedInside = false;
            window = nullptr;
            settings.WriteFile(OscillatorModel);
            supervisor = MakeSupervisor({"trace"});
            supervisor->MakeSoundDevice = [] { return std::make_unique<FakeSoundDevice>(); };
            SetPumpMessages([&, arrive = arrive] {
                frmMain* loading = supervisor->MainForm();
                if (loading != nullptr && loading->Loading && loading->isVisible() && ++pumps == at) {
                    window = loading;
                    arrive();
                }
                QCoreApplication::processEvents();
                if (!window.isNull() && window->Unloading) unloadedInside = true;
            });
            supervisor->Form_Load();
            main = supervisor->MainForm();
            ASSERT_NE(main, nullptr);
            if (pumps < at) {
                EXPECT_GT(at, 1);
                SetPumpMessages(nullptr);
                Close();
                break;
            }
            EXPECT_EQ(ended, 0) << "ended inside the load";
            EXPECT_FALSE(main->Loading);
            ExpectClosedAfterTheHandler();
            Close();
        }
    }
}

// The window manager's close of the main window while a modal dialog (the player's file dialog)
// or a pop-up menu (a preset button's) waits for an answer cancels it, whose caller goes on as
// after a cancel, and then closes the window as its Close button does. `ask` opens it and is
// true where it was answered as a choice would be.
void NestedClose::CloseWhileOpen(const std::function<bool()>& ask) {
    LoadReceiving();
    window = main;
    UserDialogs* fake = SetDialogs(nullptr);
    bool chosen = true;
    bool answered = false;
    bool unloadedBeforeAnswer = false;
    // One left open would hold the test for good: cancelled after 5 s, it fails the test.
    bool cancelledByTest = false;
    QTimer answerer;
    answerer.callOnTimeout([&] {
        for (QWidget* open : {QApplication::activePopupWidget(), QApplication::activeModalWidget()}) {
            if (open == nullptr) continue;
            cancelledByTest = true;
            open->close();
        }
    });
    answerer.start(5000);
    QTimer::singleShot(0, main, [&] {
        QTimer::singleShot(50, supervisor.get(), [this] { window->close(); });
        chosen = ask();
        answered = true;
        unloadedBeforeAnswer = window.isNull() || window->Unloading;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 15000));
    EXPECT_FALSE(cancelledByTest) << "it stayed open";
    EXPECT_FALSE(chosen);
    EXPECT_FALSE(unloadedBeforeAnswer);
    EXPECT_TRUE(TickUntilEnded(*supervisor));
    SetDialogs(fake);
    EXPECT_EQ(endStatus, EXIT_SUCCESS);
    EXPECT_TRUE(settings.FileLines().contains(QStringLiteral("DisplayMode=2")));
    main = nullptr;
}

TEST_F(NestedClose, ACloseWhileAModalDialogIsOpenCancelsItAndCloses) {
    CloseWhileOpen([this] {
        FileDialogRequest request;
        request.title = QStringLiteral("Select Filename");
        request.directory = programFolder.path();
        return Dialogs().FileDialog(request).accepted;
    });
}

TEST_F(NestedClose, ACloseWhileAPopUpMenuIsOpenCancelsItAndCloses) {
    CloseWhileOpen([] { return Dialogs().PopupMenu({QStringLiteral("Save to Preset")}) >= 0; });
}

// A wheel turn on the RIT label or the tuning strip designs no filter and waits for nothing inside
// its wheel events: each step asks, and the block after the last step meets them all in one
// rebuild, for the tuning the turn ended on.
TEST_F(NestedClose, AWheelTurnOnlyAsksAndTheNextBlockRebuildsOnce) {
    const auto postBlockWork = [this] {
        main->tmrPerfStats.start(0);
        return QTest::qWaitFor([&] { return !main->tmrPerfStats.isActive(); }, 3000);
    };
    for (const int16_t record : {lblBFOIndex, picSldScopeTuneIndex}) {
        SCOPED_TRACE(record);
        LoadReceiving();
        QCoreApplication::processEvents();
        ASSERT_TRUE(postBlockWork());
        pumps = 0;
        SetPumpMessages([this] {
            ++pumps;
            QCoreApplication::processEvents();
        });
        const frmMainDSP::FilterRebuild& filters = main->Filters();
        const int64_t before = filters.Rebuilds();
        const int32_t position = PublicVars.RITSetting;
        for (int notch = 0; notch < 10; ++notch) modWheelMouse::StepValue(record, 1, Qt::NoModifier);
        EXPECT_EQ(pumps, 0);
        EXPECT_EQ(filters.Rebuilds(), before);
        EXPECT_TRUE(filters.Requested());
        EXPECT_NE(PublicVars.RITSetting, position);
        ASSERT_TRUE(postBlockWork());
        EXPECT_EQ(filters.Rebuilds(), before + 1);
        EXPECT_FALSE(filters.Requested());
        SetPumpMessages(nullptr);
        Close();
    }
}

// What a user asks for and what it leaves: the RIT label's offset, the Low Side LO box, a mode,
// an audio filter, a tuning, steps up of the tuning.
struct Asked {
    std::optional<int32_t> offset = {};
    std::optional<bool> lowSide = {};
    std::optional<int16_t> mode = {};
    std::optional<int16_t> filter = {};
    std::optional<int32_t> tuning = {};  // dHz
    int steps = 0;

    static constexpr double StepDHz = 1000000;  // a whole number of any digit the grid may snap to

    void Ask(frmMain& main) const {
        if (offset) {
            modWheelMouse::ctlArray[lblBFOIndex].Value = float(*offset);
            modWheelMouse::RunHandler(lblBFOIndex);
        }
        if (lowSide) main.chkTuneLo->setChecked(*lowSide);
        if (mode) main.optMode_Click(*mode);
        if (filter) main.optFilter_Click(*filter);
        if (tuning) SharedVFO().TunedFrequency(*tuning);
        for (int step = 0; step < steps; ++step) {
            double up = StepDHz;
            SharedVFO().Inc_Freq(&up);
        }
    }
    // A later request's wishes replace an earlier one's; its steps add to the earlier tuning's.
    Asked Then(const Asked& later) const {
        return {later.offset ? later.offset : offset, later.lowSide ? later.lowSide : lowSide,
                later.mode ? later.mode : mode,       later.filter ? later.filter : filter,
                later.tuning ? later.tuning : tuning, later.tuning ? later.steps : steps + later.steps};
    }
};

// A request made from inside each handler that waits in the event loop (the outer one itself a
// request, or the work that meets it) is carried out after it: the end state is what the two ask
// for in their order, and the tuning is whole (the oscillator placed for the side in force). The
// requests come from a timer (the shaft encoder's, the tune tick's); the user's own input waits
// in the window system's queue, as the test after this one shows.
TEST_F(NestedClose, ARequestInsideEachPumpIsCarriedOutAfterTheHandler) {
    struct Outer {
        const char* name;
        Asked asked;
        std::function<void()> work = {};  // the handler that waits, where no request starts it
        bool slowOscillator = false;      // each write to the oscillator waits for the hardware
    };
    const Outer outers[] = {
        // With the decoder's start on: the start waits.
        {"DRM", {.mode = DemodModes::DRM}},
        // A block that takes most of its period lets the desktop in at its end.
        {"block work", {}, [this] {
             const FakeClock slow(0, Clock::TicksPerSecond / 20);
             ASSERT_TRUE(card->CaptureBlock(Silence));
         }},
        // An oscillator on a slow interface lets the desktop in while a frequency is written.
        {"tuning written", {.tuning = 71000000}, {}, true},
        {"side written", {.lowSide = true}, {}, true},
        {"step written", {.steps = 1}, {}, true},
    };
    const Outer inners[] = {
        {"offset", {.offset = -300}},
        {"side", {.lowSide = true}},
        {"mode", {.mode = 2}},
        {"filter", {.filter = 2}},
        {"tuning", {.tuning = 72000000}},
        {"two steps", {.steps = 2}},
        {"tuning, then a step", {.tuning = 72000000, .steps = 1}},
        {"close", {}},
    };
    StandInDecoder decoder;
    constexpr int32_t StartDHz = 70000000;
    for (const Outer& outer : outers) {
        for (const Outer& inner : inners) {
            SCOPED_TRACE(std::string(outer.name) + " then " + inner.name);
            SetPumpMessages(nullptr);
            ended = 0;
            unloadedInside = false;
            // The model offers the low-side oscillator.
            LoadReceiving(OscillatorModel + "LowSideLOOption=True\r\n");
            PublicVars.DRM.RunDreamOnDRM = true;
            PublicVars.DRM.PathToDream = decoder.Path();
            SharedVFO().TunedFrequency(StartDHz);
            if (outer.slowOscillator) {
                auto driver = std::make_shared<RecordingDriver>();
                driver->whileSending = [] { PumpMessages(); };
                driver->Initialise();
                SharedVFO().OscType(driver);
                SharedVFO().TunedFrequency(StartDHz);
            }
            // What the load and the switch-on left to the event loop is done first.
            QCoreApplication::processEvents();
            pumps = 0;
            // The side the inner one asks for is the other one.
            Asked later = inner.asked;
            if (later.lowSide && outer.asked.lowSide) later.lowSide = !*outer.asked.lowSide;
            const bool close = std::string(inner.name) == "close";
            if (close) {
                ArriveInsideThePump();
            } else {
                // The click handled in the first pass of the event loop from inside a handler.
                SetPumpMessages([this, later] {
                    if (++pumps == 1) later.Ask(*main);
                    QCoreApplication::processEvents();
                });
            }
            if (outer.work) {
                outer.work();
            } else {
                // The decoder's start waits on this clock, not in real time.
                const FakeClock clock(0, Clock::TicksPerSecond / 10);
                outer.asked.Ask(*main);
            }
            // A close inside the post-block work is the test above's.
            if (close && pumps > 0) ExpectClosedAfterTheHandler();
            if (close) {
                Close();
                continue;
            }
            // The post-block work meets what the request left to the next block.
            main->tmrPerfStats.start(0);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !main->tmrPerfStats.isActive(); }, 3000));
            EXPECT_GE(pumps, 1) << "the action did not pump";
            SetPumpMessages(nullptr);
            QCoreApplication::processEvents();
            const Asked wanted = outer.asked.Then(later);
            const SharedState& v = PublicVars;
            EXPECT_EQ(Tuning::Offset(), wanted.offset.value_or(Tuning::Offset()));
            if (wanted.lowSide) {
                EXPECT_EQ(v.HiSideLo, !*wanted.lowSide);
                EXPECT_EQ(main->chkTuneLo->isChecked(), *wanted.lowSide);
            }
            EXPECT_EQ(v.DemodMode, wanted.mode.value_or(v.DemodMode));
            EXPECT_EQ(v.FilterMode, wanted.filter.value_or(v.FilterMode));
            EXPECT_EQ(SharedVFO().TunedFrequency(), wanted.tuning.value_or(StartDHz) + wanted.steps * Asked::StepDHz);
            EXPECT_EQ(SharedVFO().HiSideLo(), v.HiSideLo);
            const Tuning::Placement place = Tuning::Place(v.RITSetting, v.IQMode, v.HiSideLo, v.IFCentre);
            EXPECT_EQ(v.NCOFrequency, place.NCOFrequency);
            EXPECT_EQ(v.BFOOffset, place.BFOOffset);
            Close();
            modIsProcessRunning::ResetForTest();
        }
    }
}

// A click or a wheel turn made during each wait a user meets (a band plan's first load, Play
// switching the receiver on, a DRM preset starting the decoder) is carried out once the handler
// that waits has returned, as one made just after it would be: it acts on what the handler left.
TEST_F(NestedClose, AClickOrWheelTurnDuringEachWaitIsCarriedOutAfterIt) {
    using namespace DemodModes;
    // A plan of broadcast bands, its first sub-band an LSB one at 6000 kHz.
    const QByteArray broadcast = "[MainBand]\r\nCaption=Shortwave\r\nNumSubBands=1\r\n[SubBand.0]\r\nCaption=49m\r\n"
                                 "FreqMin=5900000\r\nFreqMax=6200000\r\nFreqCurrent=6000000\r\nDemodMode=2\r\n"
                                 "AGCMode=-1\r\n[SubBand.1]\r\nCaption=31m\r\nFreqCurrent=9500000\r\nAGCMode=-1\r\n";
    constexpr int32_t SubBandDHz = 60000000;
    // One sub-band with a DRM preset and an AM preset at 7100 kHz.
    const QByteArray marine = "[MainBand]\r\nCaption=Sea\r\nNumSubBands=0\r\n[SubBand.0]\r\nCaption=Wide\r\n"
                              "FreqMin=-1\r\nFreqMax=-1\r\nFreqCurrent=6000000\r\nDemodMode=0\r\nAGCMode=-1\r\n"
                              "[Preset.0.0]\r\nCaption=DRM\r\nActive=True\r\nFreqCurrent=6095000\r\nDemodMode=3\r\n"
                              "AGCMode=-1\r\n[Preset.0.1]\r\nCaption=AM\r\nActive=True\r\nFreqCurrent=7100000\r\n"
                              "DemodMode=0\r\nAGCMode=-1\r\n";
    constexpr int32_t AMPresetDHz = 71000000;
    const auto planIndex = [](const char* file) {
        for (size_t i = 0; i < modBandPlan::MainBands.size(); ++i) {
            if (modBandPlan::MainBands[i].FileName.endsWith(QLatin1String(file))) return int(i);
        }
        return -1;
    };
    // Plans of their own, read the first time they are picked (each row writes them anew).
    WriteBandPlan("Shortwave.bpl", broadcast);
    WriteBandPlan("Sea.bpl", marine);
    double stepDHz = 0;

    struct Row {
        const char* name;
        std::function<void()> prepare;  // the scene, before anything is queued
        std::function<void()> action;   // the handler that waits
        std::function<void()> arrive;   // the user's input, queued in the first pass of the event loop
        std::function<void()> expect;   // the end state
        bool waits = true;              // false: the handler no longer waits for anything
    };
    const auto selectBroadcast = [&] {
        main->cboBandSelect->setCurrentIndex(planIndex("Shortwave.bpl"));
        stepDHz = SharedVFO().TuneStep();
    };
    const Row rows[] = {
        {"a mode clicked during a band plan's load", [&] { WriteBandPlan("Shortwave.bpl", broadcast); },
         selectBroadcast, [&] { QueueClick(*main->optMode[USB]); },
         [&] {
             EXPECT_EQ(PublicVars.DemodMode, USB);
             EXPECT_TRUE(main->optMode[USB]->isChecked());
         }},
        {"the wheel turned over the frequency during a band plan's load",
         [&] { WriteBandPlan("Shortwave.bpl", broadcast); },
         selectBroadcast,
         [&] {
             // The offscreen platform activates the splash, which a desktop leaves inactive.
             main->activateWindow();
             QueueWheelTurn(*main->picFreqDisp, 5);
         },
         [&] {
             EXPECT_EQ(PublicVars.DemodMode, LSB);
             EXPECT_EQ(SharedVFO().TunedFrequency(), SubBandDHz + 5 * stepDHz);
         }},
        {"the shaft encoder turned during a band plan's load",
         [&] {
             WriteBandPlan("Shortwave.bpl", broadcast);
             // The encoder on the oscillator's serial line, whose steps the window applies.
             PublicVars.EnableShaftEncoder = true;
             SharedVFO().OscType()->IFHandler()->Name(modEncoder::SerialHandlerName);
         },
         selectBroadcast,
         [&] {
             PublicVars.ShaftUp = 1;
             modEncoder::EncoderTimerProc();
         },
         [&] {
             modEncoder::EncoderTimerProc();  // the next tick
             EXPECT_EQ(SharedVFO().TunedFrequency(), SubBandDHz + stepDHz);
             PublicVars.EnableShaftEncoder = false;
         }},
        {"Stop clicked while Play switches the receiver on",
         [&] {
             main->optPwr_Click(1);
             const QString path = programFolder.filePath(QStringLiteral("heard.wav"));
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(WavFormat::Header(48000, 16, 1, 2 * 48000) + QByteArray(2 * 48000, 0));
             file.close();
             dialogs.fileAnswers.push_back({true, {path}, 1});
             QTest::mouseClick(main->cmdWavCtls[7], Qt::LeftButton);  // Open
             ASSERT_FALSE(PublicVars.PowerOn);
         },
         [&] { QTest::mouseClick(main->cmdWavCtls[1], Qt::LeftButton); },  // Play
         [&] { QueueClick(*main->cmdWavCtls[3]); },                         // Stop
         [&] { EXPECT_EQ(main->WavFile()->PlayerMode(), WavPlayerMode::Stopped); }, false},
        {"another preset clicked while a DRM preset starts the decoder",
         [&] {
             WriteBandPlan("Sea.bpl", marine);
             main->cboBandSelect->setCurrentIndex(planIndex("Sea.bpl"));
             PublicVars.DRM.RunDreamOnDRM = true;
             PublicVars.DRM.PathToDream = decoder.Path();
         },
         [&] {
             // The start's rounds pass on this clock, not in real time.
             const FakeClock clock(0, Clock::TicksPerSecond / 10);
             QTest::mouseClick(main->optPreset[0], Qt::LeftButton);
         },
         [&] { QueueClick(*main->optPreset[1]); },
         [&] {
             EXPECT_EQ(PublicVars.DemodMode, AM);
             EXPECT_EQ(SharedVFO().TunedFrequency(), AMPresetDHz);
             EXPECT_TRUE(main->optPreset[1]->isChecked());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        modBandPlan::ResetForTest();  // a new run starts without records
        LoadReceiving();
        QCoreApplication::processEvents();
        row.prepare();
        QCoreApplication::processEvents();
        bool inTheWait = false;
        QTimer::singleShot(0, main, [&] {
            inTheWait = NestedLoops::Depth() > 0;
            row.arrive();
        });
        row.action();
        EXPECT_EQ(inTheWait, row.waits);
        // The event loop then takes what was queued.
        for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
        row.expect();
        Close();
        modIsProcessRunning::ResetForTest();
    }
}

}  // namespace
