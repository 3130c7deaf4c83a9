// The noise controls: the impulse blanker ("NB"), the LMS noise reducer ("NR"), the LMS notch box,
// the panel that fine-tunes either LMS filter, the "NR" frame's level (record 9) and the output
// volume (record 10). A control that mirrors another is moved with its signals blocked and the
// handler then runs once, so a change never echoes back through the control it came from.

#include "mainwindow/frmMain.h"

#include "app/DorurText.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "dsp/clsFFTFilter.h"
#include "dsp/clsLMSFilter_S.h"
#include "dsp/clsNoiseBlanker.h"
#include "platform/VBError.h"
#include "receiver/ReceivePath.h"

#include <QCheckBox>
#include <QDial>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// The tags are both the text kept in the panel's "Tag" property and the index into lmsPlaced_, so
// they must stay 0 and 1. NotchTag is also what LMSAdjustTag() falls back on for a value other
// than ReducerTag.
constexpr int32_t NotchTag = 0;
constexpr int32_t ReducerTag = 1;
constexpr double MuScale = 100000;  // records 26, 27 and sldNoiseReducer hold Mu and leakage times this
// Indexed by the option number, so the order must match the optNBlanker buttons. The positions are
// negative because the slider runs below zero; ApplyBlankerSlider() drops the sign, so "M" at -25
// gives a threshold of 25.
constexpr int32_t BlankerPositions[] = {-35, -25, -15};  // sldNBlanker for "L", "M", "H"

// Sees one kind of mouse event of a control and lets the control handle it as usual.
class MouseHook final : public QObject {
public:
    // The control becomes the hook's QObject parent and deletes it, which is why the callers use a
    // bare new and keep no pointer.
    MouseHook(QWidget* control, QEvent::Type type, std::function<void(const QMouseEvent&)> handler)
        : QObject(control), type_(type), handler_(std::move(handler)) {
        control->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        // The cast holds only if type_ is a mouse event type; the constructor does not check it.
        if (event->type() == type_) handler_(*static_cast<QMouseEvent*>(event));
        // False passes the event on, so the control still reacts to it after the handler has run.
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void(const QMouseEvent&)> handler_;
};

// The reference leads into the shared table, so a write through it changes the record itself and
// not a copy.
WheelControl& Record(CtlArrayIndex index) { return modWheelMouse::ctlArray[index]; }

// Turns an empty pointer into an error that carries the object's name instead of a null
// dereference. The reference returned takes no share in the ownership, so use it within the
// current call and do not store it.
template <typename T>
T& Shared(const std::shared_ptr<T>& object, const char* name) {
    if (!object) throw NoObjectError(name);
    return *object;
}

clsNoiseBlanker& Blanker(frmMainDSP::ReceivePath& rx) { return Shared(rx.NoiseBlanker, "NoiseBlanker"); }
clsLMSFilter_S& Reducer(frmMainDSP::ReceivePath& rx) { return Shared(rx.LMSNoiseReducer, "LMSNoiseReducer"); }
clsLMSFilter_S& Notch(frmMainDSP::ReceivePath& rx) { return Shared(rx.LMSNotchFilter, "LMSNotchFilter"); }

// A mirror control moved without running its change handler.
void SetQuietly(QAbstractSlider& control, int32_t position) {
    // The blocker restores the earlier signal state when it goes out of scope. Qt clamps the
    // position to the control's own range, so the control can end up showing something other than
    // what was asked.
    const QSignalBlocker quiet(&control);
    control.setValue(position);
}

// A parameter of the panel's filter from its record; the caption shows what the filter kept.
template <typename Apply, typename ReadBack>
void ApplyLMSRecord(const char* where, CtlArrayIndex index, clsLMSFilter_S& filter, Apply apply, ReadBack readBack) {
    // Applying and captioning are separate steps, so a failure in the first does not keep the
    // caption from being refreshed. The caption is read back from the filter, while record.Value
    // stays as requested even where the filter kept something else.
    const ErrorPolicy::Steps steps(where);
    const WheelControl& record = Record(index);
    steps.Run([&] { apply(filter, record.Value); });
    steps.Run([&] { modWheelMouse::WriteCaption(record, VB::Format(readBack(filter), record.Format)); });
}

}  // namespace

// ---- Noise blanker ----

void frmMain::chkNBlanker_Click() { Blanker(Path()).Active(chkNBlanker->isChecked()); }

