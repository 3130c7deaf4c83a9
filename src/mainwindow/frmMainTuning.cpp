// The front panel's tuning: the frequency display with its digit cursor, step lock, pop-up menu,
// scale labels and keys; the tuning dial, the span buttons, the low-side LO and the step list;
// the tune, clock and oscillator-refresh timers; the wheel over the display and the spectrum.
// Keys and the wheel over the spectrum only raise a pending step: the tune tick applies it, so
// tuning never runs faster than that tick.

#include "mainwindow/frmMain.h"

#include "app/DorurText.h"
#include "app/ErrorPolicy.h"
#include "app/TracedEventFilter.h"
#include "app/PublicFuncs.h"
#include "app/PublicVars.h"
#include "app/ReceiveOffset.h"
#include "app/Tuning.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "bandplan/modBandPlan.h"
#include "display/clsSpectrumAnalyser.h"
#include "mainwindow/SevenSegmentDigit.h"
#include "platform/UserDialogs.h"
#include "platform/VBError.h"
#include "receiver/DisplayTap.h"
#include "tuning/DDSChip.h"
#include "tuning/clsVFO.h"
#include "tuning/modSetupRX.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t DigitCount = 9;
constexpr int32_t LastDigit = DigitCount - 1;
constexpr double DialStep = 1000;          // dHz a notch of the dial tunes while the rate is free
constexpr int32_t IQSpan = 480000;          // dHz the span buttons move an I/Q receiver
constexpr int32_t RealSpan = 240000;        // and a real-IF one
constexpr int32_t KeyTuneInterval = 20;     // ms of the tune tick once a key has been used
constexpr int32_t MWBelow = 20000000;       // dHz: the medium-wave input below 2 MHz
constexpr int RFInMW = 1, RFInSW = 2;
// The RF inputs a user chooses by hand ("Wide", "EXT", "AUX1" to "AUX3", "CAL"): they hold.
constexpr int RFInManual[] = {0, 3, 4, 5, 6, 7};
constexpr int32_t LowSideColour = 0xC0;  // dark red
constexpr int32_t HighSideColour = 0xFF;
constexpr int32_t ButtonFace = 0xC0C0C0;

const QStringList VFOControlMenu = {QStringLiteral("Cancel"), QStringLiteral("-"), QStringLiteral("Set Tuning Rate"),
                                    QStringLiteral("Lock Tune Rate"), QStringLiteral("Unlock Tune rate")};
enum MenuItem { MenuCancel = 0, MenuSetTuningRate = 2, MenuLockTuneRate = 3, MenuUnlockTuneRate = 4 };

double PowerOfTen(int32_t digit) { return std::pow(10.0, LastDigit - digit); }

// The runtime's plain number text: no grouping, decimals only where there are any.
QString Plain(double value) { return QString::number(value, 'g', 15); }

const WheelControl& TuningRecord() { return modWheelMouse::ctlArray[lbl7SegIndex]; }

// The step table's digit and multiplier of an entry: the largest steps on the kHz digit, times
// up to ten.
struct DigitAndMultiplier {
    int32_t digit;
    float multiplier;
};
DigitAndMultiplier StepDigit(int32_t index, double value) {
    if (index <= 4) return {4, float(value / 10000)};
    if (index <= 8) return {5, float(value / 1000)};
    if (index <= 11) return {6, float(value / 100)};
    if (index <= 14) return {7, float(value / 10)};
    return {8, float(value)};
}

