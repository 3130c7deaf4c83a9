// The main window after start-up, on the offscreen platform: its controls' places, the colour
// scheme painted on them, the frame and value label under the mouse, the drag by "Power", and a
// screenshot of the whole window.

#include "SupervisorFixture.h"

#include "app/HiLiteBorder.h"
#include "app/PublicFuncs.h"
#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "display/clsSpectrumAnalyser.h"
#include "mainwindow/ControlKinds.h"
#include "mainwindow/SMeterScale.h"
#include "mainwindow/ValueLabels.h"
#include "mainwindow/frmMain.h"
#include "platform/VBColour.h"
#include "tuning/modSetupRX.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDial>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWheelEvent>

namespace {

constexpr int32_t Background = 0x201008;
constexpr int32_t LabelColour = 0x00FF00;  // unlike the value labels' colour

class MainWindowAppearance : public SupervisorFixture {
protected:
    void SetUp() override {
        SupervisorFixture::SetUp();
        modWheelMouse::ResetForTest();
        MouseOverS::HiLiteBorder = false;
        AddBandPlan(QStringLiteral("Broadcast.bpl"));
        supervisor = MakeSupervisor();
        supervisor->Form_Load();
        main = supervisor->MainForm();
        ASSERT_NE(main, nullptr);
        // The digits as the first tune tick, 50 ms after the load, shows them.
        main->tmrTune_Timer();
        // Full size, as the display-size handler gives it.
        main->resize(main->width(), main->picCalib->geometry().bottom() + 1);
        // The placeholder and the value labels, as the load gives them.
        modWheelMouse::SetWheelLabel(main->Label1);
        FillWheelControls([this](const QString& name) { return main->findChild<QLabel*>(name); }, Analyser());
    }
    void TearDown() override {
        if (main != nullptr) {
            main->close();
            EXPECT_TRUE(TickUntilEnded(*supervisor));
        }
        modWheelMouse::ResetForTest();
        MouseOverS::HiLiteBorder = false;
        SupervisorFixture::TearDown();
    }

    static clsSpectrumAnalyser& Analyser() {
        return dynamic_cast<clsSpectrumAnalyser&>(*PublicVars.SpectrumAnalyser);
    }
    // As the load and the configuration dialog call it: the window's back colour set first.
    void ReColour() {
        PublicVars.SDRColourSchemes.SDRBackgroundColour = Background;
        PublicVars.SDRColourSchemes.SDRLabelColour = LabelColour;
        BackColour(*main, Background);
        main->ReColour();
    }
    QWidget& Control(const char* name) const {
        auto* control = main->findChild<QWidget*>(QLatin1String(name));
        if (control == nullptr) throw std::runtime_error(name);
        return *control;
    }
    void Send(QWidget& target, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton) {
        QMouseEvent event(type, at, target.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &event);
    }
    void MoveOver(QWidget& target) { Send(target, QEvent::MouseMove, QPoint(2, 2)); }

