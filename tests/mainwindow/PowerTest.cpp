// The power buttons, the four window sizes with the model's hardware panel, the fixed window size
// and the "Config" button, on a main window with a scripted sound card and a faked priority.

#include "MainWindowFixture.h"

#include "app/PublicVars.h"
#include "app/SetupRXState.h"
#include "app/modWheelMouse.h"
#include "display/clsSpectrumAnalyser.h"
#include "mainwindow/ControlKinds.h"
#include "receiver/RozadAV8.h"
#include "tuning/modSetupRX.h"

#include <QCheckBox>
#include <algorithm>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The reference form of dynamic_cast throws std::bad_cast if the shared analyser is of another
// type, so a wrong set-up ends the test there instead of reading a wrong object.
clsSpectrumAnalyser& Display() { return dynamic_cast<clsSpectrumAnalyser&>(*PublicVars.SpectrumAnalyser); }

// Measured in the coordinates of the control's parent, and one past the last row, unlike
// QRect::bottom(), which names the last row itself. For a nested control this is not its place in
// the window.
int32_t BottomTwips(const QWidget* control) { return (control->y() + control->height()) * TwipsPerPixel; }

using MainWindowPower = MainWindowFixture;

// What the window shows at a moment of the switching.
struct State {
    // The snapshots below are written as positional initialisers, so the order of these fields
    // matters: nice, power, display frozen, close button shown, spectrum timer, scope timer.
    int nice;
    bool powerOn, frozen, closeShown, spectrumTimer, scopeTimer;
    // Lets a whole snapshot be compared in one expectation.
    bool operator==(const State&) const = default;
};

// The order of the steps is read from inside the sound card: each of its events takes a snapshot,
// so whatever was done before the card was called already shows in it, and whatever follows is
// checked once the click has returned.
TEST_F(MainWindowPower, SwitchingOnAndOffRunTheirStepsInOrder) {
    for (const bool iq : {true, false}) {
        SCOPED_TRACE(iq ? "I/Q receiver" : "real-IF receiver");
        SetUp();
        modSetupRX::IQMode = iq;
        PublicVars.IFCentre = 12000;
        // This run priority gives the nice value of -10 expected in both snapshots.
        PublicVars.RunPriority = 256;
        std::vector<std::pair<std::string, State>> events;
        // Everything is read when the event fires, not when the callback is set. isHidden() gives
        // the button's own hidden flag, so the reading does not depend on the window being on the
        // screen.
        onSoundEvent = [&](const char* event) {
            events.push_back({event,
                              {Priority().nice, PublicVars.PowerOn, Display().Freeze, !main->optPwr[2]->isHidden(),
                               main->tmrSpectrumDisplay.isActive(), main->tmrScopeRedraw.isActive()}});
        };
        // As the load leaves it: display frozen and redrawn by the window timer, its start-up timer on.
        Display().Freeze = true;
        // The timers run beforehand so that their false values in the snapshots and after
        // switching off show a stop, not a timer that was never started.
        main->tmrSpectrumDisplay.start(100);
        main->tmrScopeRedraw.start(50);
        main->tmrPerfStats.start(100);

        main->optPwr[0]->setChecked(true);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].first, "StartSound");
        // By the time the card starts, the priority is raised, the display released, the close
        // button hidden and both redraw timers stopped. PowerOn is still false: it becomes true
        // only after the card has started.
        EXPECT_EQ(events[0].second, (State{-10, false, false, false, false, false}));
        EXPECT_TRUE(PublicVars.PowerOn);
        // The BFO's limits are set by switching on and depend on the receiver kind: 24000 either
        // way for I/Q, 12000 for a real IF.
        const float range = iq ? 24000 : 12000;
        EXPECT_EQ(modWheelMouse::ctlArray[lblBFOIndex].Max, range);
        EXPECT_EQ(modWheelMouse::ctlArray[lblBFOIndex].Min, -range);
        // The chosen button takes the darker shade of its colour. Off to on turns the first from
        // 0xFF00 to 0xC000, and the second from 0xC0 to 0xFF; switching off turns both back.
        EXPECT_EQ(ForeColour(*main->optPwr[0]), 0xC000);
        EXPECT_EQ(ForeColour(*main->optPwr[1]), 0xFF);
        // The exact list shows that one click runs the handler once, although checking one radio
        // button also unchecks another, and that no priority message came between.
        EXPECT_EQ(Trace(), (std::vector<std::string>{"optPwr_click : Start Arg=0", "optPwr_click : End"}));

        main->optPwr[1]->setChecked(true);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[1].first, "StopSound");
        // PowerOn falls before the card is stopped, while the priority, the display and the close
        // button are still as they were during the run. They are put back only after StopSound, as
        // the next expectations show.
        EXPECT_EQ(events[1].second, (State{-10, false, false, false, false, false}));
        EXPECT_EQ(Priority().nice, 0) << "back to the start priority, not idle";
        EXPECT_TRUE(Display().Freeze);
        EXPECT_FALSE(main->tmrPerfStats.isActive());
        EXPECT_FALSE(main->tmrSpectrumDisplay.isActive());
        EXPECT_EQ(ForeColour(*main->optPwr[0]), 0xFF00);
        EXPECT_EQ(ForeColour(*main->optPwr[1]), 0xC0);
        EXPECT_FALSE(main->optPwr[2]->isHidden());
        EXPECT_TRUE(main->tmrScopeRedraw.isActive());
        // The scope timer must repeat, since it goes on redrawing the frozen display while the
        // receiver is off.
        EXPECT_FALSE(main->tmrScopeRedraw.isSingleShot());
        EXPECT_EQ(main->tmrScopeRedraw.interval(), 50);
        TearDown();
    }
}