// Routes the events of the display's controls, the rate labels and the step list to their handlers.
class TuningEvents final : public TracedEventFilter {
public:
    explicit TuningEvents(frmMain& window) : TracedEventFilter(&window, "frmMain.picFreqDisp"), w_(window) {}

private:
    bool Dispatch(QObject* watched, QEvent* event) override {
        const auto digit = std::ranges::find(w_.lbl7Seg, watched);
        const auto index = int16_t(digit - w_.lbl7Seg.begin());
        switch (event->type()) {
        case QEvent::MouseMove:
            if (digit != w_.lbl7Seg.end()) w_.lbl7Seg_MouseMove(index);
            else if (watched == w_.picFreqDisp) w_.picFreqDisp_MouseMove();
            return false;
        case QEvent::MouseButtonPress: {
            if (watched == w_.dialtuner) {
                w_.DialTuner_MouseDown(*event);
                return true;
            }
            const auto button = static_cast<QMouseEvent*>(event)->button();
            if (digit != w_.lbl7Seg.end()) w_.lbl7Seg_MouseDown(index, button);
            if (button == Qt::RightButton && (watched == w_.lblTuningRate || watched == w_.lblTuneDialRate)) {
                w_.ShowTuningSteps(*static_cast<QWidget*>(watched));
            }
            return false;
        }
        case QEvent::MouseButtonRelease: {
            const auto button = static_cast<QMouseEvent*>(event)->button();
            if (button == Qt::LeftButton) {
                if (digit != w_.lbl7Seg.end()) w_.lbl7Seg_Click(index);
                else if (watched == w_.lblTuningRate) w_.lblTuningRate_Click();
                else if (const auto scale = std::ranges::find(w_.lblScale, watched); scale != w_.lblScale.end()) {
                    w_.lblScale_Click(int16_t(scale - w_.lblScale.begin()));
                }
            }
            if (watched == w_.picFreqDisp || digit != w_.lbl7Seg.end()) w_.picFreqDisp_MouseUp(button);
            return false;
        }
        case QEvent::MouseButtonDblClick:
            if (watched == w_.imgTuneStepLock) w_.imgTuneStepLock_DblClick();
            return false;
        case QEvent::KeyPress:
            if (watched == w_.picFreqDisp) {
                const auto* key = static_cast<QKeyEvent*>(event);
                w_.picFreqDisp_KeyDown(key->key(), key->isAutoRepeat());
                return true;
            }
            if (watched == w_.cboTuningSteps && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                w_.cboTuningSteps->hide();
                return true;
            }
            return false;
        case QEvent::KeyRelease:
            if (watched != w_.picFreqDisp) return false;
            // A held key repeats its press and release; only the real release ends the step.
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) w_.picFreqDisp_KeyUp();
            return true;
        case QEvent::Enter:
            if (watched == w_.dialtuner) w_.DialTuner_MouseEnter();
            return false;
        case QEvent::Wheel:
            // The wheel over the dial tunes as over the display, by the wheel hook; the dial's own
            // wheel would turn it three notches a turn of the wheel.
            return watched == w_.dialtuner;
        case QEvent::FocusOut:
            // Opening its own drop-down takes the focus for a moment; that does not close the list.
            if (watched == w_.cboTuningSteps && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
                w_.cboTuningSteps->hide();
            }
            return false;
        default: return false;
        }
    }

    frmMain& w_;
};

// The padlock shown while the step is locked.
QPixmap LockPicture() {
    QPixmap picture(12, 14);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xE0, 0xC0, 0x40), 1.6));
    painter.drawArc(QRectF(2.5, 1, 7, 9), 0, 180 * 16);
    painter.fillRect(QRectF(1, 6, 10, 8), QColor(0xE0, 0xC0, 0x40));
    return picture;
}

}  // namespace

