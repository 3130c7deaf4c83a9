// The main window's appearance: the colour scheme painted on every control, the frame and value
// label under the mouse highlighted, and the window dragged by its "Power" frame.

#include "mainwindow/frmMain.h"

#include "app/BusyGuard.h"
#include "app/ErrorPolicy.h"
#include "app/HiLiteBorder.h"
#include "app/PublicFuncs.h"
#include "app/PublicVars.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "bandplan/frmPresetDesc.h"
#include "display/ScopePicture.h"
#include "display/clsSpectrumAnalyser.h"
#include "platform/VBColour.h"
#include "platform/VBError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// The display labels whose handlers set the trace without writing their caption.
constexpr int16_t TraceLabelRecords[] = {lblScopeChn1GainIndex, lblScopeChn1ShiftIndex, lblScopeChn2GainIndex,
                                         lblScopeChn2ShiftIndex, lblY1BrightIndex, lblY2BrightIndex};

// Pictures that keep their own back colour: the keypad's and the LMS panel's caption bars and
// the scope tuning strip.
bool KeepsBackColour(const QWidget& picture) {
    for (const char* name : {"picFKeysCaption", "picSldScopeTune", "picLMSNotchAdjustCaption"}) {
        if (picture.objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// The window's back colour, and the scheme's text colours, by kind of control. Command buttons
// and the other kinds keep their colours.
void PaintByKind(QWidget& control, int32_t back, const SDRColourScheme& scheme) {
    if (qobject_cast<QGroupBox*>(&control) != nullptr) {
        BackColour(control, back);
        ForeColour(control, scheme.SDRFrameNormalColour);
    } else if (qobject_cast<QLabel*>(&control) != nullptr || qobject_cast<QRadioButton*>(&control) != nullptr ||
               qobject_cast<QCheckBox*>(&control) != nullptr) {
        BackColour(control, back);
        ForeColour(control, scheme.SDRLabelColour);
    } else if (qobject_cast<QLineEdit*>(&control) != nullptr || qobject_cast<QComboBox*>(&control) != nullptr ||
               qobject_cast<Shape*>(&control) != nullptr) {
        BackColour(control, back);
    } else if (qobject_cast<PictureBox*>(&control) != nullptr && !KeepsBackColour(control)) {
        BackColour(control, back);
    }
}

const WheelControl& Record(int16_t index) {
    if (index < 0 || index >= modWheelMouse::ctlArrayCount) throw SubscriptError("modWheelMouse.ctlArray");
    return modWheelMouse::ctlArray[index];
}

// The record that shows its value on the label; 0 when none does.
int16_t RecordOf(const QLabel& label) {
    for (const WheelControl& record : modWheelMouse::ctlArray) {
        if (record.Index > 0 && record.Label == &label) return record.Index;
    }
    return 0;
}

// A value label at rest: its normal colour (the RIT label the tuning colour), no box.
void ShowNormal(const WheelControl& record) {
    if (record.Label == nullptr) return;
    ForeColour(*record.Label, record.Index == lblBFOIndex ? PublicVars.SDRColourSchemes.SDRTuningColour
                                                           : record.NormalColour);
    record.Label->setFrameShape(QFrame::NoFrame);
}

constexpr int32_t Green = 0xFF00, Red = 0xFF, Yellow = 0xFFFF;

}  // namespace

void frmMain::ReColour() {
    using PublicFuncs::ScaleColour;
    const ErrorPolicy::Steps steps("frmMain.ReColour");
    const SDRColourScheme& scheme = PublicVars.SDRColourSchemes;
    const int32_t back = BackColour(*this);
    // Windows the main window owns (the description window) keep their own colours.
    for (QWidget* control : findChildren<QWidget*>()) {
        if (control->window() == this) steps.Run([&] { PaintByKind(*control, back, scheme); });
    }
    steps.Run([&] { BackColour(*picTuneDial, int32_t(ToVB(dialtuner->palette().color(QPalette::Button)))); });

    for (WheelControl& record : modWheelMouse::ctlArray) {
        record.FocusColour = scheme.ScrollableLabelFocusColour;
        record.NormalColour = scheme.ScrollableLabelNormalColour;
        if (record.Label != nullptr) ForeColour(*record.Label, record.NormalColour);
    }
    WheelControl& tuning = modWheelMouse::ctlArray[lbl7SegIndex];
    tuning.NormalColour = ScaleColour(scheme.SDRTuningColour, 85);
    tuning.FocusColour = scheme.SDRTuningColour;

    for (QLabel* digit : lbl7Seg) ForeColour(*digit, tuning.NormalColour);
    ForeColour(*lbl7SegLead, tuning.NormalColour);
    const int32_t point = ScaleColour(scheme.SDRTuningColour, 50);
    for (Shape* shape : shpDP) {
        shape->FillColor(point);
        shape->BorderColor(point);
        BackColour(*shape, point);
    }
    const int32_t dimmed = ScaleColour(scheme.SDRTuningColour, 75);
    for (QLabel* unit : lblScale) ForeColour(*unit, dimmed);
    for (QWidget* control : std::initializer_list<QWidget*>{lblTuningRate, chkTuneLo, lblBFO, lblBFODesc}) {
        ForeColour(*control, scheme.SDRTuningColour);
    }
    ForeColour(*lblTuneDialRate, 0);
    lblTuneDialRate->setAutoFillBackground(false);  // black on the dial's panel
    ForeColour(*lblClock, dimmed);
    ForeColour(*lblRecordSize, scheme.ScrollableLabelFocusColour);
    ForeColour(*lblRecordTime, scheme.ScrollableLabelFocusColour);
    ForeColour(*optPwr[0], Green);
    ForeColour(*optPwr[1], Red);
    ForeColour(*optPwr[2], Yellow);

    for (ScopePicture* scope : picScope) steps.Run([&] { BackColour(*scope, Analyser().ScopeBackColour()); });
    for (PictureBox* meter : picSmeter) BackColour(*meter, 0);
    steps.Run([&] { DrawSMeterScale(); });
}

void frmMain::BackColor(int32_t colour) { BackColour(*this, colour); }

void frmMain::UnFocusFrames() {
    const int32_t normal = PublicVars.SDRColourSchemes.SDRFrameNormalColour;
    for (QGroupBox* frame : findChildren<QGroupBox*>()) ForeColour(*frame, normal);
    ForeColour(*lblSubBand, normal);
}

void frmMain::FocusFrame(QGroupBox* frame) {
    // Dropped when entered again: a highlight; the outer one draws the frame in focus.
    const BusyGuard busy(focusFrameBusy_);
    if (!busy) return;
    UnFocusFrames();
    ForeColour(*frame, PublicVars.SDRColourSchemes.SDRFrameFocusColour);
}

void frmMain::HighlightLabel(int16_t index) {
    // Dropped when entered again: a highlight; the outer one draws the label in focus.
    const BusyGuard busy(highlightBusy_);
    if (!busy || index == PublicVars.FocusArea) return;
    if (index < 0) index = PublicVars.FocusArea;
    const WheelControl& record = Record(index);
    if (record.Disabled) return;
    PublicVars.FocusArea = index;
    Picture1->setFocus();
    if (record.Label != nullptr) {
        ForeColour(*record.Label, record.FocusColour);
        if (MouseOverS::HiLiteBorder) record.Label->setFrameShape(QFrame::Box);
    }
}

void frmMain::UnhighlightLabel() { UnhighlightLabel(PublicVars.FocusArea); }

void frmMain::UnhighlightLabel(int16_t index) {
    // 0 names no record: only the wheel target goes.
    if (index > 0 && index < modWheelMouse::ctlArrayCount) ShowNormal(modWheelMouse::ctlArray[index]);
    PublicVars.FocusArea = 0;
}

void frmMain::DarkenControls() {
    cboBandSelect->hide();
    cboSubBandSelect->hide();
    lstSubBandSelect->hide();
    lblSubBand->show();
    for (const WheelControl& record : modWheelMouse::ctlArray) ShowNormal(record);
    for (QLabel* label : lblSpectrumFreq) label->hide();
    PresetDescWindow->hide();
    PublicVars.FocusArea = 0;
}

void frmMain::ConnectFocusHandlers() {
    // How a frame takes the focus colour when the mouse moves over it, and which value labels
    // then return to normal (0: only the wheel target is cleared).
    enum class Focus { Direct, Guarded, None };
    struct FrameFocus {
        QGroupBox* frame;
        Focus focus;
        std::vector<int16_t> unhighlight;
    };
    const FrameFocus frames[] = {
        {frAFOut, Focus::Direct, {0, lblOutVolIndex}},
        {frAGC, Focus::Direct, {0, lblAGCAttackIndex, lblAGCDecayIndex}},
        {frDispMode, Focus::Direct, {0}},
        {frIFFilter, Focus::Direct, {0, lblIFHiIndex, lblIFLoIndex}},
        {frDemod, Focus::Direct, {lblFilterHiIndex, lblFilterLoIndex, 0}},
        {frFilters, Focus::Direct, {0, lblFilterHiIndex, lblFilterLoIndex}},
        {frNB, Focus::Guarded, {0, lblNBIndex}},
        {frNotch, Focus::Guarded, {0, lblNotchCIndex, lblNotchWIndex}},
        {frPower, Focus::Guarded, {}},
        {frScopeChn1Ctl, Focus::Guarded, {}},
        {frScopeChn2Ctl, Focus::Guarded, {}},
        {frScopeMode, Focus::Guarded, {}},
        {frScopeSweep, Focus::Guarded, {}},
        {frScopeYMode, Focus::Guarded, {}},
        {frFreqCtl, Focus::None, {}},
    };
    for (const FrameFocus& entry : frames) {
        mouseMoves_[entry.frame] = [this, entry](const QMouseEvent& event) {
            if (entry.focus == Focus::Guarded) {
                FocusFrame(entry.frame);
            } else {
                UnFocusFrames();
                if (entry.focus == Focus::Direct) {
                    ForeColour(*entry.frame, PublicVars.SDRColourSchemes.SDRFrameFocusColour);
                }
            }
            for (const int16_t index : entry.unhighlight) UnhighlightLabel(index);
            if (entry.frame == frPower) frPower_MouseMove(event);
        };
    }
    // The value labels: the one under the mouse is highlighted and becomes the wheel target; a
    // right click restores its default.
    for (QLabel* label : {lblScopeChn1Gain, lblScopeChn1Shift, lblScopeChn2Gain, lblScopeChn2Shift, lblScopeXWidth,
                          lblFilterHi, lblFilterLo, lblNB, lblOutVol, lblNotchC, lblNotchW, lblAGCAttack,
                          lblAGCDecay, lblScopeXCentre, lblIFHi, lblIFLo, lblSpectrumSmooth, lblBFO, lblY1Bright,
                          lblY2Bright, lblIFShift, lblFrameRate, lblLMSMu, lblLMSLeakageFactor, lblLMSFilterTaps,
                          lblLMSDelayLineLen}) {
        mouseMoves_[label] = [this, label](const QMouseEvent&) {
            DarkenControls();
            if (const int16_t index = RecordOf(*label)) HighlightLabel(index);
        };
        mouseDowns_[label] = [this, label](const QMouseEvent& event) {
            const int16_t index = RecordOf(*label);
            // The display's centre comes back on any button.
            if (index == 0 || (event.button() != Qt::RightButton && index != lblScopeXCentreIndex)) return;
            if (index == lblAGCAttackIndex || index == lblAGCDecayIndex) return AGCLabel_RightClick(index);
            if (EdgeLabel_RightClick(index)) return;
            WheelControl& record = modWheelMouse::ctlArray[index];
            record.Value = record.Default;
            // The trace gains, shifts and brightness have no caption of their own handler.
            if (std::ranges::find(TraceLabelRecords, index) != std::end(TraceLabelRecords)) {
                modWheelMouse::WriteValue(record);
            }
            ErrorPolicy::RunStep("frmMain.ValueLabel_MouseDown", [&] { modWheelMouse::RunHandler(index); },
                                 ErrorPolicy::Skip::Always);
        };
    }
    mouseMoves_[picCalib] = [this](const QMouseEvent&) { picCalib_MouseMove(); };
    mouseDowns_[frPower] = [this](const QMouseEvent& event) { frPower_MouseDown(event); };
    mouseUps_[frPower] = [this](const QMouseEvent&) { frPower_MouseUp(); };
    for (size_t i = 0; i < optSubBand.size(); ++i) {
        mouseMoves_[optSubBand[i]] = [this, i](const QMouseEvent&) { optSubBand_MouseMove(int16_t(i)); };
        mouseMoves_[optPreset[i]] = [this, i](const QMouseEvent&) { optPreset_MouseMove(int16_t(i)); };
    }

    setMouseTracking(true);
    for (auto* handlers : {&mouseMoves_, &mouseDowns_, &mouseUps_}) {
        for (auto it = handlers->cbegin(); it != handlers->cend(); ++it) {
            auto* control = const_cast<QWidget*>(static_cast<const QWidget*>(it.key()));
            control->setMouseTracking(true);
            control->installEventFilter(this);
        }
    }
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    for (size_t i = 0; i < sldBW.size(); ++i) {
        if (watched == sldBW[i]) {
            sldBW_Event(int16_t(i), *event);
            return QWidget::eventFilter(watched, event);
        }
    }
    // The pointer gone from the display takes the frequency read-out with it.
    if (event->type() == QEvent::Leave && std::ranges::find(picScope, watched) != picScope.end()) {
        HideScopeReadOut();
        return QWidget::eventFilter(watched, event);
    }
    const decltype(mouseMoves_)* handlers = nullptr;
    switch (event->type()) {
    case QEvent::MouseMove: handlers = &mouseMoves_; break;
    case QEvent::MouseButtonPress: handlers = &mouseDowns_; break;
    case QEvent::MouseButtonRelease: handlers = &mouseUps_; break;
    default: return QWidget::eventFilter(watched, event);
    }
    const auto handler = handlers->constFind(watched);
    if (handler == handlers->cend()) return QWidget::eventFilter(watched, event);
    (*handler)(*static_cast<QMouseEvent*>(event));
    return true;
}

// Only the window's own background: a control's moves are the control's.
void frmMain::mouseMoveEvent(QMouseEvent* event) {
    if (childAt(event->position().toPoint()) == nullptr) Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}

void frmMain::mouseReleaseEvent(QMouseEvent* event) {
    Form_MouseUp();
    QWidget::mouseReleaseEvent(event);
}

void frmMain::Form_MouseMove() {
    DarkenControls();
    PublicVars.FocusArea = 0;
}

void frmMain::Form_MouseUp() { DragActive = false; }

void frmMain::picCalib_MouseMove() { DarkenControls(); }

void frmMain::frPower_MouseDown(const QMouseEvent& event) {
    DragActive = true;
    DragStartX = TwipsOf(event.position().x());
    DragStartY = TwipsOf(event.position().y());
}

void frmMain::frPower_MouseMove(const QMouseEvent& event) {
    if (!DragActive) return;
    const int32_t left = x() * TwipsPerPixel - DragStartX + TwipsOf(event.position().x());
    const int32_t top = y() * TwipsPerPixel - DragStartY + TwipsOf(event.position().y());
    move(VB::CLng(double(left) / TwipsPerPixel), VB::CLng(double(top) / TwipsPerPixel));
}

void frmMain::frPower_MouseUp() { DragActive = false; }