    std::unique_ptr<frmSupervisor> supervisor;
    frmMain* main = nullptr;
};

// Controls that share one place by design; the band plan or the display shows one of them, and
// the LMS panel is raised over the window.
bool Stacked(const QWidget& a, const QWidget& b) {
    const QStringList pair = {a.objectName(), b.objectName()};
    return (pair.contains(QStringLiteral("lblSubBand")) && pair.contains(QStringLiteral("cboSubBandSelect"))) ||
           (pair.contains(QStringLiteral("lblSpectrumFreq_0")) && pair.contains(QStringLiteral("lblSpectrumFreq_1"))) ||
           // The cursor frame lies around the marked digit.
           pair.contains(QStringLiteral("shpTuneStep")) || pair.contains(QStringLiteral("frLMSAdjust"));
}

// Every shown control lies inside its panel, shows its whole caption, and no two shown controls of
// one panel overlap.
TEST_F(MainWindowAppearance, ShownControlsFitTheirPanelsWithoutOverlapping) {
    main->optDisplaySize_Click(3);  // the full size: every band inside the window
    main->frLMSAdjust->show();
    QStringList faults;
    const QList<QWidget*> controls = main->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_")) ||
            !control->isVisibleTo(main)) {
            continue;
        }
        QWidget* panel = control->parentWidget();
        // The tune marker follows the receive offset, which may lie off the shown span; the strip
        // clips it.
        if (control != main->shpScopeTune && !panel->rect().contains(control->geometry())) faults << control->objectName() + " leaves its panel";
        // A push button's hint has a minimum width of the style's; its caption needs less.
        const auto* button = qobject_cast<QPushButton*>(control);
        const int needed = button != nullptr ? button->fontMetrics().horizontalAdvance(button->text()) + 8
                                             : control->sizeHint().width();
        const bool captioned = qobject_cast<QLabel*>(control) != nullptr || qobject_cast<QAbstractButton*>(control);
        // The sub-band buttons' "S10" to "S18" show whole; the style asks one pixel more than
        // their width for its margins.
        const bool subBand = control->objectName().startsWith(QLatin1String("optSubBand_"));
        if (captioned && needed > control->width() + (subBand ? 1 : 0)) {
            faults << control->objectName() + " cuts its caption off";
        }
        for (QWidget* other : controls) {
            if (Stacked(*control, *other)) continue;
            if (other != control && other->parentWidget() == panel && other->isVisibleTo(main) &&
                !other->objectName().isEmpty() && control->objectName() < other->objectName() &&
                control->geometry().intersects(other->geometry())) {
                faults << control->objectName() + " overlaps " + other->objectName();
            }
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();

    // The four window sizes end at these, in this order.
    const auto bottom = [this](const char* name) { return Control(name).geometry().bottom(); };
    EXPECT_LT(bottom("frPower"), bottom("frDemod"));
    EXPECT_LT(bottom("frDemod"), bottom("picRecorder"));
    EXPECT_LT(bottom("picRecorder"), bottom("picCalib"));
    EXPECT_EQ(main->lbl7Seg[3]->objectName(), QStringLiteral("lbl7Seg_3"));
}

TEST_F(MainWindowAppearance, TheSchemeReachesEachKindOfControl) {
    const SDRColourScheme& scheme = PublicVars.SDRColourSchemes;
    for (const char* name : {"picFKeysCaption", "picSldScopeTune", "picLMSNotchAdjustCaption"}) {
        BackColour(Control(name), 0x3F00);
    }
    const int32_t buttonBack = BackColour(*main->cmdConfig);
    Analyser().ScopeBackColour(0x400000);
    static_cast<SMeterScale*>(main->picSmeter[2])->Print({});
    ReColour();

    struct Expected {
        const char* control;
        bool fore;  // else the back colour
        int32_t colour;
    };
    const int32_t tuning = scheme.SDRTuningColour;
    const Expected table[] = {
        {"lbl7Seg_0", true, 0xD9}, {"lbl7Seg_8", true, 0xD9}, {"lblScale_1", true, 0xBF}, {"lblClock", true, 0xBF},
        {"lblBFO", true, tuning}, {"lblBFODesc", true, tuning}, {"chkTuneLo", true, tuning},
        {"lblTuningRate", true, tuning}, {"lblTuneDialRate", true, 0},
        {"lblFilterHi", true, scheme.ScrollableLabelNormalColour},
        {"lblLMSMu", true, scheme.ScrollableLabelNormalColour},
        {"lblRecordTime", true, scheme.ScrollableLabelFocusColour},
        {"optPwr_0", true, 0xFF00}, {"optPwr_1", true, 0xFF}, {"optPwr_2", true, 0xFFFF},
        {"lblVer", true, LabelColour}, {"optMode_2", true, LabelColour}, {"chkMute", true, LabelColour},
        {"frAGC", true, scheme.SDRFrameNormalColour},
        {"lblVer", false, Background}, {"frAGC", false, Background}, {"chkMute", false, Background},
        {"cboBandSelect", false, Background}, {"txtRecordFileName", false, Background},
        {"picRecorder", false, Background}, {"shpScopeTune", false, Background},
        {"picFKeysCaption", false, 0x3F00}, {"picSldScopeTune", false, 0x3F00},
        {"picLMSNotchAdjustCaption", false, 0x3F00}, {"cmdConfig", false, buttonBack},
        {"shpDP_0", false, 0x80}, {"picScope_0", false, 0x400000}, {"picScope_1", false, 0x400000},
        {"picSmeter_2", false, 0}, {"picTuneDial", false, int32_t(ToVB(main->dialtuner->palette().button().color()))},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.control);
        EXPECT_EQ(e.fore ? ForeColour(Control(e.control)) : BackColour(Control(e.control)), e.colour);
    }
    EXPECT_EQ(main->shpDP[2]->FillColor(), 0x80);
    EXPECT_EQ(main->shpDP[2]->BorderColor(), 0x80);
    EXPECT_EQ(modWheelMouse::ctlArray[lbl7SegIndex].NormalColour, 0xD9);
    EXPECT_EQ(modWheelMouse::ctlArray[lbl7SegIndex].FocusColour, tuning);
    EXPECT_EQ(modWheelMouse::ctlArray[lblScopeChn1GainIndex].FocusColour, scheme.ScrollableLabelFocusColour);
    // The scheme redraws the meter's scale.
    EXPECT_FALSE(static_cast<const SMeterScale*>(main->picSmeter[2])->Printed().empty());
}