void frmMain::ConnectTuningHandlers() {
    auto* events = new TuningEvents(*this);
    for (QWidget* control : std::initializer_list<QWidget*>{picFreqDisp, imgTuneStepLock, lblTuningRate,
                                                             lblTuneDialRate, cboTuningSteps, dialtuner}) {
        control->installEventFilter(events);
    }
    for (QLabel* digit : lbl7Seg) {
        digit->setMouseTracking(true);
        digit->installEventFilter(events);
    }
    for (QLabel* scale : lblScale) scale->installEventFilter(events);
    picFreqDisp->setMouseTracking(true);
    picFreqDisp->setFocusPolicy(Qt::StrongFocus);
    imgTuneStepLock->setPixmap(LockPicture());
    imgTuneStepLock->setToolTip(QStringLiteral("Double Click to Unlock Tune Rate"));
    imgTuneStepLock->hide();
    shpTuneStep->setAttribute(Qt::WA_TransparentForMouseEvents);
    lbl7SegLead->setAttribute(Qt::WA_TransparentForMouseEvents);
    lbl7SegLead->hide();
    cmdTune24Up->setToolTip(QStringLiteral("Tune Up by 24/48KHz"));
    cmdTune24Down->setToolTip(QStringLiteral("Tune Down by 24/48KHz"));
    chkTuneLo->setToolTip(QStringLiteral("Lo Side LO Injection (Elektor DRM)"));
    lblTuningRate->setToolTip(QStringLiteral("Left Click to Lock Tune Rate, Right Click to Set Tune Step"));
    lblTuneDialRate->setToolTip(QStringLiteral("Right Click to Set Tune Step"));
    const auto guarded = [this](const char* where, void (frmMain::*handler)()) {
        return [this, where, handler] { ErrorPolicy::RunStep(where, [&] { (this->*handler)(); }, ErrorPolicy::Skip::Always); };
    };
    connect(dialtuner, &QDial::valueChanged, this, guarded("frmMain.DialTuner_Changing", &frmMain::DialTuner_Changing));
    connect(cmdTune24Up, &QPushButton::clicked, this, guarded("frmMain.cmdTune24Up_Click", &frmMain::cmdTune24Up_Click));
    connect(cmdTune24Down, &QPushButton::clicked, this,
            guarded("frmMain.cmdTune24Down_Click", &frmMain::cmdTune24Down_Click));
    VFOUpdateRandom.seed(std::random_device{}());

    modWheelMouse::ctlArray[lbl7SegIndex].Handler = [this] { DialTune_Wheel(); };
    modWheelMouse::ctlArray[PicScopeIndex].Handler = [this] { TuneStep_Wheel(); };
    windowHandlers_.push_back(lbl7SegIndex);
    windowHandlers_.push_back(PicScopeIndex);
}

// The frequency display.

void frmMain::Display7SegInt32(int32_t frequency) { Display7Seg(VB::Format(frequency, QStringLiteral("000000000"))); }

void frmMain::Display7Seg(const QString& digits) {
    if (digits == lastShownDigits_) return;
    lastShownDigits_ = digits;
    const ErrorPolicy::Steps steps("frmMain.Display7Seg");
    QString shown = digits;
    for (QChar& c : shown) {
        if (c != QLatin1Char('0')) break;
        c = QLatin1Char(' ');
    }
    // The nine digits show the last nine characters; a tenth (100 MHz and above) lights the
    // leading digit.
    shown = shown.rightJustified(DigitCount, QLatin1Char(' '));
    const QString lead = shown.left(shown.size() - DigitCount).trimmed();
    steps.Run([&] {
        for (int32_t i = 0; i < DigitCount; ++i) lbl7Seg[size_t(i)]->setText(shown.mid(shown.size() - DigitCount + i, 1));
        lbl7SegLead->setText(lead.right(1));
        lbl7SegLead->setVisible(!lead.isEmpty());
    });
    steps.Run([&] { lblStatsVal[ControlNames::StatsOscillator]->setText(OscillatorText()); });
}

void frmMain::SetTuneDigit(int32_t digit, float multiplier) {
    if (digit < 0 || digit > LastDigit) throw SubscriptError("frmMain.lbl7Seg");
    const WheelControl& colours = TuningRecord();
    ForeColour(*lbl7Seg[size_t(markedDigit_)], colours.NormalColour);
    ForeColour(*lbl7Seg[size_t(digit)], colours.FocusColour);
    clsVFO& vfo = SharedVFO();
    vfo.TuneStep(PowerOfTen(digit) * multiplier);
    const double step = vfo.TuneStep();
    QString caption;
    if (digit <= 1) caption = Plain(VB::Int(step / 1e7)) + QStringLiteral(" MHz");
    else if (digit <= 4) caption = Plain(step / 1e4) + QStringLiteral(" KHz");
    else if (digit <= 7) caption = Plain(step / 10) + QStringLiteral(" Hz");
    else caption = Plain(step) + QStringLiteral(" dHz");
    lblTuningRate->setText(QStringLiteral("x ") + caption);
    markedDigit_ = digit;
    FrameDigit(digit);
}

void frmMain::FrameDigit(int32_t digit) {
    const QLabel& label = *lbl7Seg[size_t(digit)];
    // 20 twips beside the digit, from 150 twips below its top to its foot.
    constexpr int side = 20 / TwipsPerPixel + 1, drop = 150 / TwipsPerPixel;
    shpTuneStep->setGeometry(label.x() - side, label.y() + drop, label.width() + 2 * side, label.height() - drop);
    ForeColour(*shpTuneStep, TuningRecord().FocusColour);
    shpTuneStep->raise();
}

