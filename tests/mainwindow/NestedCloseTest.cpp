// A close of the main window, or the program's end, that arrives while a handler runs the event
// loop itself (the block work, the post-block work, a filter rebuild, the load, a modal dialog,
// ...) is carried out once that handler has returned: the handler never goes on over a released
// receive path, and the close still saves everything, ends with status 0 and removes the lock.
// Any other request arriving there (a tuning, a side, a mode, a filter) is carried out after the
// handler too, never dropped.

#include "MainWindowLoadFixture.h"

#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "app/Tuning.h"
#include "tuning/clsVFO.h"
#include "platform/UserDialogs.h"
#include "support/FakeClock.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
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
    QPointer<frmMain> window;
    int pumps = 0;
    bool unloadedInside = false;
};

// One block of silence, on both inputs.
const std::vector<int16_t> Silence(2 * 2048, 0);

struct Case {
    const char* name;
    std::function<void(frmMain&, FakeSoundDevice&)> action;
};

TEST_F(NestedClose, TheWindowManagersCloseInsideEachPumpWaitsForTheHandler) {
    const std::vector<Case> cases = {
        // The crash seen: the post-block run waits for the chain to go idle.
        {"post-block work", [](frmMain& main, FakeSoundDevice&) {
             main.tmrPerfStats.start(0);
             ASSERT_TRUE(QTest::qWaitFor([&] { return !main.tmrPerfStats.isActive(); }, 3000));
         }},
        // A block that takes most of its period lets the desktop in at its end.
        {"block work", [](frmMain&, FakeSoundDevice& card) {
             const FakeClock slow(0, Clock::TicksPerSecond / 20);
             ASSERT_TRUE(card.CaptureBlock(Silence));
         }},
        {"filter rebuild", [](frmMain& main, FakeSoundDevice&) { main.MakeFilters(); }},
        // The mode click only asks; the post-block work meets it.
        {"mode change", [](frmMain& main, FakeSoundDevice&) {
             main.optMode_Click(main.optMode.size() > 1 ? 1 : 0);
             main.tmrPerfStats.start(0);
             ASSERT_TRUE(QTest::qWaitFor([&] { return !main.tmrPerfStats.isActive(); }, 3000));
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
        {"configuration dialog", [](frmMain& main, FakeSoundDevice&) { main.cmdConfig_Click(); }},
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
    main->close();
    counted();
    EXPECT_EQ(saves, 1);
    EXPECT_GE(pumps, 1);
    SetPumpMessages(nullptr);
    EXPECT_TRUE(TickUntilEnded(*supervisor));
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, 1);
    main = nullptr;
}

// The program's end (SIGTERM, SIGHUP, SIGINT, the session's end) inside the post-block work's pump
// waits the same way.
TEST_F(NestedClose, TheEndOfTheProgramInsideAPumpWaitsForTheHandler) {
    LoadReceiving();
    ArriveInsideThePump([this] { supervisor->EndSession(); });
    main->tmrPerfStats.start(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pumps > 0 && !window.isNull() && !main->tmrPerfStats.isActive(); }, 3000));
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
                EXPECT_GT(at, 3);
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
// an audio filter.
struct Asked {
    std::optional<int32_t> offset = {};
    std::optional<bool> lowSide = {};
    std::optional<int16_t> mode = {};
    std::optional<int16_t> filter = {};

    void Ask(frmMain& main) const {
        if (offset) {
            modWheelMouse::ctlArray[lblBFOIndex].Value = float(*offset);
            modWheelMouse::RunHandler(lblBFOIndex);
        }
        if (lowSide) main.chkTuneLo->setChecked(*lowSide);
        if (mode) main.optMode_Click(*mode);
        if (filter) main.optFilter_Click(*filter);
    }
    // A later request's wishes replace an earlier one's.
    Asked Then(const Asked& later) const {
        return {later.offset ? later.offset : offset, later.lowSide ? later.lowSide : lowSide,
                later.mode ? later.mode : mode, later.filter ? later.filter : filter};
    }
};

// A request made from inside each handler that waits in the event loop (the outer one itself a
// request, or the work that meets it) is carried out after it: the end state is what the two ask
// for in their order, and the tuning is whole (the oscillator placed for the side in force).
TEST_F(NestedClose, ARequestInsideEachPumpIsCarriedOutAfterTheHandler) {
    struct Outer {
        const char* name;
        Asked asked;
    };
    const Outer outers[] = {
        {"offset", {.offset = 600}},
        {"side", {.lowSide = true}},
        {"mode", {.mode = 1}},
        {"filter", {.filter = 1}},
        {"post-block work", {}},
    };
    const Outer inners[] = {
        {"offset", {.offset = -300}},
        {"side", {.lowSide = true}},
        {"mode", {.mode = 2}},
        {"filter", {.filter = 2}},
        {"close", {}},
    };
    for (const Outer& outer : outers) {
        for (const Outer& inner : inners) {
            SCOPED_TRACE(std::string(outer.name) + " then " + inner.name);
            SetPumpMessages(nullptr);
            ended = 0;
            unloadedInside = false;
            // The model offers the low-side oscillator.
            LoadReceiving(OscillatorModel + "LowSideLOOption=True\r\n");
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
            outer.asked.Ask(*main);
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
            EXPECT_EQ(SharedVFO().HiSideLo(), v.HiSideLo);
            const Tuning::Placement place = Tuning::Place(v.RITSetting, v.IQMode, v.HiSideLo, v.IFCentre);
            EXPECT_EQ(v.NCOFrequency, place.NCOFrequency);
            EXPECT_EQ(v.BFOOffset, place.BFOOffset);
            Close();
        }
    }
}

}  // namespace