TEST_F(MainWindowPower, APriorityTheUserMayNotSetOrThatIsNoClassIsTracedAndTheNearestAllowedKept) {
    struct Case {
        int32_t runPriority;
        // The lowest nice value the faked priority grants. A request below it ends at the limit:
        // -10 asked with a limit of -5 runs at -5, and with a limit of 0 at 0.
        int limit;
        int nice;
        // Null where the switching on has nothing to report.
        const char* trace;
    };
    for (const Case c :
         {Case{128, -20, -5, nullptr},
          Case{256, 0, 0, "frmMain.optPwr_Click: priority nice -10 not allowed, running at nice 0"},
          Case{256, -5, -5, "frmMain.optPwr_Click: priority nice -10 not allowed, running at nice -5"},
          Case{17, -20, 0, "frmMain.optPwr_Click: RunPriority 17 is not a priority class, running at Normal"},
          Case{64, -20, 19, nullptr}}) {
        SCOPED_TRACE(c.runPriority);
        SetUp();
        Priority().limit = c.limit;
        PublicVars.RunPriority = c.runPriority;
        // Calls the handler directly, so the result does not hang on the button changing its
        // state.
        main->optPwr_Click(0);
        EXPECT_TRUE(PublicVars.PowerOn);
        EXPECT_EQ(Priority().nice, c.nice);
        std::vector<std::string> expected{"optPwr_click : Start Arg=0", "optPwr_click : End"};
        // The message belongs between the start and end lines, because the priority is set within
        // the handler and a refusal does not stop the switching on.
        if (c.trace != nullptr) expected.insert(expected.begin() + 1, c.trace);
        EXPECT_EQ(Trace(), expected);
        TearDown();
    }
}