void frmMain::lbl7Seg_MouseMove(int16_t index) {
    PublicVars.FocusArea = lbl7SegIndex;
    if (index == hoverDigit_ || SharedVFO().TuneStepLock() || modWheelMouse::TuningRateLocked) return;
    ForeColour(*lbl7Seg[size_t(hoverDigit_)], TuningRecord().NormalColour);
    PublicVars.DigitTuneStep = float(PowerOfTen(index));
    PublicVars.TuneDigitIndex = index;
    SetTuneDigit(index, 1);
    hoverDigit_ = index;
    ForeColour(*lbl7Seg[size_t(index)], TuningRecord().FocusColour);
    FrameDigit(index);
}

void frmMain::lbl7Seg_Click(int16_t index) {
    clsVFO& vfo = SharedVFO();
    clickLock_ = !vfo.TuneStepLock();
    if (index != clickedDigit_) {
        clickLock_ = true;
        vfo.TuneStepLock(false);
        SetTuneDigit(index, 1);
    }
    clickedDigit_ = index;
    LockTuneStep(clickLock_);
}

void frmMain::LockTuneStep(bool locked) {
    modWheelMouse::TuningRateLocked = locked;
    SharedVFO().TuneStepLock(locked);
    imgTuneStepLock->setVisible(locked);
}

void frmMain::lbl7Seg_MouseDown(int16_t index, Qt::MouseButton button) {
    if (button != Qt::RightButton) return;
    menuDigit_ = index;
    const int item = Dialogs().PopupMenu(VFOControlMenu);
    if (item >= 0) mnuVFOControlSub_Click(int16_t(item));
}

void frmMain::mnuVFOControlSub_Click(int16_t index) {
    clsVFO& vfo = SharedVFO();
    switch (index) {
    case MenuSetTuningRate: {
        const QLabel& digit = *lbl7Seg[size_t(menuDigit_)];
        cboTuningSteps->move(picFreqDisp->x() + digit.x() - cboTuningSteps->width() / 2,
                             picFreqDisp->y() + digit.y() + digit.height());
        ShowTuningStepList();
        break;
    }
    case MenuLockTuneRate:
        LockTuneStep(false);
        SetTuneDigit(menuDigit_, 1);
        LockTuneStep(true);
        break;
    case MenuUnlockTuneRate: LockTuneStep(false); break;
    default: break;
    }
    imgTuneStepLock->setVisible(vfo.TuneStepLock());
}

void frmMain::imgTuneStepLock_DblClick() { LockTuneStep(false); }

void frmMain::lblScale_Click(int16_t index) {
    clsVFO& vfo = SharedVFO();
    QString digits = vfo.FormattedTunedFreq();
    // Groups counted from the right: "MHz" everything left of the last seven characters, "KHz"
    // the three before the last four, "Hz" the three before the tenths.
    const qsizetype n = digits.size();
    const qsizetype from = index == 0 ? 0 : index == 1 ? n - 7 : n - 4;
    const qsizetype to = index == 0 ? n - 7 : from + 3;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < to; ++i) digits[i] = QLatin1Char('0');
    vfo.TunedFrequency(VB::CLng(VB::Val(digits)));
    Display7Seg(vfo.FormattedTunedFreq());
}

void frmMain::picFreqDisp_MouseMove() {
    UnFocusFrames();
    PublicVars.FocusArea = lbl7SegIndex;
    picFreqDisp->setFocus();
}

