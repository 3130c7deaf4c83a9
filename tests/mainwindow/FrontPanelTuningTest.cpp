// The frequency display, the tuning dial and steps, the low-side LO and the front-panel timers on
// a window loaded by the real start-up: the real VFO of a model wired to the null handler, the
// timers' ticks run by the tests.

#include "MainWindowLoadFixture.h"

#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "app/modWheelMouse.h"
#include "bandplan/modBandPlan.h"
#include "tuning/RecordingDriver.h"
#include "tuning/RecordingHandler.h"
#include "tuning/clsVFO.h"
#include "tuning/modSetupRX.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDial>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <cmath>

namespace {

constexpr int32_t F = 70551234;  // 7 055 123.4 Hz

// A driver that counts the times it is asked to send its setting again.
class RefreshCounter final : public DDSChipCommon {
public:
    RefreshCounter() : DDSChipCommon(RecordingDriver::AD9850Like()) {}
    void Refresh() override { ++refreshes; }
    int refreshes = 0;

private:
    void InitialiseDevice() override {}
    std::optional<int32_t> SendFrequency(int32_t f) override { return f; }
};

// Model 0 (oscillator control, real IF) wired to the null handler, without IF offset, from
// 1 kHz to 120 MHz, with the hardware reset allowed.
QByteArray Model(const QByteArray& more = {}) {
    return "[frmMain]\r\nSDRModelNo=0\r\n[RXModel.Sat Schneider DEV1]\r\nDDSInterfaceType=3\r\nLOOffset=0\r\n"
           "RXMinFreq=1000\r\nRXMaxFreq=120000000\r\nTuneStep=1000\r\nCanDoHWReset=True\r\nCanDoRxHWReset=True\r\n" +
           more;
}

class FrontPanelTuning : public MainWindowLoad {
protected:
    void SetUp() override {
        MainWindowLoad::SetUp();
        Load(Model());
        // The ticks are the tests' to run.
        for (QTimer* timer : {&main->tmrTune, &main->tmrClock, &main->tmrVFOUpdate}) timer->stop();
        vfo = &SharedVFO();
        vfo->TuneStepLock(false);
        modWheelMouse::TuningRateLocked = false;
    }

    QString Digits() const {
        QString text;
        for (const QLabel* digit : main->lbl7Seg) text += digit->text();
        return text;
    }
    void Key(int key, bool press, bool autoRepeat = false) {
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(main->picFreqDisp, &event);
    }
    void Tick() { main->tmrTune_Timer(); }