// The index is checked before anything changes. The slider is then moved without its signal and
// ApplyBlankerSlider() called once by hand; index 2, for example, puts the slider at -15 and sets
// a threshold of 15.
void frmMain::optNBlanker_Click(int16_t index) {
    if (index < 0 || index >= int16_t(std::size(BlankerPositions))) throw SubscriptError("optNBlanker");
    PublicVars.NBlankerOption = index;
    Blanker(Path()).BlankingOpt(index);
    SetQuietly(*sldNBlanker, BlankerPositions[index]);
    ApplyBlankerSlider();
}

// Nothing reads it but the close, which keeps it as every other box.
void frmMain::chkNB_Click() { PublicVars.NBOn = chkNB->isChecked(); }

void frmMain::ApplyBlankerSlider() { Blanker(Path()).Threshold(float(std::abs(sldNBlanker->value()))); }

void frmMain::frNoiseBlanker_MouseUp(Qt::MouseButton button) {
    if (button != Qt::LeftButton) return;
    int32_t& type = PublicVars.NBlankerType;
    // Steps through the types 0 and 1 and wraps: from 0 it goes to 1, and from 1 the sum 2 is
    // above 1, so it returns to 0. The variable is a reference, so the new type is stored in
    // PublicVars at once.
    type = type + 1 > 1 ? 0 : type + 1;
    Blanker(Path()).BlankerAlgorithm(type);
    frNoiseBlanker->setTitle(type == 0 ? QStringLiteral("NB(a)") : QStringLiteral("NB(b)"));
    frNoiseBlanker->setToolTip(type == 0 ? QStringLiteral("Type A - Click to change Blanker type")
                                         : QStringLiteral("Type B - Click to change Blanker type"));
}

// ---- Noise reducer and LMS notch ----

void frmMain::chkNoiseReducer_Click() { SetNoiseReducerOn(chkNoiseReducer->isChecked()); }

// The box is set quietly, so this can be called from its own click or from elsewhere without
// running twice. The coefficients are reset before the filter is switched on, so it does not start
// from those of its last run. NROn is also what SetLMSNotchOn() consults before it stops the
// interpolation filter.
void frmMain::SetNoiseReducerOn(bool on) {
    SetQuietly(*chkNoiseReducer, on);
    PublicVars.NROn = on;
    clsLMSFilter_S& reducer = Reducer(Path());
    if (PublicVars.NROn) reducer.ResetCoeffs();
    reducer.Active(PublicVars.NROn);
}

void frmMain::optNR_Click(int16_t index) { SetNRStrength(index); }

// The strength goes to the filter first, because the panel's labels, the slider and its tooltip
// are then all filled from what the filter reports.
void frmMain::SetNRStrength(int16_t index) {
    clsLMSFilter_S& reducer = Reducer(Path());
    SelectQuietly(optNR, index);
    reducer.Strength(index);
    // isHidden() asks only whether the panel itself was hidden, whereas isVisible() would also be
    // false while a parent is not shown. The tag test matters because LoadLMSLabels() writes back
    // to the panel's filter, which could otherwise be the notch.
    if (!frLMSAdjust->isHidden() && LMSAdjustTag() == ReducerTag) LoadLMSLabels(reducer);
    PublicVars.NRLevel = index;
    // Only a user's move writes Mu: a strength whose Mu lies beyond the slider keeps it.
    SetQuietly(*sldNoiseReducer, std::clamp(VB::CLng(reducer.Mu() * MuScale), sldNoiseReducer->minimum(),
                                            sldNoiseReducer->maximum()));
    // The slider was moved without its signal, so the tooltip has to be refreshed here. It shows
    // the filter's real Mu, also where the slider stopped at one of its ends.
    ShowNoiseReducerMu();
}

void frmMain::ApplyNoiseReducerSlider() {
    // MuScale is a double, so the division keeps its fraction: position 200 gives a Mu of 0.002.
    Reducer(Path()).Mu(sldNoiseReducer->value() / MuScale);
    ShowNoiseReducerMu();
}

void frmMain::ShowNoiseReducerMu() { sldNoiseReducer->setToolTip(QString::number(Reducer(Path()).Mu(), 'g', 15)); }