void frmMain::picFreqDisp_KeyDown(int key, bool autoRepeat) {
    SharedState& v = PublicVars;
    if (v.FocusArea != lbl7SegIndex) return;
    clsVFO& vfo = SharedVFO();
    if (!keyCursorReady_) {
        keyCursorReady_ = true;
        v.TuneDigitIndex = LastDigit - VB::CLng(Dorur::Log10(v.DigitTuneStep));
    }
    switch (key) {
    case Qt::Key_Left:
        v.TuneDigitIndex = v.TuneDigitIndex - 1 < 0 ? LastDigit : v.TuneDigitIndex - 1;
        SetTuneDigit(v.TuneDigitIndex, 1);
        break;
    case Qt::Key_Right:
        v.TuneDigitIndex = v.TuneDigitIndex + 1 > LastDigit ? 0 : v.TuneDigitIndex + 1;
        SetTuneDigit(v.TuneDigitIndex, 1);
        break;
    case Qt::Key_Up:
    case Qt::Key_A:
        v.TuneUpPending = true;
        v.TuneDownPending = false;
        keyTapWaiting_ = !autoRepeat;
        break;
    case Qt::Key_Down:
    case Qt::Key_Z:
        v.TuneDownPending = true;
        v.TuneUpPending = false;
        keyTapWaiting_ = !autoRepeat;
        break;
    default: break;
    }
    v.DigitTuneStep = float(vfo.TuneStep());
    vfo.TuneStepLSD(vfo.TuneStep());
    tmrTune.setInterval(KeyTuneInterval);
}

// The release ends a held key's steps; a key tapped between two ticks keeps its one step.
void frmMain::picFreqDisp_KeyUp() {
    if (keyTapWaiting_) return;
    PublicVars.TuneUpPending = PublicVars.TuneDownPending = false;
    PublicVars.DigitTuneStep = 0;
}

void frmMain::picFreqDisp_MouseUp(Qt::MouseButton button) {
    if (button == Qt::LeftButton) PublicVars.TuneUpPending = false;
    if (button == Qt::RightButton) PublicVars.TuneDownPending = false;
}

// The dial, the span buttons, the low-side LO and the step list.

void frmMain::TurnDial(int32_t direction) {
    // A turn of the program's own is no turn of the user's: it tunes nothing.
    const QSignalBlocker quiet(dialtuner);
    int32_t value = dialtuner->value() + direction;
    if (dialtuner->wrapping()) {
        if (value > dialtuner->maximum()) value = dialtuner->minimum();
        if (value < dialtuner->minimum()) value = dialtuner->maximum();
    }
    dialtuner->setValue(value);
    lastDialValue_ = dialtuner->value();
}

void frmMain::DialTuner_MouseEnter() {
    UnFocusFrames();
    PublicVars.FocusArea = lbl7SegIndex;
}

void frmMain::DialTuner_MouseDown(QEvent& press) {
    // The knob taken hold of turns its mark to the pointer: no turn of the user's, it tunes nothing.
    {
        const QSignalBlocker quiet(dialtuner);
        static_cast<QObject*>(dialtuner)->event(&press);
    }
    lastDialValue_ = dialtuner->value();
}

void frmMain::DialTuner_Changing() {
    clsVFO& vfo = SharedVFO();
    int32_t difference = dialtuner->value() - lastDialValue_;
    lastDialValue_ = dialtuner->value();
    // Across the seam of a wrapping dial the short way round is the turn; its ends are one place.
    const int32_t turn = dialtuner->maximum() - dialtuner->minimum();
    if (dialtuner->wrapping() && std::abs(difference) > turn / 2) difference -= difference > 0 ? turn : -turn;
    if (difference == 0) return;
    // A step for each notch turned, however the moves arrive: a drag the desktop hands over in
    // a few large moves (after a wait) tunes as far as one in many small ones. One tuning takes
    // them all, so a slow oscillator is written once.
    double step = std::abs(difference) * (modWheelMouse::TuningRateLocked ? vfo.TuneStep() : DialStep);
    if (difference < 0) vfo.Dec_Freq(&step);
    else vfo.Inc_Freq(&step);
}

void frmMain::cmdTune24Up_Click() { TuneBySpan(1); }
void frmMain::cmdTune24Down_Click() { TuneBySpan(-1); }

void frmMain::TuneBySpan(int32_t direction) {
    clsVFO& vfo = SharedVFO();
    const int64_t span = PublicVars.IQMode ? IQSpan : RealSpan;
    const int64_t target = int64_t(vfo.TunedFrequency()) + direction * span;
    vfo.TunedFrequency(int32_t(std::clamp<int64_t>(target, 0, INT32_MAX)));
}

void frmMain::chkTuneLo_Click() { SetLowSideLO(chkTuneLo->isChecked()); }