    clsVFO* vfo = nullptr;
};

TEST_F(FrontPanelTuning, TheDigitsShowTheFrequencyBlankedWithTheLeadingDigitFrom100MHz) {
    struct Case {
        int32_t dHz;
        const char* digits;
        const char* lead;  // "" hidden
    } cases[] = {{F, " 70551234", ""},
                 {0, "         ", ""},
                 {999999999, "999999999", ""},
                 {1200000000, "200000000", "1"},
                 {1000000005, "000000005", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dHz);
        main->Display7SegInt32(c.dHz);
        EXPECT_EQ(Digits(), QLatin1String(c.digits));
        EXPECT_EQ(main->lbl7SegLead->isHidden(), *c.lead == 0);
        EXPECT_EQ(main->lbl7SegLead->text(), *c.lead != 0 ? QLatin1String(c.lead) : QLatin1String(""));
    }

    // The LO read-out follows a new text only.
    vfo->TunedFrequency(F);
    QLabel* lo = main->lblStatsVal[ControlNames::StatsOscillator];
    main->Display7SegInt32(F);
    EXPECT_EQ(lo->text(), QStringLiteral("7 055 123 Hz"));
    lo->setText(QStringLiteral("stale"));
    main->Display7SegInt32(F);
    EXPECT_EQ(lo->text(), QStringLiteral("stale"));
}

// The digits read MHz, kHz, Hz and tenths: a point between the groups, each scale label under
// its group, and nothing over a digit but the cursor frame.
TEST_F(FrontPanelTuning, TheDigitsStandInTheirGroupsWithThePointsBetween) {
    const auto box = [](const QWidget* control) { return control->geometry(); };
    EXPECT_LT(box(main->lbl7SegLead).right(), box(main->lbl7Seg[0]).left());
    for (size_t i = 0; i + 1 < main->lbl7Seg.size(); ++i) {
        EXPECT_LT(box(main->lbl7Seg[i]).right(), box(main->lbl7Seg[i + 1]).left()) << i;
    }
    constexpr size_t groupStart[] = {0, 2, 5, 8};
    for (size_t k = 0; k < main->shpDP.size(); ++k) {
        SCOPED_TRACE(k);
        const QRect point = box(main->shpDP[k]);
        EXPECT_GT(point.left(), box(main->lbl7Seg[groupStart[k + 1] - 1]).right());
        EXPECT_LT(point.right(), box(main->lbl7Seg[groupStart[k + 1]]).left());
        const QRect scale = box(main->lblScale[k]);
        EXPECT_EQ(scale.left(), box(main->lbl7Seg[groupStart[k]]).left());
        EXPECT_EQ(scale.right(), box(main->lbl7Seg[groupStart[k + 1] - 1]).right());
    }
    EXPECT_FALSE(box(main->imgTuneStepLock).intersects(box(main->lbl7Seg[8])));
}

TEST_F(FrontPanelTuning, TheRateCaptionFollowsTheMarkedDigitAndALockedStep) {
    const char* captions[] = {"x 10 MHz", "x 1 MHz", "x 100 KHz", "x 10 KHz", "x 1 KHz",
                              "x 100 Hz", "x 10 Hz", "x 1 Hz",    "x 1 dHz"};
    for (int32_t digit = 0; digit < 9; ++digit) {
        main->SetTuneDigit(digit, 1);
        EXPECT_EQ(main->lblTuningRate->text(), QLatin1String(captions[digit])) << digit;
    }
    vfo->TuneStep(100000);
    vfo->TuneStepLock(true);
    main->SetTuneDigit(1, 1);
    EXPECT_EQ(main->lblTuningRate->text(), QStringLiteral("x 0 MHz"));
    EXPECT_EQ(vfo->TuneStep(), 100000);
}

TEST_F(FrontPanelTuning, HoverChoosesTheStepAndAClickLocksIt) {
    const double before = vfo->TuneStep();
    main->lbl7Seg_MouseMove(0);  // the digit the cursor starts on
    EXPECT_EQ(vfo->TuneStep(), before);
    EXPECT_EQ(PublicVars.FocusArea, lbl7SegIndex);
    main->lbl7Seg_MouseMove(2);
    EXPECT_EQ(vfo->TuneStep(), 1000000);
    EXPECT_EQ(PublicVars.DigitTuneStep, 1000000);
    main->lbl7Seg_MouseMove(0);
    EXPECT_EQ(vfo->TuneStep(), 100000000);

    QTest::mouseClick(main->lbl7Seg[3], Qt::LeftButton);
    EXPECT_EQ(vfo->TuneStep(), 100000);
    EXPECT_EQ(main->lblTuningRate->text(), QStringLiteral("x 10 KHz"));
    EXPECT_TRUE(vfo->TuneStepLock());
    EXPECT_TRUE(modWheelMouse::TuningRateLocked);
    EXPECT_FALSE(main->imgTuneStepLock->isHidden());
    main->lbl7Seg_MouseMove(6);  // locked: hovering changes nothing
    EXPECT_EQ(vfo->TuneStep(), 100000);

    QTest::mouseClick(main->lbl7Seg[3], Qt::LeftButton);
    EXPECT_FALSE(vfo->TuneStepLock());
    EXPECT_FALSE(modWheelMouse::TuningRateLocked);
    EXPECT_TRUE(main->imgTuneStepLock->isHidden());
}

TEST_F(FrontPanelTuning, TheDigitMenuLocksAndUnlocksTheStepAndShowsTheStepList) {
    dialogs.menuAnswers = {3};  // "Lock Tune Rate"
    QTest::mousePress(main->lbl7Seg[5], Qt::RightButton);
    ASSERT_EQ(dialogs.menusShown.size(), 1u);
    EXPECT_EQ(dialogs.menusShown[0], (QStringList{"Cancel", "-", "Set Tuning Rate", "Lock Tune Rate", "Unlock Tune rate"}));
    EXPECT_EQ(vfo->TuneStep(), 1000);
    EXPECT_TRUE(vfo->TuneStepLock());
    EXPECT_FALSE(main->imgTuneStepLock->isHidden());

    dialogs.menuAnswers = {2};  // "Set Tuning Rate"
    QTest::mousePress(main->lbl7Seg[5], Qt::RightButton);
    EXPECT_FALSE(main->cboTuningSteps->isHidden());
    QTest::keyClick(main->cboTuningSteps, Qt::Key_Escape);
    EXPECT_TRUE(main->cboTuningSteps->isHidden());

    dialogs.menuAnswers = {4};  // "Unlock Tune rate"
    QTest::mousePress(main->lbl7Seg[5], Qt::RightButton);
    EXPECT_FALSE(vfo->TuneStepLock());
    EXPECT_TRUE(main->imgTuneStepLock->isHidden());
    QTest::mousePress(main->lbl7Seg[5], Qt::RightButton);  // dismissed
    EXPECT_FALSE(vfo->TuneStepLock());
}

TEST_F(FrontPanelTuning, KeysMoveTheCursorAndRaiseStepsThatTheTickApplies) {
    PublicVars.FocusArea = lbl7SegIndex;
    PublicVars.DigitTuneStep = 100000000;  // the first key finds the cursor on the step's digit, 0
    QTest::keyClick(main->picFreqDisp, Qt::Key_Left);
    EXPECT_EQ(PublicVars.TuneDigitIndex, 8);
    QTest::keyClick(main->picFreqDisp, Qt::Key_Right);
    EXPECT_EQ(PublicVars.TuneDigitIndex, 0);
    EXPECT_EQ(main->tmrTune.interval(), 20);

    PublicVars.TuneDigitIndex = 4;
    main->SetTuneDigit(4, 1);  // 1 kHz
    vfo->TunedFrequency(70000000);
    Key(Qt::Key_Up, true);
    for (int tick = 0; tick < 3; ++tick) {
        Tick();
        Key(Qt::Key_Up, false, true);  // the held key's repeat
        Key(Qt::Key_Up, true, true);
    }
    Key(Qt::Key_Up, false);
    EXPECT_EQ(vfo->TunedFrequency(), 70030000);
    Tick();
    EXPECT_EQ(vfo->TunedFrequency(), 70030000);

    // A tap shorter than a tick tunes its one step at the next tick, and only one.
    QTest::keyPress(main->picFreqDisp, Qt::Key_Z);
    QTest::keyRelease(main->picFreqDisp, Qt::Key_Z);
    Tick();
    EXPECT_EQ(vfo->TunedFrequency(), 70020000);
    Tick();
    EXPECT_EQ(vfo->TunedFrequency(), 70020000);

    PublicVars.FocusArea = 0;  // keys reach the display only while it is the target
    Key(Qt::Key_A, true);
    Tick();
    EXPECT_EQ(vfo->TunedFrequency(), 70020000);
}

TEST_F(FrontPanelTuning, ScaleLabelsClearTheirGroupAndTheOffsetShowsWithOscillatorControl) {
    struct Case {
        int16_t label;
        int32_t minHz;
        int32_t from, tuned;
    } cases[] = {{1, 1000, F, 70001234},          {2, 1000, F, 70550004},
                 {0, 1000, F, 551234},            {0, 100000, F, 1000000},
                 {1, 1000, 1150551234, 1150001234}, {0, 1000, 1150551234, 551234}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tuned);
        vfo->RXMinFreq(c.minHz);
        vfo->TunedFrequency(c.from);
        QTest::mouseClick(main->lblScale[size_t(c.label)], Qt::LeftButton);
        EXPECT_EQ(vfo->TunedFrequency(), c.tuned);
    }
    vfo->TunedFrequency(F);
    QTest::mouseClick(main->lblScale[1], Qt::LeftButton);
    EXPECT_EQ(Digits(), QStringLiteral(" 70001234"));