TEST_F(MainWindowPower, ASoundCardThatDoesNotStartLeavesTheReceiverOff) {
    Card().failStart = true;
    PublicVars.RunPriority = 256;
    // Read before the click, so the expectation below proves that a priority raised for the start
    // is taken back when the card fails.
    const int startNice = Priority().nice;
    main->optPwr[0]->setChecked(true);
    EXPECT_FALSE(PublicVars.PowerOn);
    EXPECT_EQ(dialogs.shown.size(), 1u);  // the card told the user
    // The Power frame shows the receiver off, as it is.
    EXPECT_FALSE(main->optPwr[0]->isChecked());
    EXPECT_TRUE(main->optPwr[1]->isChecked());
    EXPECT_FALSE(main->optPwr[2]->isHidden());
    EXPECT_EQ(Priority().nice, startNice);
    EXPECT_TRUE(Display().Freeze);
    // Switching on ended at the card; switching off ran to its end inside it.
    const std::vector<std::string> trace = Trace();
    // The failing card switches the receiver off while the switching on is still under way, so the
    // off handler runs nested, and only once.
    EXPECT_EQ(std::ranges::count(trace, "optPwr_click : Start Arg=1"), 1);
    // Told once, by the card: no error traced after it.
    EXPECT_EQ(std::ranges::count_if(trace, [](const std::string& line) { return line.find("skipped") != std::string::npos; }), 0);
    EXPECT_EQ(std::ranges::count(trace, "optPwr_click : End"), 1);
}