void frmMain::SetLowSideLO(bool lowSide) {
    SetQuietly(*chkTuneLo, lowSide);
    ForeColour(*chkTuneLo, lowSide ? LowSideColour : HighSideColour);
    clsVFO& vfo = SharedVFO();
    Tuning::Side(!lowSide);
    RequestFilters();
    vfo.TunedFrequency(vfo.TunedFrequency());
    // The side turns the IF over: blocks draw it so while they come; the held picture here.
    if (!PublicVars.PowerOn) frmMainDSP::PlaceChosenSource(Analyser(), PublicVars.ScopeSource, PublicVars.IQMode);
    // The digits stay, the oscillator moved: its read-out is shown again.
    lastShownDigits_.clear();
    Display7Seg(vfo.FormattedTunedFreq());
    modWheelMouse::RunHandler(lblNotchCIndex);
}

void frmMain::SelectTuneStep(std::optional<int32_t> index, bool force) {
    clsVFO& vfo = SharedVFO();
    if (force) vfo.TuneStepLock(false);
    else if (vfo.TuneStepLock()) return;
    const std::vector<int32_t>& table = PublicVars.TuneStepTable;
    if (table.empty()) throw SubscriptError("PublicVars.TuneStepTable");
    const auto last = int32_t(table.size()) - 1;
    stepIndex_ = index.value_or(stepIndex_ + 1);
    if (stepIndex_ > last) stepIndex_ = 0;
    if (stepIndex_ < 0) stepIndex_ = last;
    const double value = table[size_t(stepIndex_)];
    vfo.TuneStepLSD(value);
    const DigitAndMultiplier entry = StepDigit(stepIndex_, value);
    SetTuneDigit(entry.digit, entry.multiplier);
    // Locked as a click on its digit locks it, padlock and all: a lock nobody can see leaves the
    // digits deaf to hovering.
    LockTuneStep(true);
}

frmMain::TuneStepKept frmMain::TuneStepNow() const {
    return {markedDigit_, SharedVFO().TuneStepLock(), modWheelMouse::TuningRateLocked};
}

// The step is the VFO's, which set-up restored; the digit it is shown on and the locks come back
// as the close left them.
void frmMain::RestoreTuneStep(const TuneStepKept& kept) {
    if (kept.digit < 0 || kept.digit > LastDigit) return;
    clsVFO& vfo = SharedVFO();
    const double step = vfo.TuneStep();
    vfo.TuneStepLock(false);
    SetTuneDigit(kept.digit, float(step / PowerOfTen(kept.digit)));
    vfo.TuneStepLock(kept.vfoLock);
    imgTuneStepLock->setVisible(kept.vfoLock);
    modWheelMouse::TuningRateLocked = kept.rateLock;
    // A click on the marked digit toggles its lock, as it did before the close.
    clickedDigit_ = int16_t(kept.digit);
    hoverDigit_ = kept.digit;
}

void frmMain::cboTuningSteps_Click() {
    const int index = cboTuningSteps->currentIndex();
    const std::vector<int32_t>& table = PublicVars.TuneStepTable;
    if (index < 0 || size_t(index) >= table.size()) return;
    // The load only shows the model's step; a sub-band stores a step the user chooses.
    if (!LoadBusy) {
        ErrorPolicy::RunStep("frmMain.cboTuningSteps_Click", [&] {
            const int32_t band = modBandPlan::CurrentMainBandIndex;
            if (band < 0 || size_t(band) >= modBandPlan::MainBands.size()) {
                throw SubscriptError("modBandPlan.MainBands");
            }
            MainBandRecord& main = modBandPlan::MainBands[size_t(band)];
            if (main.ActiveSubBand < 0 || size_t(main.ActiveSubBand) >= main.SubBands.size()) {
                throw SubscriptError("MainBandRecord.SubBands");
            }
            BandSettings& settings = main.SubBands[size_t(main.ActiveSubBand)].Settings;
            settings.TuneStep = table[size_t(index)];
            settings.Changed = true;
        });
    }
    SelectTuneStep(index, true);
}

void frmMain::ShowTuningSteps(const QWidget& rateLabel) {
    if (&rateLabel == lblTuningRate) {
        cboTuningSteps->move(lblTuningRate->x() - (cboTuningSteps->width() - lblTuningRate->width()),
                             lblTuningRate->y());
    } else {
        // The list lies in the tuning frame, the dial in its own panel: centred on the dial's height.
        const QPoint dial = cboTuningSteps->parentWidget()->mapFrom(this, dialtuner->mapTo(this, QPoint(0, 0)));
        cboTuningSteps->move(dial.x(), dial.y() + dialtuner->height() / 2 - cboTuningSteps->height() / 2);
    }
    ShowTuningStepList();
}