    // A first start has no stored offset: the digits show the tuned frequency itself.
    ASSERT_TRUE(modSetupRX::VFOControl);
    EXPECT_EQ(PublicVars.RITSetting, 12000);
    vfo->TunedFrequency(70000000);
    Tick();
    EXPECT_EQ(Digits(), QStringLiteral(" 70000000"));
    PublicVars.RITSetting = 12500;
    Tick();
    EXPECT_EQ(Digits(), QStringLiteral(" 70005000"));
}

// A drag of the dial along its rim, `moves` pointer moves for `degrees` of turn from the top,
// clockwise when positive; press and release included.
void DragDial(QDial& dial, double degrees, int moves) {
    const QPointF centre = QRectF(dial.rect()).center();
    const double radius = std::min(dial.width(), dial.height()) * 0.4;
    const auto at = [&](double angle) {
        const double radians = angle * M_PI / 180;
        return QPointF(centre.x() + radius * std::sin(radians), centre.y() - radius * std::cos(radians));
    };
    const auto send = [&](QEvent::Type type, double angle, Qt::MouseButtons buttons) {
        const QPointF point = at(angle);
        QMouseEvent event(type, point, dial.mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&dial, &event);
    };
    send(QEvent::MouseButtonPress, 0, Qt::LeftButton);
    for (int move = 1; move <= moves; ++move) send(QEvent::MouseMove, degrees * move / moves, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, degrees, Qt::NoButton);
}