// Moving from a highlighted value label of "Filters" into "Mode": the filter edges return to
// their normal colour and lose the box, and "Mode" takes the focus colour.
TEST_F(MainWindowAppearance, LeavingTheFilterLabelsForModeReturnsThemToNormal) {
    ReColour();
    MouseOverS::HiLiteBorder = true;
    const SDRColourScheme& scheme = PublicVars.SDRColourSchemes;
    MoveOver(*main->frFilters);
    main->HighlightLabel(lblFilterHiIndex);
    main->HighlightLabel(lblFilterLoIndex);
    EXPECT_EQ(ForeColour(*main->lblFilterLo), scheme.ScrollableLabelFocusColour);
    EXPECT_EQ(main->lblFilterLo->frameShape(), QFrame::Box);
    EXPECT_EQ(PublicVars.FocusArea, lblFilterLoIndex);

    MoveOver(*main->frDemod);
    for (QLabel* label : {main->lblFilterHi, main->lblFilterLo}) {
        EXPECT_EQ(ForeColour(*label), scheme.ScrollableLabelNormalColour);
        EXPECT_EQ(label->frameShape(), QFrame::NoFrame);
    }
    EXPECT_EQ(PublicVars.FocusArea, 0);
    EXPECT_EQ(ForeColour(*main->frDemod), scheme.SDRFrameFocusColour);
    EXPECT_EQ(ForeColour(*main->frFilters), scheme.SDRFrameNormalColour);
}