void frmMain::ShowTuningStepList() {
    BackColour(*cboTuningSteps, ButtonFace);
    ForeColour(*cboTuningSteps, 0);
    cboTuningSteps->show();
    cboTuningSteps->raise();
    cboTuningSteps->setFocus();
}

void frmMain::lblTuningRate_Click() {
    const bool lock = !modWheelMouse::TuningRateLocked;
    modWheelMouse::TuningRateLocked = lock;
    const WheelControl& colours = TuningRecord();
    ForeColour(*lblTuningRate, lock ? colours.NormalColour : colours.FocusColour);
    lblTuningRate->setToolTip(lock ? QStringLiteral("Click to Unlock Tuning Rate")
                                   : QStringLiteral("Click to Lock Tuning Rate"));
}

// The wheel: over the display one VFO step a notch, over the spectrum a pending step.

void frmMain::DialTune_Wheel() {
    clsVFO& vfo = SharedVFO();
    const bool down = TuningRecord().LastMsg < 0;
    double none = 0;
    if (down) vfo.Dec_Freq(&none);
    else vfo.Inc_Freq(&none);
    TurnDial(down ? -1 : 1);
}

void frmMain::TuneStep_Wheel() {
    if (SharedVFO().TuneStepLock()) return;
    const int32_t turn = modWheelMouse::ctlArray[PicScopeIndex].LastMsg;
    if (turn == 0) return;
    PublicVars.TuneUpPending = turn > 0;
    PublicVars.TuneDownPending = turn < 0;
}

// The timers.

// A window without a receiver (none set up) has nothing to tune or refresh.
void frmMain::tmrTune_Timer() {
    if (!PublicVars.VFO) return;
    SharedState& v = PublicVars;
    clsVFO& vfo = SharedVFO();
    if (v.TuneUpPending || v.TuneDownPending) keyTapWaiting_ = false;
    if (v.TuneUpPending) {
        double step = v.DigitTuneStep;
        vfo.Inc_Freq(&step);
        TurnDial(1);
        v.TuneUpPending = false;
    }
    if (v.TuneDownPending) {
        double step = v.DigitTuneStep;
        vfo.Dec_Freq(&step);
        TurnDial(-1);
        v.TuneDownPending = false;
    }
    // The read-out shows what is heard: the span position's offset from the tuned frequency's own.
    const int64_t offset =
        int64_t(ReceiveOffset::HeardAbove(modSetupRX::VFOControl, v.RITSetting, v.IQMode, v.HiSideLo)) * 10;
    Display7SegInt32(int32_t(std::clamp<int64_t>(vfo.TunedFrequency() + offset, 0, INT32_MAX)));
    ShowIQHalf();
    lblTuneDialRate->setText(lblTuningRate->text());

    const bool manual =
        std::ranges::any_of(RFInManual, [this](int i) { return optRFInSel[size_t(i)]->isChecked(); });
    if (!manual) {
        QRadioButton* input = optRFInSel[vfo.TunedFrequency() < MWBelow ? RFInMW : RFInSW];
        if (!input->isChecked()) input->setChecked(true);
    }
}

void frmMain::tmrClock_Timer() {
    lblClock->setText(Dorur::UTCTimeString());
    lblBFO->setEnabled(modSetupRX::VFOControl);
    lblBFODesc->setEnabled(modSetupRX::VFOControl);
}

void frmMain::tmrVFOUpdate_Timer() {
    if (!PublicVars.VFO) return;
    clsVFO& vfo = SharedVFO();
    if (!vfo.AutoUpdate()) return;
    const std::shared_ptr<DDSChip> driver = vfo.OscType();
    if (!driver) throw NoObjectError("clsVFO.OscType");
    if (!driver->CMDOutActive()) driver->Refresh();
    const double r = std::uniform_real_distribution<double>(0, 1)(VFOUpdateRandom);
    tmrVFOUpdate.setInterval(VB::CLng(1500 + 1500 * r));
}