// A drag tunes a step for each notch it turns, however its moves arrive: many small ones as at
// rest, or a few large ones as the desktop hands over a drag made while the program waited.
TEST_F(FrontPanelTuning, ADragOfTheDialTunesByHowFarItTurnedHoweverItsMovesArrive) {
    struct Case {
        double degrees;
        int moves;
    };
    std::map<double, std::set<int32_t>> tunedBy;  // by the turn, the frequencies its drags reached
    for (const Case c : {Case{160, 160}, Case{160, 24}, Case{160, 4}, Case{-160, 160}, Case{-160, 24}, Case{-160, 4},
                         Case{400, 400}, Case{400, 8}}) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees in " << c.moves << " moves");
        vfo->TunedFrequency(70000000);
        DragDial(*main->dialtuner, c.degrees, c.moves);
        tunedBy[c.degrees].insert(vfo->TunedFrequency());
        // A notch is a hundredth of a turn (100 Hz a notch while the rate is free).
        EXPECT_NEAR(vfo->TunedFrequency() - 70000000, c.degrees / 360 * 100 * 1000, 2 * 1000);
    }
    for (const auto& [degrees, reached] : tunedBy) EXPECT_EQ(reached.size(), 1u) << degrees << " degrees";
}

// The wheel over the dial tunes one step a notch, as over the display, whichever way the pointer
// came to the dial; the dial's own wheel (three notches of the dial a notch) never acts.
TEST_F(FrontPanelTuning, TheWheelOverTheDialTunesOneStepANotch) {
    for (const int16_t before : std::initializer_list<int16_t>{0, lbl7SegIndex}) {
        SCOPED_TRACE(before);
        PublicVars.FocusArea = before;
        vfo->TunedFrequency(70000000);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), main->dialtuner->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(main->dialtuner, &enter);
        const QPointF at(main->dialtuner->width() / 2.0, main->dialtuner->height() / 2.0);
        QWheelEvent wheel(at, main->dialtuner->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(main->dialtuner, &wheel);
        EXPECT_EQ(vfo->TunedFrequency(), 70000000 + int32_t(vfo->TuneStep()));
    }
}