// Values other than 0 and 1 leave the title and tooltip as they are. The text for type A is a
// parameter because the two callers word it differently.
void frmMain::ShowNoiseReducerAlgorithm(int32_t algorithm, const QString& typeA) {
    if (algorithm == 0) {
        frNoiseReducer->setTitle(QStringLiteral("NR(a)"));
        frNoiseReducer->setToolTip(typeA);
    } else if (algorithm == 1) {
        frNoiseReducer->setTitle(QStringLiteral("NR(b)"));
        frNoiseReducer->setToolTip(QStringLiteral("Type B - Click to change LMS Algorithm"));
    }
}

void frmMain::frNoiseReducer_MouseUp(Qt::MouseButton button) {
    clsLMSFilter_S& reducer = Reducer(Path());
    if (button == Qt::LeftButton) {
        // Flips between the two algorithms: 0 gives -1, whose lowest bit is 1, and 1 gives 0. The
        // title below is then taken from what the filter reports.
        reducer.Algorithm((reducer.Algorithm() - 1) & 1);
        ShowNoiseReducerAlgorithm(reducer.Algorithm(), QStringLiteral("Type A - Click to change LMS Algorithm"));
    } else {
        ShowLMSAdjust(ReducerTag);
    }
    // Keeps an open panel in step when the frame changes the reducer's algorithm. If the box does
    // change, its click handler writes the same algorithm to the filter again; right after
    // ShowLMSAdjust() it already agrees and nothing is signalled.
    if (!frLMSAdjust->isHidden() && LMSAdjustTag() == ReducerTag) {
        chkLMSAlgorithmB->setChecked(std::abs(reducer.Algorithm()) != 0);
    }
}

// The interpolation filter behind the LMS stage stays on while either LMS filter is.
void frmMain::chkLMSNotch_Click() { SetLMSNotchOn(chkLMSNotch->isChecked()); }

// Both objects are fetched before either is switched, so a missing one throws while the filters
// are still in their old state.
void frmMain::SetLMSNotchOn(bool on) {
    SetQuietly(*chkLMSNotch, on);
    clsLMSFilter_S& notch = Notch(Path());
    clsFFTFilter& interpolation = Shared(Path().Filters.LMSFilter, "LMSFilter");
    if (on) {
        notch.ResetCoeffs();
        notch.Active(true);
        interpolation.Active = true;
    } else {
        notch.Active(false);
        // The interpolation filter serves the noise reducer as well, so it is stopped only when
        // that is off too.
        if (!PublicVars.NROn) interpolation.Active = false;
    }
}

// ---- The LMS adjust panel ----

int32_t frmMain::LMSAdjustTag() const {
    // The property is text, and whatever does not read as 1 counts as the notch, so the result is
    // one of the two tags whatever the property holds.
    return VB::Val(frLMSAdjust->property("Tag").toString()) == ReducerTag ? ReducerTag : NotchTag;
}

// The tag is looked up on each call, so the panel's boxes and wheel handlers act on the filter it
// was last set to, even while it is hidden.
clsLMSFilter_S& frmMain::LMSAdjustFilter() { return LMSAdjustTag() == ReducerTag ? Reducer(Path()) : Notch(Path()); }

// One panel serves both filters. Asking again for the filter it shows closes it; asking for the
// other one while it is open switches it over and leaves it open.
void frmMain::ShowLMSAdjust(int32_t tag) {
    const QString tagText = QString::number(tag);
    const bool sameFilter = frLMSAdjust->property("Tag").toString() == tagText;
    if (!frLMSAdjust->isHidden() && sameFilter) {
        frLMSAdjust->hide();
        return;
    }
    if (!sameFilter) {
        // The tag has to change before LMSAdjustFilter() and LoadLMSLabels() run below, since both
        // they and the record handlers find the filter through it.
        frLMSAdjust->setProperty("Tag", tagText);
        // A change of filter makes the panel move beside that filter's box again. Reopened for the
        // same filter, it stays where the user dragged it.
        lmsPlaced_[tag] = false;
    }
    if (!lmsPlaced_[tag]) {
        const QCheckBox* box = tag == ReducerTag ? chkNoiseReducer : chkLMSNotch;
        // The point is the box's top right corner in this window's coordinates, which is right for
        // move() as long as the panel is a direct child of the window.
        frLMSAdjust->move(box->mapTo(this, QPoint(box->width(), 0)));
        lmsPlaced_[tag] = true;
    }
    LoadLMSLabels(LMSAdjustFilter());
    // The colours are in blue-green-red order, so 0x0000FF is red and 0xFF0000 is blue.
    ForeColour(*lblLMSNotchAdjustDismiss, 0x0000FF);
    BackColour(*picLMSNotchAdjustCaption, 0xFF0000);
    ForeColour(*lblLMSNotchAdjustCaption, 0xFFFFFF);
    // The caption and the close mark stand on the bar's blue, not on the window's back colour.
    for (QLabel* onBar : {lblLMSNotchAdjustCaption, lblLMSNotchAdjustDismiss}) onBar->setAutoFillBackground(false);
    lblLMSNotchAdjustCaption->setText(tag == ReducerTag ? QStringLiteral("LMS NoiseReducer") : QStringLiteral("LMS Notch"));
    frLMSAdjust->raise();
    frLMSAdjust->show();
}

