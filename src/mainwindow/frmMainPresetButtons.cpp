// The eighteen preset buttons: a left click applies a preset, Shift + right click stores the
// receiver into one, a right click opens the "&User Presets" menu and its dialog, Ctrl shows or
// hides the description window, and hovering fills it.

#include "mainwindow/frmMain.h"

#include "app/BusyGuard.h"
#include "app/PlainToolTip.h"
#include "app/TracedEventFilter.h"
#include "app/PublicFuncs.h"
#include "app/PublicVars.h"
#include "app/VB.h"
#include "bandplan/frmEditUserPreset.h"
#include "bandplan/frmPresetDesc.h"
#include "bandplan/modBandPlan.h"
#include "platform/UserDialogs.h"
#include "tuning/clsVFO.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QRadioButton>

namespace {

constexpr int16_t ShiftAlone = 1;
constexpr int16_t CtrlAlone = 2;
enum MenuItem { MenuSave = 0, MenuEdit = 1 };
const QString StampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString Now() { return QDateTime::currentDateTime().toString(StampFormat); }

// Caption `index` of an option array without its access key, or the number itself where the
// array has no such option.
template <size_t Count>
QString CaptionOf(const std::array<QRadioButton*, Count>& options, int32_t index) {
    return index >= 0 && size_t(index) < Count ? PublicFuncs::PlainCaption(options[size_t(index)]->text())
                                                : QString::number(index);
}

QStringList Captions(const auto& options) {
    QStringList captions;
    for (const QRadioButton* option : options) captions << option->text();
    return captions;
}

// Routes the preset buttons' presses, releases, focus and keys to their handlers. The release
// carries the button and the shift state, which a radio button's click does not; a press only
// takes the focus, as a left press on a Windows option button does.
class PresetButtonEvents final : public TracedEventFilter {
public:
    explicit PresetButtonEvents(frmMain& window) : TracedEventFilter(&window, "frmMain.optPreset"), w_(window) {}

private:
    bool Dispatch(QObject* watched, QEvent* event) override {
        const auto button = std::ranges::find(w_.optPreset, watched);
        if (button == w_.optPreset.end()) return false;
        const auto index = int16_t(button - w_.optPreset.begin());
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) (*button)->setFocus(Qt::MouseFocusReason);
            return true;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            w_.optPreset_MouseUp(index, mouse->button(), ShiftState(mouse->modifiers()));
            return true;
        }
        case QEvent::FocusIn: w_.optPreset_GotFocus(index); return false;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            w_.optPreset_KeyDown(index, key->key(), ShiftState(key->modifiers()));
            return false;
        }
        default: return false;
        }
    }

    frmMain& w_;
};

SubBandRecord& CurrentSubBand() {
    const int32_t band = modBandPlan::CurrentMainBandIndex;
    if (band < 0 || size_t(band) >= modBandPlan::MainBands.size()) throw SubscriptError("modBandPlan.MainBands");
    MainBandRecord& record = modBandPlan::MainBands[size_t(band)];
    if (record.ActiveSubBand < 0 || record.ActiveSubBand >= SubBandsPerBand) throw SubscriptError("MainBandRecord.SubBands");
    return record.SubBands[size_t(record.ActiveSubBand)];
}

PresetRecord& PresetAt(SubBandRecord& subBand, int32_t index) {
    if (index < 0 || index >= PresetsPerSubBandSlots) throw SubscriptError("SubBandRecord.Presets");
    return subBand.Presets[size_t(index)];
}

// The hover's detail lines; a time stamp that does not read shows as it stands. The frequency is
// the preset's own in kHz, as its button shows it: the caption may be a name.
QString PresetDetails(const PresetRecord& preset, const QString& mode, const QString& filter) {
    const QDateTime stamp = QDateTime::fromString(preset.When, StampFormat);
    const auto shown = [&](const QString& format) { return stamp.isValid() ? stamp.toString(format) : preset.When; };
    const int32_t hz = preset.Settings.FreqCurrent;
    const QString frequency = hz >= 1 ? VB::Format(VB::Int(hz / 1000.0), QStringLiteral("#0")) : QString();
    return QStringLiteral("Frequency=%1\r\nModulation=%2\r\nFilter=%3\r\nDate=%4\r\nTime=%5")
        .arg(frequency, mode, filter, shown(QStringLiteral("yyyy/MM/dd")), shown(QStringLiteral("HH:mm")));
}

}  // namespace