TEST_F(FrontPanelTuning, TheDialTunesAStepANotchAndTurnsOfTheProgramTuneNothing) {
    vfo->TunedFrequency(70000000);
    main->dialtuner->setValue(main->dialtuner->value() + 5);
    EXPECT_EQ(vfo->TunedFrequency(), 70005000);

    modWheelMouse::TuningRateLocked = true;
    vfo->TuneStep(25000);
    vfo->TunedFrequency(70001234);
    main->dialtuner->setValue(main->dialtuner->value() + 1);
    EXPECT_EQ(vfo->TunedFrequency(), 70025000);
    main->dialtuner->setValue(main->dialtuner->value() - 1);
    EXPECT_EQ(vfo->TunedFrequency(), 70005000);  // 70025000 snaps up to 70030000 first
    modWheelMouse::TuningRateLocked = false;

    // Across the seam of the wrapping dial, whose ends are one place.
    main->dialtuner->setValue(main->dialtuner->maximum() - 1);
    vfo->TunedFrequency(70000000);
    main->dialtuner->setValue(main->dialtuner->maximum() + 1);
    EXPECT_EQ(vfo->TunedFrequency(), 70002000);
    vfo->TunedFrequency(70000000);
    main->dialtuner->setValue(main->dialtuner->minimum());
    EXPECT_EQ(vfo->TunedFrequency(), 69999000);

    // The wheel over the display tunes by the VFO's step once; the tick's dial turn not at all.
    vfo->TuneStep(500);
    vfo->TunedFrequency(70000000);
    PublicVars.FocusArea = lbl7SegIndex;
    const int dial = main->dialtuner->value();
    modWheelMouse::StepValue(lbl7SegIndex, 1, Qt::NoModifier);
    EXPECT_EQ(vfo->TunedFrequency(), 70000500);
    EXPECT_EQ(main->dialtuner->value(), dial + 1);
    modWheelMouse::StepValue(lbl7SegIndex, -1, Qt::NoModifier);
    EXPECT_EQ(vfo->TunedFrequency(), 70000000);
    PublicVars.TuneUpPending = true;
    PublicVars.DigitTuneStep = 1000;
    Tick();
    EXPECT_EQ(vfo->TunedFrequency(), 70001000);
    EXPECT_FALSE(PublicVars.TuneUpPending);

    // The wheel over the spectrum raises a pending step, unless the step is locked.
    modWheelMouse::StepValue(PicScopeIndex, -1, Qt::NoModifier);
    EXPECT_TRUE(PublicVars.TuneDownPending);
    PublicVars.TuneDownPending = false;
    vfo->TuneStepLock(true);
    modWheelMouse::StepValue(PicScopeIndex, 1, Qt::NoModifier);
    EXPECT_FALSE(PublicVars.TuneUpPending);
}