// The filter passed in must be the one the panel's tag names: each record's handler writes the
// loaded value back to LMSAdjustFilter() and then sets the caption. Defaults are stored along with
// the values, for cmdLMSNotchAdjustDefaults_Click() to use later.
void frmMain::LoadLMSLabels(clsLMSFilter_S& filter) {
    const auto load = [](CtlArrayIndex index, float defaultValue, float value) {
        WheelControl& record = Record(index);
        record.Default = defaultValue;
        record.Value = value;
        modWheelMouse::RunHandler(index);
    };
    // Scaled on the way in and divided again by the handler: a Mu of 0.002 is held as 200 and goes
    // back as 0.002, within float precision.
    load(lblLMSMuIndex, float(filter.DefMu() * MuScale), float(filter.Mu() * MuScale));
    load(lblLMSLeakageFactorIndex, float(filter.DefLeakageFactor() * MuScale), float(filter.LeakageFactor() * MuScale));
    // Both filters use the same record, so its upper limit is replaced by this filter's before the
    // value is loaded. The delay line below is treated the same way.
    Record(lblLMSFilterTapsIndex).Max = float(filter.MaxFilterTaps());
    load(lblLMSFilterTapsIndex, float(filter.DefFilterTaps()), float(filter.FilterTaps()));
    Record(lblLMSDelayLineLenIndex).Max = float(filter.MaxDelayLine());
    load(lblLMSDelayLineLenIndex, float(filter.DefDelayLineLen()), float(filter.DelayLineLen()));
    // Each box's click writes its value back to the panel's filter, which is this one.
    chkLMSNormaliseGain->setChecked(filter.NormaliseGain());
    chkLMSAlgorithmB->setChecked(std::abs(filter.Algorithm()) != 0);
}

void frmMain::chkLMSAlgorithmB_Click() {
    const bool typeB = chkLMSAlgorithmB->isChecked();
    LMSAdjustFilter().Algorithm(typeB ? 1 : 0);
    // Only the reducer has a frame title that names its algorithm; for the notch, the box alone
    // shows it.
    if (LMSAdjustTag() == ReducerTag) {
        ShowNoiseReducerAlgorithm(typeB ? 1 : 0, QStringLiteral("Type a - Click to change LMS Algorithm"));
    }
}

void frmMain::chkLMSNormaliseGain_Click() { LMSAdjustFilter().NormaliseGain(chkLMSNormaliseGain->isChecked()); }

// The delay line keeps its length: its default belongs to the receiver, not to the filter's type.
void frmMain::cmdLMSNotchAdjustDefaults_Click() {
    for (const CtlArrayIndex index : {lblLMSFilterTapsIndex, lblLMSLeakageFactorIndex, lblLMSMuIndex}) {
        // Default was filled by LoadLMSLabels() for the filter on the panel, so each filter gets
        // its own defaults back.
        Record(index).Value = Record(index).Default;
        modWheelMouse::RunHandler(index);
    }
    // The signal is left on deliberately here: if the box changes, its handler passes the setting
    // to the filter, and if it was already ticked nothing more is needed.
    chkLMSNormaliseGain->setChecked(true);
}

// The handler is run by the wheel and also by LoadLMSLabels() and the defaults button, so it takes
// everything from the record and nothing from a control.
void frmMain::lblLMSMu_Wheel() {
    ApplyLMSRecord(
        "MouseOverS.lblLMSMu_Wheel", lblLMSMuIndex, LMSAdjustFilter(),
        [](clsLMSFilter_S& f, float v) { f.Mu(v / MuScale); }, [](const clsLMSFilter_S& f) { return f.Mu(); });
}