const QStringList frmMain::mnuUserPresets = {QStringLiteral("Save to Preset"), QStringLiteral("Edit Preset")};

void frmMain::ConnectPresetButtonHandlers() {
    PresetDescWindow = new frmPresetDesc(this);
    PresetDescWindow->Hidden = [this] { PresetDescVisible = false; };
    auto* events = new PresetButtonEvents(*this);
    for (QRadioButton* button : optPreset) {
        // Only a left press takes the focus (the filter gives it); Qt would give it on any press.
        button->setFocusPolicy(Qt::TabFocus);
        button->installEventFilter(events);
    }
}

void frmMain::optPreset_MouseUp(int16_t index, Qt::MouseButton button, int16_t shift) {
    // A release on a preset while the apply of another waits (a tuning on a slow port) is made
    // after it.
    const BusyGuard busy(presetMouseUpBusy_, [this, index, button, shift] { optPreset_MouseUp(index, button, shift); });
    if (!busy) return;
    const int32_t bandIndex = modBandPlan::CurrentMainBandIndex;
    SubBandRecord& subBand = CurrentSubBand();
    const int32_t subBandIndex = modBandPlan::MainBands[size_t(bandIndex)].ActiveSubBand;
    PresetRecord& preset = PresetAt(subBand, index);
    modBandPlan::LoadPresetSettings(bandIndex, subBandIndex, index);

    int32_t applied = index;
    if (button == Qt::LeftButton && preset.Settings.FreqCurrent < 1) {
        // Only a used preset of this sub-band stands in for an unused one.
        const bool fallback = lastPreset_ && lastPreset_->band == bandIndex && lastPreset_->subBand == subBandIndex &&
                              PresetAt(subBand, lastPreset_->preset).Settings.FreqCurrent >= 1;
        if (!fallback) return;
        applied = lastPreset_->preset;
    }
    for (QRadioButton* other : optPreset) ForeColour(*other, PublicVars.SDRColourSchemes.SDRLabelColour);
    subBand.ActivePreset = applied;

    if (button == Qt::LeftButton) {
        if (applied == index) {
            lastPreset_ = PresetPlace{bandIndex, subBandIndex, index};
            for (PresetRecord& other : subBand.Presets) other.Active = false;
            preset.Active = true;
        }
        PresetRecord& target = PresetAt(subBand, applied);
        optPreset[size_t(applied)]->setChecked(true);
        ForeColour(*optPreset[size_t(applied)], Cyan);
        ApplyPreset(target.Settings);
        lblPresetDesc->setText(target.Description);
    } else if (button == Qt::RightButton && shift == ShiftAlone) {
        StorePreset(preset);
        ShowCaption(*optPreset[size_t(index)], preset.Caption);
        optPreset[size_t(index)]->setToolTip(PlainToolTip(preset.Description));
        ApplyPreset(preset.Settings);
        lblPresetDesc->setText(preset.Description);
    } else if (button == Qt::RightButton) {
        const QList<int> greyed = preset.Settings.FreqCurrent > 0 ? QList<int>{} : QList<int>{MenuEdit};
        const int item = Dialogs().PopupMenu(mnuUserPresets, greyed);
        if (item == MenuSave) mnuUserPresets_Save_Click();
        if (item == MenuEdit) mnuUserPresets_Edit_Click();
    }
}

void frmMain::optPreset_GotFocus(int16_t index) { optPreset_MouseUp(index, Qt::LeftButton, 0); }

void frmMain::optPreset_KeyDown(int16_t, int, int16_t shift) {
    if (shift != CtrlAlone) return;
    PresetDescVisible = !PresetDescVisible;
    PresetDescWindow->setVisible(PresetDescVisible);
}