TEST_F(MainWindowPower, WithTheCaptionOptionTheTitleBarGoesAndStaysOffAndTheWindowIsShorter) {
    PublicVars.FormCaptionOffOnPwrOn = true;
    PublicVars.CaptionHeight = 450;
    PublicVars.BorderWidth = 60;
    main->show();
    // Sizes the window with its caption first, to have a height to compare with. Size 3 ends at
    // picCalib.
    main->optDisplaySize_Click(3);
    const float height = main->FormHeight;
    const int pixels = main->frameGeometry().height();

    main->optPwr_Click(0);
    EXPECT_TRUE(main->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(PublicVars.TitleBarOff);
    // In twips, 450 - 60 = 390 less: the outer height was the control's bottom plus 510 and is now
    // its bottom plus 120.
    EXPECT_EQ(main->FormHeight, height - (450 - 60));
    // The caption goes, and the border below the controls with it: a frameless window has none.
    EXPECT_EQ(main->frameGeometry().height(), pixels - 60 / TwipsPerPixel);

    main->optPwr_Click(1);
    EXPECT_TRUE(main->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(PublicVars.TitleBarOff);
    // Sizing again must count the missing title bar too, or the window would grow back by 390
    // twips.
    main->optDisplaySize_Click(3);
    EXPECT_EQ(main->FormHeight, height - (450 - 60));
}

using MainWindowSize = MainWindowFixture;

TEST_F(MainWindowSize, EachSizeEndsAtItsControlAndSetsStatisticsAndDisplay) {
    PublicVars.CaptionHeight = 450;
    PublicVars.BorderWidth = 60;
    main->chkPerfStatsOn->setChecked(true);
    main->chkSpectrumAnalyser->setChecked(true);
    // Indexed by display size: the control whose bottom edge ends the window.
    const QWidget* const ends[] = {main->frPower, main->frDemod, main->picRecorder, main->picCalib};
    // The order mixes growing and shrinking, so no size depends on being reached from its
    // neighbour.
    for (int16_t index : {3, 0, 2, 1}) {
        SCOPED_TRACE(index);
        // Both start against one of the outcomes: sizes 2 and 3 must switch the display on from
        // the ticked box, and sizes 0 and 1 must switch the statistics off although their box is
        // ticked.
        Display().Active = false;
        PublicVars.PerfStatsOn = true;
        main->optDisplaySize_Click(index);
        EXPECT_EQ(PublicVars.DisplayMode, index);
        EXPECT_TRUE(main->optDisplaySize[index]->isChecked());
        for (int16_t i = 0; i < 4; ++i) {
            EXPECT_EQ(ForeColour(*main->optDisplaySize[i]), i == index ? 0xFFFF00 : 0xC0C000);
        }
        EXPECT_EQ(main->FormHeight, float(BottomTwips(ends[index]) + 60 + 450));
        // The width is the same in every size: picCalib with its left margin repeated on the
        // right, plus two borders of 60 twips.
        EXPECT_EQ(main->FormWidth,
                  float(main->picCalib->width() * TwipsPerPixel + 2 * main->picCalib->x() * TwipsPerPixel + 120));
        const bool extended = index >= 2;
        EXPECT_EQ(PublicVars.PerfStatsOn, extended) << "from the ticked box, or off";
        EXPECT_EQ(Display().Active, extended) << "from the ticked box, or off";
    }
}

// Each size holds its bottom control with a border below it, whatever frame the load measured:
// on X11 the window manager may tell its frame only later, and the window is never sized by a
// frame other than the one its outer size was worked out with.
TEST_F(MainWindowSize, EachSizeHoldsItsBottomControlWhateverFrameTheLoadMeasured) {
    main->show();
    const QWidget* const ends[] = {main->frPower, main->frDemod, main->picRecorder, main->picCalib};
    struct Frame {
        int caption, border;  // pixels
    };
    for (const Frame frame : {Frame{0, 0}, Frame{26, 1}, Frame{30, 4}}) {
        PublicVars.CaptionHeight = frame.caption * TwipsPerPixel;
        PublicVars.BorderWidth = frame.border * TwipsPerPixel;
        for (int16_t index : {3, 0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "caption " << frame.caption << ", border " << frame.border << ", size "
                                            << index);
            main->optDisplaySize_Click(index);
            // Mapped to the window, since a control's own geometry is relative to its parent.
            const QRect end(ends[index]->mapTo(main.get(), QPoint(0, 0)), ends[index]->size());
            // height() leaves the frame out, so the caption must not show in it. With a caption of
            // 30 and a border of 4, the inside still ends 4 pixels below the control.
            EXPECT_EQ(main->height(), end.bottom() + 1 + frame.border);
            EXPECT_EQ(main->width(), main->picCalib->x() * 2 + main->picCalib->width());
        }
    }
}

// The window keeps its size, so the size buttons must lie inside it in every size: each size
// shows the way to the others.
TEST_F(MainWindowSize, EverySizeShowsTheSizeButtons) {
    main->show();
    // The frame as the load measures it.
    PublicVars.CaptionHeight = (main->frameGeometry().height() - main->height()) * TwipsPerPixel;
    // The extra width is shared by the left and right borders, hence the half.
    PublicVars.BorderWidth = (main->frameGeometry().width() - main->width()) / 2 * TwipsPerPixel;
    // Neighbouring entries differ, so each later click changes the choice, and size 0 is reached
    // from a larger and from a smaller reach of controls.
    for (int16_t index : {3, 0, 1, 0, 2}) {
        SCOPED_TRACE(index);
        main->optDisplaySize[index]->click();
        // Stops here if the size was not taken, as the positions below would then belong to
        // another size.
        ASSERT_EQ(PublicVars.DisplayMode, index);
        for (const QRadioButton* button : main->optDisplaySize) {
            const QRect shown(button->mapTo(main.get(), QPoint(0, 0)), button->size());
            // The whole button must lie inside: a visible flag alone would also pass for a button
            // cut off by the window's edge.
            EXPECT_TRUE(button->isVisibleTo(main.get()) && main->rect().contains(shown))
                << button->text().toStdString() << " at " << shown.top() << ".." << shown.bottom() << " of "
                << main->height();
        }
    }
}

TEST_F(MainWindowSize, TheModelsHardwarePanelDecidesWhereTheRecorderAndTheBandsBelowGo) {
    // Taken before a model is set, as the fixed reference: the other panel uses the same
    // rectangle, and without a panel the recorder moves up to its top.
    const QRect elektor = main->picElektor200705->geometry();
    const int gap = 75 / TwipsPerPixel;
    struct Case {
        const char* model;
        bool elektorShown, drb32Shown;
        int recorderTop;
    };
    // The models are given in different letter case, so the match must ignore case. With a panel
    // shown the recorder starts one gap below it.
    for (const Case c : {Case{"RXModel.ELEKTOR 2007-05 IQ SDR", true, false, elektor.bottom() + 1 + gap},
                         Case{"rxmodel.nti drb 32", false, true, elektor.bottom() + 1 + gap},
                         Case{"RXModel.SoftRock", false, false, elektor.top()}}) {
        SCOPED_TRACE(c.model);
        modSetupRX::RXModelSection = QString::fromLatin1(c.model);
        main->optDisplaySize_Click(3);
        EXPECT_EQ(!main->picElektor200705->isHidden(), c.elektorShown);
        EXPECT_EQ(main->picElektor200705->isEnabled(), c.elektorShown);
        EXPECT_EQ(!main->picDRB32->isHidden(), c.drb32Shown);
        EXPECT_EQ(main->picDRB32->isEnabled(), c.drb32Shown);
        if (c.drb32Shown) {
            EXPECT_EQ(main->picDRB32->geometry(), elektor);
        }
        EXPECT_EQ(main->picRecorder->y(), c.recorderTop);
        // Each band is placed from the one above it, so a recorder that moves up takes the scope
        // and picCalib along.
        EXPECT_EQ(main->picScopeContainer->y(), main->picRecorder->geometry().bottom() + 1 + gap);
        EXPECT_EQ(main->picCalib->y(), main->picScopeContainer->geometry().bottom() + 1 + gap);
    }
}

TEST_F(MainWindowSize, TheUserCannotResizeTheWindowAndAStrayDisplayModeSizesAsExt) {
    main->show();
    main->optDisplaySize_Click(7);
    EXPECT_EQ(PublicVars.DisplayMode, 2);
    EXPECT_TRUE(main->optDisplaySize[2]->isChecked());
    EXPECT_TRUE(Traced("frmMain.optDisplaySize_Click: DisplayMode 7 is not a display size, sizing as Ext"));
    // The outer height: the window's frame included.
    EXPECT_EQ(main->frameGeometry().height(),
              (BottomTwips(main->picRecorder) + PublicVars.BorderWidth + PublicVars.CaptionHeight) / TwipsPerPixel);
    const QSize size = main->size();

    // Tries wider and lower at once; a fixed size must refuse both.
    main->resize(size.width() + 80, size.height() - 200);
    // Lets any resize still waiting in the event queue take effect before the size is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(main->size(), size);
}

TEST_F(MainWindowPower, ConfigOpensTheDialogWithTheSoundCardUnlessItIsOpen) {
    std::vector<RozadAV8*> shown;
    // Stands in for the dialog and keeps the card's address, so the last expectation can prove it
    // is the window's own card and not a copy.
    main->ShowConfigDialog = [&](frmMain& owner, RozadAV8& soundCard) {
        EXPECT_EQ(&owner, main.get());
        shown.push_back(&soundCard);
    };
    PublicVars.ConfigOpen = true;
    main->cmdConfig->click();
    EXPECT_TRUE(shown.empty());
    PublicVars.ConfigOpen = false;
    main->cmdConfig->click();
    EXPECT_EQ(shown, std::vector<RozadAV8*>{&main->SoundCard()});
}

// The wheel is the window's from the end of its load to its unload; in development mode only
// while the receiver is on.
TEST_F(MainWindowPower, TheWheelIsTheWindowsFromLoadToUnloadOrWhileOnInDevelopment) {
    EXPECT_TRUE(modWheelMouse::Hooked());
    main->Form_Unload();
    EXPECT_FALSE(modWheelMouse::Hooked());

    // The unloaded window cannot serve the second half, so a new one is loaded.
    SetUp();
    modWheelMouse::UnhookWheel();  // as a load in development mode leaves it
    PublicVars.RunningInIDE = true;
    // In development mode the power handler itself hooks the wheel, and switching off releases it
    // again.
    main->optPwr_Click(0);
    EXPECT_TRUE(modWheelMouse::Hooked());
    main->optPwr_Click(1);
    EXPECT_FALSE(modWheelMouse::Hooked());
}

}  // namespace