void frmMain::lblLMSLeakageFactor_Wheel() {
    ApplyLMSRecord(
        "MouseOverS.lblLMSLeakageFactor_Wheel", lblLMSLeakageFactorIndex, LMSAdjustFilter(),
        [](clsLMSFilter_S& f, float v) { f.LeakageFactor(v / MuScale); },
        [](const clsLMSFilter_S& f) { return f.LeakageFactor(); });
}

void frmMain::lblLMSFilterTaps_Wheel() {
    // Taps are whole numbers, so the record's float is rounded on the way in, and the count read
    // back is made a double to fit the same formatting as Mu.
    ApplyLMSRecord(
        "MouseOverS.lblLMSFilterTaps_Wheel", lblLMSFilterTapsIndex, LMSAdjustFilter(),
        [](clsLMSFilter_S& f, float v) { f.FilterTaps(VB::CLng(v)); },
        [](const clsLMSFilter_S& f) { return double(f.FilterTaps()); });
}

void frmMain::lblLMSDelayLineLen_Wheel() {
    ApplyLMSRecord(
        "MouseOverS.lblLMSDelayLineLen_Wheel", lblLMSDelayLineLenIndex, LMSAdjustFilter(),
        [](clsLMSFilter_S& f, float v) { f.DelayLineLen(VB::CLng(v)); },
        [](const clsLMSFilter_S& f) { return double(f.DelayLineLen()); });
}

// ---- The "NR" frame's level, record 9 ----

void frmMain::lblNB_Wheel() { SetNBLevel(Record(lblNBIndex).Value); }

// Sets the record, the stored level, the caption and both controls from one position. Only the
// upper end is limited here, by the dial's maximum.
void frmMain::SetNBLevel(float position) {
    WheelControl& record = Record(lblNBIndex);
    record.Value = std::min(position, float(dialNB->maximum()));
    // The full span comes to 0.4, not 1. With a record running from 0 to 100, position 50 gives 50
    // / 250 = 0.2, captioned as 20. Max must differ from Min, or this divides by zero.
    PublicVars.NBLevel = float(record.Value / ((record.Max - record.Min) * 2.5));
    modWheelMouse::WriteCaption(record, VB::Format(PublicVars.NBLevel * 100.0, record.Format));
    SetQuietly(*sldNB, VB::CLng(record.Value));
    SetQuietly(*dialNB, VB::CLng(record.Value));
}

void frmMain::sldNB_Change() {
    const ErrorPolicy::Steps steps("frmMain.ApplyNBSlider");
    WheelControl& record = Record(lblNBIndex);
    const int32_t position = sldNB->value();
    record.Value = float(position);
    // This uses the slider's range where SetNBLevel() uses the record's, so the two must span the
    // same for a position to mean the same level by either route.
    PublicVars.NBLevel = float(position / ((sldNB->maximum() - sldNB->minimum()) * 2.5));
    steps.Run([&] { modWheelMouse::WriteCaption(record, VB::Format(PublicVars.NBLevel * 100.0, record.Format)); });
    SetQuietly(*dialNB, position);
}

// The dial has no calculation of its own: it moves the slider quietly and runs the slider's
// handler, which sets the dial again without a signal.
void frmMain::dialNB_Change() {
    SetQuietly(*sldNB, dialNB->value());
    sldNB_Change();
}

// ---- Output volume, record 10 ----

void frmMain::lblOutVol_Wheel() { SetOutputLevel(Record(lblOutVolIndex).Value); }

// The record keeps the level unrounded while the controls take the rounded one. They must be moved
// quietly, or their handlers would overwrite the record with the rounded value.
void frmMain::SetOutputLevel(float level) {
    Record(lblOutVolIndex).Value = level;
    const int32_t value = VB::CLng(level);
    SetQuietly(*dialOutVol, value);
    SetQuietly(*sldOutVolume, value);
    ShowOutVolume();
}