void frmMain::optPreset_MouseMove(int16_t index) {
    // Dropped when entered again: a hover highlight.
    const BusyGuard busy(presetMouseMoveBusy_);
    if (!busy) return;
    const int32_t bandIndex = modBandPlan::CurrentMainBandIndex;
    if (bandIndex < 0 || size_t(bandIndex) >= modBandPlan::MainBands.size()) return;
    if (!modBandPlan::MainBands[size_t(bandIndex)].Loaded) return;
    // The details are in the preset's settings block, read on its first use.
    modBandPlan::LoadPresetSettings(bandIndex, modBandPlan::MainBands[size_t(bandIndex)].ActiveSubBand, index);
    const PresetRecord& preset = PresetAt(CurrentSubBand(), index);
    if (PresetDescVisible) {
        const QRadioButton* button = optPreset[size_t(index)];
        PresetDescWindow->move(button->mapToGlobal(QPoint(0, button->height())));
        PresetDescWindow->lblCaption->setText(preset.Description);
        PresetDescWindow->lblPresetDesc->setText(PresetDetails(preset, CaptionOf(optMode, preset.Settings.DemodMode),
                                                               CaptionOf(optFilter, preset.Settings.FilterMode)));
        PresetDescWindow->show();
        PresetDescWindow->raise();
    } else {
        PresetDescWindow->hide();
    }
    lblPresetDesc->setText(preset.Description + u' ');
    lblPresetDesc->show();
}

void frmMain::StorePreset(PresetRecord& preset) {
    const bool madeCaption = modBandPlan::CaptionFollowsFrequency(preset);
    CapturePreset(preset.Settings);
    if (madeCaption) preset.Caption = modBandPlan::FrequencyCaption(preset.Settings.FreqCurrent);
    preset.When = Now();
    preset.Description = VB::Format(preset.Settings.FreqCurrent, QStringLiteral("#,###0 Hz"))
                             .replace(u',', QLocale().groupSeparator());
}

PresetRecord& frmMain::TargetPreset() {
    SubBandRecord& subBand = CurrentSubBand();
    return PresetAt(subBand, subBand.ActivePreset);
}

bool frmMain::ShowPresetDialog() {
    frmEditUserPreset dialog(this, Captions(optMode), Captions(optFilter));
    Dialogs().ShowModal(dialog);
    return PublicVars.EditPresetResult;
}

void frmMain::mnuUserPresets_Save_Click() {
    // Dropped when entered again: its menu cannot be opened while its question waits (modal).
    const BusyGuard busy(presetSaveBusy_);
    if (!busy) return;
    SharedState& v = PublicVars;
    const clsVFO& vfo = SharedVFO();
    PresetRecord& edited = v.EditPreset;
    edited = TargetPreset();
    edited.Active = false;
    edited.When = Now();
    ChoosePresetModes(edited.Settings, v.DemodMode, v.FilterMode);
    // A caption made from the preset's frequency is made from the receiver's now.
    const bool madeCaption = modBandPlan::CaptionFollowsFrequency(edited);
    edited.Settings.FreqCurrent = VB::CLng(vfo.TunedFrequency() / 10.0);
    if (madeCaption) edited.Caption = modBandPlan::FrequencyCaption(edited.Settings.FreqCurrent);
    edited.Settings.LowSideLO = !vfo.HiSideLo();
    v.EditPresetCaption = QStringLiteral("Save Current Settings to Preset %1").arg(edited.Index + 1);
    v.EditPresetButton = QStringLiteral("&Save");
    if (ShowPresetDialog()) StoreEditedPreset(QStringLiteral("0#"));
}

void frmMain::mnuUserPresets_Edit_Click() {
    // Dropped when entered again: its menu cannot be opened while its editor waits (modal).
    const BusyGuard busy(presetEditBusy_);
    if (!busy) return;
    SharedState& v = PublicVars;
    v.EditPreset = TargetPreset();
    v.EditPreset.Active = true;
    v.EditPresetCaption = QStringLiteral("Edit Preset %1").arg(v.EditPreset.Index + 1);
    v.EditPresetButton = QStringLiteral("&Update");
    if (ShowPresetDialog()) StoreEditedPreset(QStringLiteral("#0"));
}

void frmMain::StoreEditedPreset(const QString& captionFormat) {
    PresetRecord& preset = TargetPreset();
    preset = PublicVars.EditPreset;
    preset.Settings.Changed = true;
    QRadioButton* button = optPreset[size_t(CurrentSubBand().ActivePreset)];
    ShowCaption(*button, modBandPlan::CaptionFollowsFrequency(preset)
                             ? VB::Format(VB::Int(preset.Settings.FreqCurrent / 1000.0 + 0.5), captionFormat)
                             : preset.Caption);
    button->setToolTip(PlainToolTip(preset.Description));
    button->setChecked(true);
    ApplyPreset(preset.Settings);
    lblPresetDesc->setText(preset.Description);
}