// The frame under the mouse takes the focus colour (the frequency frame none) and the others the
// normal one; the scope frames, "Power" and the frequency frame leave the wheel target, the rest,
// the window's background and the statistics panel clear it.
TEST_F(MainWindowAppearance, EachFrameFocusesAndKeepsOrClearsTheWheelTarget) {
    ReColour();
    const SDRColourScheme& scheme = PublicVars.SDRColourSchemes;
    struct Case {
        const char* frame;
        bool focused;
        bool keepsTarget;
    };
    const Case cases[] = {
        {"frAFOut", true, false},       {"frAGC", true, false},         {"frDispMode", true, false},
        {"frIFFilter", true, false},    {"frDemod", true, false},       {"frFilters", true, false},
        {"frNB", true, false},          {"frNotch", true, false},       {"frPower", true, true},
        {"frScopeChn1Ctl", true, true}, {"frScopeChn2Ctl", true, true}, {"frScopeMode", true, true},
        {"frScopeSweep", true, true},   {"frScopeYMode", true, true},   {"frFreqCtl", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        MoveOver(*main->frAGC);
        main->HighlightLabel(lblScopeChn1GainIndex);
        MoveOver(Control(c.frame));
        EXPECT_EQ(PublicVars.FocusArea, c.keepsTarget ? lblScopeChn1GainIndex : 0);
        for (QGroupBox* frame : main->findChildren<QGroupBox*>()) {
            const bool focused = c.focused && frame->objectName() == QLatin1String(c.frame);
            EXPECT_EQ(ForeColour(*frame), focused ? scheme.SDRFrameFocusColour : scheme.SDRFrameNormalColour)
                << frame->objectName().toStdString();
        }
    }

    for (QWidget* target : {static_cast<QWidget*>(main->picCalib), static_cast<QWidget*>(main)}) {
        main->HighlightLabel(lblNotchCIndex);
        main->cboBandSelect->show();
        main->lblSpectrumFreq[1]->show();
        MoveOver(*target);
        EXPECT_EQ(PublicVars.FocusArea, 0);
        EXPECT_EQ(ForeColour(*main->lblNotchC), scheme.ScrollableLabelNormalColour);
        EXPECT_TRUE(main->cboBandSelect->isHidden());
        EXPECT_TRUE(main->lblSpectrumFreq[1]->isHidden());
        EXPECT_FALSE(main->lblSubBand->isHidden());
    }
}

// The sub-band's name right of the Presets frame ends within the frame: a long one in an
// ellipsis, the whole name its tool tip; a short one as it is. The drop-down the pointer swaps
// the label for shows the whole name too, as its tool tip and in its list.
TEST_F(MainWindowAppearance, TheSubBandNameEndsWithinThePresetsFrame) {
    const QString longName = QStringLiteral("Tropical band west and east");
    for (const QString& name : {longName, QStringLiteral("CW")}) {
        main->cboSubBandSelect->clear();
        main->cboSubBandSelect->addItem(name);
        main->cboSubBandSelect_Click();
        const QLabel& label = *main->lblSubBand;
        EXPECT_LE(label.geometry().right(), main->frPresets->contentsRect().right());
        EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.contentsRect().width());
        EXPECT_EQ(label.toolTip(), name);
        if (name == longName) {
            EXPECT_TRUE(label.text().startsWith(QStringLiteral(" Tropical"))) << label.text().toStdString();
            EXPECT_TRUE(label.text().contains(QChar(0x2026))) << label.text().toStdString();
        } else {
            EXPECT_EQ(label.text(), QStringLiteral(" CW "));
        }
        main->lblSubBand_MouseMove();
        const QComboBox& combo = *main->cboSubBandSelect;
        EXPECT_FALSE(combo.isHidden());
        EXPECT_EQ(combo.toolTip(), name);
        EXPECT_GE(combo.view()->minimumWidth(), combo.view()->fontMetrics().horizontalAdvance(name));
    }
}

// A call that arrives while the frame focus runs (here from a palette change it makes) is ignored.
TEST_F(MainWindowAppearance, FocusFrameEnteredAgainDoesNothing) {
    ReColour();
    class Reenter : public QObject {
    public:
        Reenter(frmMain* window) : window_(window) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::PaletteChange) window_->FocusFrame(window_->frNotch);
            return false;
        }
        frmMain* window_;
    } reenter(main);
    main->lblSubBand->installEventFilter(&reenter);
    main->FocusFrame(main->frNB);
    main->lblSubBand->removeEventFilter(&reenter);
    EXPECT_EQ(ForeColour(*main->frNB), PublicVars.SDRColourSchemes.SDRFrameFocusColour);
    EXPECT_EQ(ForeColour(*main->frNotch), PublicVars.SDRColourSchemes.SDRFrameNormalColour);
}