// Below -50 an attenuation for the sound card (hundredths of a dB), above 1 a gain on the audio;
// -50 to -1 leaves both as they were, so a small turn below 0 is not heard. The caption is the
// level applied, in dB.
void frmMain::ShowOutVolume() {
    const WheelControl& record = Record(lblOutVolIndex);
    const float v = record.Value;
    float& volume = PublicVars.OutputAttenuation;
    QString caption;
    // Exactly -50 does not pass this test and ends in the final return, while exactly -1 falls in
    // the branch that gives 0.
    if (v < -50) {
        // One variable carries both meanings, told apart by value: below -50 it is an attenuation,
        // above 1 a gain factor, and 0 is neither. A level of -600 is stored as it is and
        // captioned as -6 dB.
        volume = v;
        caption = VB::Format(v / 100.0, record.Format);
    } else if (v > 1) {
        // The gain grows by 1 for each 1000 steps: a level of 500 gives a factor of 1.5, captioned
        // as about +3.5 dB.
        volume = v / 1000 + 1;
        caption = VB::Format(20 * Dorur::Log10(volume), QStringLiteral("+") + record.Format);
    } else if (v >= -1) {
        volume = 0;
        caption = VB::Format(Dorur::Log10(0), record.Format);
    } else {
        // The caption is left alone too, so it goes on showing the level still in force although
        // the record and the controls have moved.
        return;
    }
    modWheelMouse::WriteCaption(record, caption);
}

void frmMain::dialOutVol_Changing() {
    SetQuietly(*sldOutVolume, dialOutVol->value());
    ApplyVolumeSlider();
}

// The common end of a move of the slider or the dial. The record must be set before
// ShowOutVolume(), which reads only that.
void frmMain::ApplyVolumeSlider() {
    const int32_t position = sldOutVolume->value();
    Record(lblOutVolIndex).Value = float(position);
    SetQuietly(*dialOutVol, position);
    ShowOutVolume();
}

// ---- Wiring ----