TEST_F(FrontPanelTuning, TheSpanButtonsMoveByTheSoundCardsSpanWithinTheLimits) {
    struct Case {
        bool iq;
        QPushButton* button;
        int32_t from, to;
    } cases[] = {{true, main->cmdTune24Up, 70000000, 70480000},
                 {false, main->cmdTune24Up, 70000000, 70240000},
                 {false, main->cmdTune24Down, 70000000, 69760000},
                 {true, main->cmdTune24Up, 1199900000, 1200000000},
                 {true, main->cmdTune24Down, 20000, 10000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        PublicVars.IQMode = c.iq;
        vfo->TunedFrequency(c.from);
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(vfo->TunedFrequency(), c.to);
    }
}

TEST_F(FrontPanelTuning, TheStepListLocksItsStepAndStoresItInTheActiveSubBand) {
    ASSERT_FALSE(modBandPlan::MainBands.empty());
    const MainBandRecord& band = modBandPlan::MainBands[size_t(modBandPlan::CurrentMainBandIndex)];
    const BandSettings& settings = band.SubBands[size_t(band.ActiveSubBand)].Settings;
    main->cboTuningSteps->setCurrentIndex(4);  // "2.5 KHz"
    EXPECT_EQ(vfo->TuneStep(), 25000);
    EXPECT_EQ(vfo->TuneStepLSD(), 10000);
    EXPECT_EQ(main->lblTuningRate->text(), QStringLiteral("x 2.5 KHz"));
    EXPECT_EQ(settings.TuneStep, 25000);
    EXPECT_TRUE(settings.Changed);
    EXPECT_TRUE(vfo->TuneStepLock());
    main->lbl7Seg_MouseMove(7);
    EXPECT_EQ(vfo->TuneStep(), 25000);

    main->SelectTuneStep(0, false);  // locked: no change without force
    EXPECT_EQ(vfo->TuneStep(), 25000);
    struct Case {
        int32_t index;
        double step;
        const char* caption;
    } cases[] = {{5, 10000, "x 1000 Hz"}, {9, 500, "x 50 Hz"}, {13, 25, "x 2.5 Hz"}, {15, 5, "x 5 dHz"}};
    for (const Case& c : cases) {
        main->SelectTuneStep(c.index, true);
        EXPECT_EQ(vfo->TuneStep(), c.step) << c.index;
        EXPECT_EQ(main->lblTuningRate->text(), QLatin1String(c.caption));
    }
    main->SelectTuneStep(17, true);
    main->SelectTuneStep(std::nullopt, true);  // after the last comes the first
    EXPECT_EQ(vfo->TuneStep(), 100000);
}

TEST_F(FrontPanelTuning, LowSideLORetunesTheSameFrequencyOnTheOtherSideAndAsksARebuild) {
    vfo->IFFrequency(455000);
    vfo->TunedFrequency(F);
    ASSERT_TRUE(vfo->HiSideLo());
    EXPECT_EQ(vfo->OscOut(), F + 4550000);
    QCoreApplication::processEvents();
    ASSERT_FALSE(main->Filters().Requested());
    PublicVars.PowerOn = true;  // the request waits for the post-block work
    main->chkTuneLo->setChecked(true);
    EXPECT_FALSE(vfo->HiSideLo());
    EXPECT_FALSE(PublicVars.HiSideLo);
    EXPECT_EQ(vfo->TunedFrequency(), F);
    EXPECT_EQ(vfo->OscOut(), F - 4550000);
    EXPECT_TRUE(main->Filters().Requested());
    PublicVars.PowerOn = false;
    EXPECT_EQ(main->lblStatsVal[ControlNames::StatsOscillator]->text(), QStringLiteral("6 600 123 Hz"));
}

TEST_F(FrontPanelTuning, TheTickChoosesMediumOrShortWaveUnlessAnotherInputIsChosen) {
    struct Case {
        int32_t tuned;
        int chosenBefore;  // -1 none
        int chosen;
    } cases[] = {{19999999, -1, 1}, {20000000, -1, 2}, {19999999, 2, 1}, {19999999, 3, 3}, {20000000, 3, 3},
                 {20000000, 7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tuned);
        QButtonGroup* group = main->optRFInSel[0]->group();
        group->setExclusive(false);
        for (QRadioButton* option : main->optRFInSel) option->setChecked(false);
        group->setExclusive(true);
        if (c.chosenBefore >= 0) main->optRFInSel[size_t(c.chosenBefore)]->setChecked(true);
        vfo->TunedFrequency(c.tuned);
        Tick();
        for (int i = 0; i < 8; ++i) EXPECT_EQ(main->optRFInSel[size_t(i)]->isChecked(), i == c.chosen) << i;
    }
}

// A step of the wheel or a key over the display, or a turn of the dial, asked while the tuning of
// the one before waits for the hardware is made after it: two asked, two made.
TEST_F(FrontPanelTuning, AStepAskedWhileATuningWaitsIsMadeAfterIt) {
    const struct {
        const char* name;
        std::function<void()> step;
    } cases[] = {
        {"display", [] { modWheelMouse::StepValue(lbl7SegIndex, 1, Qt::NoModifier); }},
        {"dial", [this] { main->dialtuner->setValue(main->dialtuner->value() + 1); }},
    };
    modWheelMouse::TuningRateLocked = true;  // the dial steps by the VFO's step too
    main->dialtuner->setValue((main->dialtuner->minimum() + main->dialtuner->maximum()) / 2);
    // Each write waits for the hardware, running the event loop once.
    auto driver = std::make_shared<RecordingDriver>();
    driver->whileSending = [] { PumpMessages(); };
    driver->Initialise();
    vfo->OscType(driver);
    vfo->TuneStep(500);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vfo->TunedFrequency(70000000);
        int pumps = 0;
        SetPumpMessages([&] {
            if (++pumps == 1) c.step();
        });
        c.step();
        SetPumpMessages(nullptr);
        EXPECT_GE(pumps, 2);
        EXPECT_EQ(vfo->TunedFrequency(), 70001000);
    }
    modWheelMouse::TuningRateLocked = false;
}