// Pressing on "Power" and moving drags the window by the distance moved; releasing the button
// over the window's background ends the drag.
TEST_F(MainWindowAppearance, PowerDragsTheWindowUntilTheButtonIsReleased) {
    main->move(100, 80);
    Send(*main->frPower, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    EXPECT_TRUE(main->DragActive);
    EXPECT_EQ(main->DragStartX, 150);
    EXPECT_EQ(main->DragStartY, 150);
    Send(*main->frPower, QEvent::MouseMove, QPoint(30, 15), Qt::LeftButton);
    EXPECT_EQ(main->pos(), QPoint(120, 85));

    Send(*main, QEvent::MouseButtonRelease, QPoint(1, 100), Qt::LeftButton);
    EXPECT_FALSE(main->DragActive);
    Send(*main->frPower, QEvent::MouseMove, QPoint(50, 50));
    EXPECT_EQ(main->pos(), QPoint(120, 85));
}

// HighlightLabel: the current record again does nothing, -1 highlights it again, a disabled
// record never becomes current; the box only with the option. The keyboard focus goes to Picture1.
TEST_F(MainWindowAppearance, HighlightingKeepsToTheCurrentAndEnabledRecords) {
    ReColour();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    const SDRColourScheme& scheme = PublicVars.SDRColourSchemes;
    for (const bool border : {false, true}) {
        SCOPED_TRACE(border ? "with border" : "without border");
        MouseOverS::HiLiteBorder = border;
        main->DarkenControls();
        main->HighlightLabel(lblFilterHiIndex);
        EXPECT_EQ(ForeColour(*main->lblFilterHi), scheme.ScrollableLabelFocusColour);
        EXPECT_EQ(main->lblFilterHi->frameShape(), border ? QFrame::Box : QFrame::NoFrame);
        EXPECT_TRUE(main->Picture1->hasFocus());

        ForeColour(*main->lblFilterHi, scheme.ScrollableLabelNormalColour);
        main->HighlightLabel(lblFilterHiIndex);
        EXPECT_EQ(ForeColour(*main->lblFilterHi), scheme.ScrollableLabelNormalColour) << "current: nothing";
        main->HighlightLabel(-1);
        EXPECT_EQ(ForeColour(*main->lblFilterHi), scheme.ScrollableLabelFocusColour) << "-1: the current again";

        // The notch centre is disabled until the notch is switched on.
        ASSERT_TRUE(modWheelMouse::ctlArray[lblNotchCIndex].Disabled);
        main->HighlightLabel(lblNotchCIndex);
        EXPECT_EQ(PublicVars.FocusArea, lblFilterHiIndex);
        EXPECT_EQ(ForeColour(*main->lblNotchC), scheme.ScrollableLabelNormalColour);
    }
    // The RIT label rests in the tuning colour.
    ASSERT_NE(modWheelMouse::ctlArray[lblBFOIndex].NormalColour, scheme.SDRTuningColour);
    main->HighlightLabel(lblBFOIndex);
    EXPECT_EQ(ForeColour(*main->lblBFO), scheme.ScrollableLabelFocusColour);
    main->UnhighlightLabel(lblBFOIndex);
    EXPECT_EQ(ForeColour(*main->lblBFO), scheme.SDRTuningColour);
    EXPECT_EQ(main->lblBFO->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(PublicVars.FocusArea, 0);
}

// Pointing at a value label makes it the wheel target in place of the last; the wheel then steps
// it, Shift coarser, Ctrl finer, and a right click restores its default; the left does nothing.
TEST_F(MainWindowAppearance, PointTurnAndRightClickAValueLabel) {
    ReColour();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    ASSERT_TRUE(modWheelMouse::Hooked());
    const SDRColourScheme& scheme = PublicVars.SDRColourSchemes;
    MoveOver(*main->lblFilterHi);
    MoveOver(*main->lblIFShift);
    EXPECT_EQ(PublicVars.FocusArea, lblIFShiftIndex);
    EXPECT_EQ(ForeColour(*main->lblIFShift), scheme.ScrollableLabelFocusColour);
    EXPECT_EQ(ForeColour(*main->lblFilterHi), scheme.ScrollableLabelNormalColour);

    const auto turn = [this](Qt::KeyboardModifiers keys) {
        const QPointF at(2, 2);
        QWheelEvent event(at, main->lblIFShift->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, keys,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(main->lblIFShift, &event);
    };
    // The fixture ran every record's handler, the strip's too, which moved the IF shift with the
    // BFO: start from its default.
    Send(*main->lblIFShift, QEvent::MouseButtonPress, QPoint(2, 2), Qt::RightButton);
    turn(Qt::NoModifier);
    turn(Qt::ShiftModifier);
    turn(Qt::ControlModifier);
    EXPECT_EQ(modWheelMouse::ctlArray[lblIFShiftIndex].Value, 121);
    EXPECT_EQ(main->lblIFShift->text(), QStringLiteral("121"));
    EXPECT_EQ(PublicVars.NCOFrequency, 12121);

    Send(*main->lblIFShift, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton);
    EXPECT_EQ(PublicVars.NCOFrequency, 12121);
    Send(*main->lblIFShift, QEvent::MouseButtonPress, QPoint(2, 2), Qt::RightButton);
    EXPECT_EQ(modWheelMouse::ctlArray[lblIFShiftIndex].Value, 0);
    EXPECT_EQ(PublicVars.NCOFrequency, 12000);
    EXPECT_EQ(main->lblIFShift->text(), QStringLiteral("0"));
}

// A highlighted value label with and without its box, to build/screenshots/valuelabel.png and
// valuelabel-border.png, for a person to look at.
TEST_F(MainWindowAppearance, ScreenshotsOfAHighlightedValueLabel) {
    ReColour();
    const QDir screenshots(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots"));
    ASSERT_TRUE(screenshots.mkpath(QStringLiteral(".")));
    for (const bool border : {false, true}) {
        MouseOverS::HiLiteBorder = border;
        MoveOver(*main->lblIFShift);
        const QString file = border ? QStringLiteral("valuelabel-border.png") : QStringLiteral("valuelabel.png");
        EXPECT_TRUE(main->frIFFilter->grab().save(screenshots.filePath(file)));
        main->DarkenControls();
    }
}

// Writes the window as drawn to build/screenshots/mainwindow.png (the test programs are in
// build/tests) for a person to look at.
TEST_F(MainWindowAppearance, Screenshot) {
    ReColour();
    const QDir screenshots(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots"));
    ASSERT_TRUE(screenshots.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(main->grab().save(screenshots.filePath(QStringLiteral("mainwindow.png"))));
}

// The window in each of its four sizes, with the Elektor receiver's panel, to
// build/screenshots/mainwindow-<size>.png.
TEST_F(MainWindowAppearance, ScreenshotsOfTheFourSizes) {
    ReColour();
    modSetupRX::RXModelSection = QStringLiteral("RXModel.Elektor 2007-05 IQ SDR");
    // The frame as the load measures it.
    PublicVars.CaptionHeight = (main->frameGeometry().height() - main->height()) * TwipsPerPixel;
    PublicVars.BorderWidth = (main->frameGeometry().width() - main->width()) / 2 * TwipsPerPixel;
    const QDir screenshots(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots"));
    ASSERT_TRUE(screenshots.mkpath(QStringLiteral(".")));
    const char* const sizes[] = {"Comp", "Std", "Ext", "Full"};
    for (int16_t index = 0; index < 4; ++index) {
        main->optDisplaySize[index]->setChecked(true);
        const QString file = QStringLiteral("mainwindow-%1.png").arg(QLatin1String(sizes[index]));
        EXPECT_TRUE(main->grab().save(screenshots.filePath(file)));
    }
    modSetupRX::RXModelSection.clear();
}

}  // namespace