void frmMain::ConnectNoiseHandlers() {
    const auto toggled = [this](QCheckBox* box, void (frmMain::*handler)()) {
        // toggled also fires when code changes a box, not just on a user's click, which is why the
        // setters above block signals when they mirror a state.
        connect(box, &QCheckBox::toggled, this, handler);
    };
    toggled(chkNBlanker, &frmMain::chkNBlanker_Click);
    toggled(chkNB, &frmMain::chkNB_Click);
    toggled(chkLMSNotch, &frmMain::chkLMSNotch_Click);
    toggled(chkLMSAlgorithmB, &frmMain::chkLMSAlgorithmB_Click);
    toggled(chkLMSNormaliseGain, &frmMain::chkLMSNormaliseGain_Click);
    connect(sldNBlanker, &QSlider::valueChanged, this, &frmMain::ApplyBlankerSlider);
    connect(sldNoiseReducer, &QSlider::valueChanged, this, &frmMain::ApplyNoiseReducerSlider);
    connect(dialOutVol, &QDial::valueChanged, this, &frmMain::dialOutVol_Changing);
    connect(sldOutVolume, &QSlider::valueChanged, this, &frmMain::ApplyVolumeSlider);
    connect(cmdLMSNotchAdjustDefaults, &QPushButton::clicked, this, &frmMain::cmdLMSNotchAdjustDefaults_Click);
    connect(cmdLMSNotchAdjustQuit, &QPushButton::clicked, frLMSAdjust, &QWidget::hide);

    const auto rightPress = [](QWidget* control, std::function<void()> handler) {
        new MouseHook(control, QEvent::MouseButtonPress, [handler](const QMouseEvent& event) {
            // The hook outlives this function, so it holds its own copy of the handler. RunStep
            // keeps an error from escaping through Qt's event delivery.
            if (event.button() == Qt::RightButton) ErrorPolicy::RunStep("frmMain.MouseDown", handler);
        });
    };
    // Puts the slider back to the position of the option last chosen, undoing any fine adjustment.
    rightPress(sldNBlanker, [this] { optNBlanker_Click(int16_t(PublicVars.NBlankerOption)); });
    rightPress(sldNoiseReducer, [this] {
        // Checking a button that is already checked emits no signal, so in that case the handler
        // is called directly to restore the strength's own Mu.
        if (optNR[0]->isChecked()) optNR_Click(0);
        else optNR[0]->setChecked(true);
    });
    rightPress(sldNB, [this] {
        SetQuietly(*sldNB, VB::CLng(Record(lblNBIndex).Default));
        // Stores the default position in the record, which lblNB_Wheel() then reads to work out
        // the level again from the record's range.
        sldNB_Change();
        lblNB_Wheel();
    });
    rightPress(sldOutVolume, [this] {
        SetQuietly(*sldOutVolume, VB::CLng(Record(lblOutVolIndex).Default));
        ApplyVolumeSlider();
    });
    // Without tracking, Qt reports moves only while a button is held; with it, merely passing over
    // the slider gives it the focus.
    sldOutVolume->setMouseTracking(true);
    new MouseHook(sldOutVolume, QEvent::MouseMove, [this](const QMouseEvent&) { sldOutVolume->setFocus(); });
    // A left release over an "On" box is its click; another button opens the panel.
    for (auto [box, tag] : {std::pair{chkNoiseReducer, ReducerTag}, std::pair{chkLMSNotch, NotchTag}}) {
        // The tag is copied into the hook because the loop variable is gone by the time a button
        // is released.
        new MouseHook(box, QEvent::MouseButtonRelease, [this, tag](const QMouseEvent& event) {
            if (event.button() != Qt::LeftButton) ErrorPolicy::RunStep("frmMain.ShowLMSAdjust", [&] { ShowLMSAdjust(tag); });
        });
    }
    // A frame's own release only: one that a control in it passed on is that control's.
    mouseUps_[frNoiseBlanker] = [this](const QMouseEvent& event) {
        if (frNoiseBlanker->childAt(event.position().toPoint()) != nullptr) return;
        ErrorPolicy::RunStep("frmMain.frNoiseBlanker_MouseUp", [&] { frNoiseBlanker_MouseUp(event.button()); });
    };
    mouseUps_[frNoiseReducer] = [this](const QMouseEvent& event) {
        if (frNoiseReducer->childAt(event.position().toPoint()) != nullptr) return;
        ErrorPolicy::RunStep("frmMain.frNoiseReducer_MouseUp", [&] { frNoiseReducer_MouseUp(event.button()); });
    };
    mouseUps_[lblLMSNotchAdjustDismiss] = [this](const QMouseEvent& event) {
        if (event.button() == Qt::LeftButton) frLMSAdjust->hide();
    };
    // The panel is dragged by its caption bar or the caption on it.
    for (QWidget* grip : {static_cast<QWidget*>(picLMSNotchAdjustCaption), static_cast<QWidget*>(lblLMSNotchAdjustCaption)}) {
        mouseDowns_[grip] = [this](const QMouseEvent& event) {
            // The flag and start point are shared by both grips, so only one drag can be under
            // way. The point is relative to the grip and held in twips.
            DragActive = true;
            DragStartX = VB::CLng(event.position().x() * TwipsPerPixel);
            DragStartY = VB::CLng(event.position().y() * TwipsPerPixel);
        };
        mouseMoves_[grip] = [this](const QMouseEvent& event) {
            if (!DragActive) return;
            // The panel moves by the pointer's distance from where it was pressed. Pressed at 10
            // pixels and now at 14, a panel at 100 goes to 104; the grip moves along with it, so
            // the pointer is at 10 again and the next move starts from no difference.
            const double left = frLMSAdjust->x() * TwipsPerPixel - DragStartX + event.position().x() * TwipsPerPixel;
            const double top = frLMSAdjust->y() * TwipsPerPixel - DragStartY + event.position().y() * TwipsPerPixel;
            frLMSAdjust->move(VB::CLng(left / TwipsPerPixel), VB::CLng(top / TwipsPerPixel));
        };
        mouseUps_[grip] = [this](const QMouseEvent&) { DragActive = false; };
    }

    const auto install = [this](CtlArrayIndex index, void (frmMain::*handler)()) {
        // The handler captures this window while the record lies in a shared table, so
        // windowHandlers_ notes which entries refer to the window. LoadLMSLabels() depends on
        // these handlers to fill the captions, so they must be in place before the panel is first
        // opened.
        Record(index).Handler = [this, handler] { (this->*handler)(); };
        windowHandlers_.push_back(index);
    };
    install(lblNBIndex, &frmMain::lblNB_Wheel);
    install(lblOutVolIndex, &frmMain::lblOutVol_Wheel);
    install(lblLMSMuIndex, &frmMain::lblLMSMu_Wheel);
    install(lblLMSLeakageFactorIndex, &frmMain::lblLMSLeakageFactor_Wheel);
    install(lblLMSFilterTapsIndex, &frmMain::lblLMSFilterTaps_Wheel);
    install(lblLMSDelayLineLenIndex, &frmMain::lblLMSDelayLineLen_Wheel);
}