TEST_F(FrontPanelTuning, TheRefreshTickResendsOnlyWithAutoUpdateAndWandersItsInterval) {
    auto driver = std::make_shared<RefreshCounter>();
    vfo->OscType(driver);
    vfo->AutoUpdate(false);
    main->tmrVFOUpdate.setInterval(1000);
    main->tmrVFOUpdate_Timer();
    EXPECT_EQ(driver->refreshes, 0);
    EXPECT_EQ(main->tmrVFOUpdate.interval(), 1000);

    vfo->AutoUpdate(true);
    main->VFOUpdateRandom.seed(7);
    std::set<int> intervals;
    for (int tick = 0; tick < 20; ++tick) {
        main->tmrVFOUpdate_Timer();
        intervals.insert(main->tmrVFOUpdate.interval());
    }
    EXPECT_EQ(driver->refreshes, 20);
    EXPECT_GE(*intervals.begin(), 1500);
    EXPECT_LE(*intervals.rbegin(), 3000);
    EXPECT_GT(intervals.size(), 10u);  // it wanders
    driver->CMDOutActive(true);  // a setting on its way is not sent again
    main->tmrVFOUpdate_Timer();
    EXPECT_EQ(driver->refreshes, 20);
}

// The reset countdown as the VFO arms it, its tick run when a clock of the test's reaches it.
TEST_F(FrontPanelTuning, ARetuneAfterTheCountdownResetsTheHardwareFirst) {
    auto handler = std::make_shared<RecordingHandler>();
    auto driver = std::make_shared<RecordingDriver>();
    driver->IFHandler(handler);
    vfo->OscType(driver);
    ASSERT_TRUE(main->tmrRxReset.Enabled());
    ASSERT_EQ(main->tmrRxReset.Interval(), 10000);

    int64_t now = 0, armedAt = 0;
    const auto retuneAfter = [&](int64_t ms, int32_t dHz) {
        now += ms;
        if (main->tmrRxReset.Enabled() && now - armedAt >= main->tmrRxReset.Interval()) main->tmrRxReset_Timer();
        vfo->TunedFrequency(dHz);
        if (main->tmrRxReset.Enabled()) armedAt = now;
    };
    retuneAfter(0, 70000000);
    retuneAfter(5000, 70001000);
    retuneAfter(5000, 70002000);
    EXPECT_TRUE(handler->log.empty());
    EXPECT_EQ(driver->initialisedDevice, 0);
    retuneAfter(11000, 70003000);
    EXPECT_EQ(handler->log.front(), "ResetDevice");
    EXPECT_EQ(driver->initialisedDevice, 1);
    EXPECT_FALSE(vfo->DoRxReset());
    EXPECT_TRUE(main->tmrRxReset.Enabled());
}

TEST_F(FrontPanelTuning, TheClockShowsUTCAndTheRITLabelFollowsOscillatorControl) {
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    main->tmrClock_Timer();
    const QString shown = main->lblClock->text();
    const QTime utc = QDateTime::currentDateTimeUtc().time();
    qunsetenv("TZ");
    tzset();
    const QTime read = QTime::fromString(shown, QStringLiteral("HH:mm:ss"));
    ASSERT_TRUE(read.isValid()) << shown.toStdString();
    const int apart = std::abs(read.secsTo(utc));  // across midnight too
    EXPECT_LE(std::min(apart, 86400 - apart), 2) << shown.toStdString();

    modSetupRX::VFOControl = false;
    main->tmrClock_Timer();
    EXPECT_FALSE(main->lblBFO->isEnabled());
    EXPECT_FALSE(main->lblBFODesc->isEnabled());
    modSetupRX::VFOControl = true;
    main->tmrClock_Timer();
    EXPECT_TRUE(main->lblBFO->isEnabled());
}

// The tuning frame at 7 055 123.4 Hz and at 120 MHz, to build/screenshots/frequency-<Hz>.png, for a
// person to look at.
TEST_F(FrontPanelTuning, ScreenshotsOfTheFrequencyDisplay) {
    const QDir screenshots(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots"));
    ASSERT_TRUE(screenshots.mkpath(QStringLiteral(".")));
    const std::pair<int32_t, const char*> shots[] = {{F, "7055123.4"}, {1200000000, "120000000"}};
    for (const auto& [dHz, name] : shots) {
        vfo->TunedFrequency(dHz);
        Tick();
        const QString file = QStringLiteral("frequency-%1Hz.png").arg(QLatin1String(name));
        EXPECT_TRUE(main->frFreqCtl->grab().save(screenshots.filePath(file)));
    }
}

}  // namespace
