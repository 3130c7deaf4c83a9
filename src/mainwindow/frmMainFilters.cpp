// The "Filters" and "IF Filtr" frames: the five audio presets with Music and Dyn, and the IF
// filter switched on or off and set by hand or following the audio pass band. The handlers keep
// the shared filter settings, the preset tables and the edge labels in step, and ask for a filter
// rebuild.

#include "mainwindow/frmMain.h"

#include "app/BusyGuard.h"
#include "app/DemodModes.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "receiver/ReceivePath.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QRadioButton>
#include <QSlider>

namespace {

constexpr int32_t MusicLowEdge = 50;          // Hz: the bass reaches down to here
constexpr int32_t IFFilterOff = 0;
constexpr int32_t IFFilterMan = 1;
constexpr int32_t IFFilterTrack = 2;

// The audio preset `mode`, or none for a mode outside the table: it then changes nothing.
VariableFilter* AudioPreset(int32_t mode) {
    auto& table = PublicVars.AFFilterTable;
    return mode >= 0 && mode < int32_t(table.size()) ? &table[size_t(mode)] : nullptr;
}

WheelControl& Record(int16_t index) { return modWheelMouse::ctlArray[index]; }

void SetRecord(int16_t index, int32_t value, int32_t defaultValue) {
    Record(index).Value = float(value);
    Record(index).Default = float(defaultValue);
}

void RunIFEdgeHandlers() {
    modWheelMouse::RunHandler(lblIFHiIndex);
    modWheelMouse::RunHandler(lblIFLoIndex);
}

// A preset's defaults become the defaults of the hand-set IF filter: the side band's own column,
// or every carrier mode's column with the preset's high edge on both sides.
void CopyDefaultsToManualIF(const WheelControl& hi, const WheelControl& lo) {
    using DemodModes::Side;
    SharedState& v = PublicVars;
    const int32_t defHi = VB::CLng(hi.Default);
    const int32_t defLo = VB::CLng(lo.Default);
    const bool sideBand = DemodModes::Of(v.DemodMode).Reference != Side::Centre;
    for (auto* row : {&v.IFFilterTable[IFFilterMan], &v.IFFilterTable[IFFilterTrack]}) {
        if (sideBand) {
            (*row)[size_t(v.DemodMode)].DefHi = defHi;
            (*row)[size_t(v.DemodMode)].DefLo = defLo;
            continue;
        }
        for (size_t mode = 0; mode < DemodModes::Table.size(); ++mode) {
            if (DemodModes::Table[mode].Reference != Side::Centre) continue;
            (*row)[mode].DefHi = defHi;
            (*row)[mode].DefLo = defHi;
        }
    }
}

}  // namespace

void frmMain::optFilter_Click(int16_t index) { SetAudioPreset(index); }

void frmMain::SetAudioPreset(int16_t index) {
    const ErrorPolicy::Steps steps("frmMain.SetAudioPreset");
    SharedState& v = PublicVars;
    if (index >= 0 && size_t(index) < optFilter.size()) {
        MarkSelected(optFilter, size_t(index));
        v.FilterMode = index;
    }
    VariableFilter* preset = AudioPreset(v.FilterMode);
    if (index >= 0 && preset != nullptr) {
        v.FilterLo = preset->Lo;
        v.FilterHi = preset->Hi;
        Record(lblFilterHiIndex).Default = float(preset->DefHi);
        Record(lblFilterLoIndex).Default = float(preset->DefLo);
        // In Track the IF filter follows the audio band through the rebuild; its labels keep theirs.
        if (v.IFFilterMode == IFFilterTrack) steps.Run(RunIFEdgeHandlers);
        if (v.IFFilterMode == IFFilterMan) {
            steps.Run([] { CopyDefaultsToManualIF(Record(lblFilterHiIndex), Record(lblFilterLoIndex)); });
        }
        v.MusicModeActive = preset->Flag;
        steps.Run([&] { SetMusicMode(preset->Flag); });
    }
    if (index == -2) {
        v.FilterLo = VB::CLng(sldBW[0]->property("Tag").toString().toDouble());
        v.FilterHi = VB::CLng(sldBW[1]->property("Tag").toString().toDouble());
    }
    v.FilterWidth = v.FilterHi - v.FilterLo;
    sldBW[0]->setProperty("Tag", QString::number(v.FilterLo));
    sldBW[1]->setProperty("Tag", QString::number(v.FilterHi));
    steps.Run([&] { Path().SetPassband(v.DemodMode, v.FilterLo, v.FilterHi); });
    steps.Run([&] { PlacePassbandSlider(0, v.FilterLo); });
    steps.Run([&] { PlacePassbandSlider(1, v.FilterHi); });
    RequestFilters();
}

void frmMain::chkMusic_Click() { SetMusicMode(chkMusic->isChecked()); }

void frmMain::SetMusicMode(bool on) {
    SharedState& v = PublicVars;
    SetQuietly(*chkMusic, on);
    VariableFilter* preset = AudioPreset(v.FilterMode);
    if (on) {
        if (preset != nullptr) preset->Lo2 = v.FilterLo;
        v.FilterLo = MusicLowEdge;
    } else if (preset != nullptr) {
        v.FilterLo = preset->Lo2;
    }
    v.MusicModeActive = on;
    if (preset != nullptr) preset->Flag = v.MusicModeActive;
    WheelControl& record = Record(lblFilterLoIndex);
    record.Value = float(v.FilterLo);
    const ErrorPolicy::Steps steps("frmMain.SetMusicMode");
    steps.Run([] { modWheelMouse::RunHandler(lblFilterLoIndex); });
    steps.Run([&] { modWheelMouse::WriteValue(record); });
    RequestFilters();
}

void frmMain::chkDynFilter_Click() { SetDynFilter(chkDynFilter->isChecked()); }

void frmMain::SetDynFilter(bool on) {
    SetQuietly(*chkDynFilter, on);
    PublicVars.DynFilterActive = on;
    ErrorPolicy::RunStep("frmMain.SetDynFilter", [this, on] { Path().SetDynFilter(on); });
    // Off: back to the edges the sliders hold.
    if (!on) SetAudioPreset(-2);
}

void frmMain::optIFFilter_Click(int16_t index) {
    // Dropped when entered again: by the buttons it checks itself; it only asks for filters.
    const BusyGuard busy(ifFilterModeBusy_);
    if (!busy) return;
    // With the IF filter off a mode click is undone; the box switches it on.
    if (!PublicVars.IFFilterActive) {
        ErrorPolicy::RunStep("frmMain.optIFFilter_Click",
                             [this] { optIFFilter.at(size_t(PublicVars.IFFilterMode))->setChecked(true); });
        return;
    }
    SetIFFilterMode(index);
}

void frmMain::SetIFFilterMode(int16_t index) {
    SharedState& v = PublicVars;
    const ErrorPolicy::Steps steps("frmMain.SetIFFilterMode");
    if (index < IFFilterOff || index > IFFilterTrack) return;
    v.IFFilterMode = index;
    QWidget* const edgeLabels[] = {lblIFHi, lblIFHiDesc, lblIFLo, lblIFLoDesc};
    if (index == IFFilterOff) {
        chkIFFilter->setChecked(false);
        lblIFHi->setEnabled(false);
        lblIFLo->setEnabled(false);
    } else {
        chkIFFilter->setChecked(true);
        lblIFHi->setEnabled(true);
        lblIFLo->setEnabled(true);
        for (QWidget* label : edgeLabels) label->setVisible(index == IFFilterMan);
    }
    if (index == IFFilterMan) {
        steps.Run([&] {
            const VariableFilter& entry = v.IFFilterTable[IFFilterMan].at(size_t(v.DemodMode));
            SetRecord(lblIFHiIndex, entry.Hi, entry.DefHi);
            SetRecord(lblIFLoIndex, entry.Lo, entry.DefLo);
        });
    } else if (index == IFFilterTrack) {
        steps.Run([&] {
            const VariableFilter* preset = AudioPreset(v.FilterMode);
            if (preset == nullptr) return;
            switch (DemodModes::Of(v.DemodMode).Reference) {
            case DemodModes::Side::Lower:
                SetRecord(lblIFHiIndex, preset->Lo, -preset->DefLo);
                SetRecord(lblIFLoIndex, preset->Hi, preset->DefHi);
                break;
            case DemodModes::Side::Upper:
                SetRecord(lblIFHiIndex, preset->Hi, preset->DefHi);
                SetRecord(lblIFLoIndex, preset->Lo, preset->DefLo);
                break;
            case DemodModes::Side::Centre:
                SetRecord(lblIFHiIndex, preset->Hi, preset->DefHi);
                SetRecord(lblIFLoIndex, preset->Hi, preset->DefHi);
                break;
            }
        });
    }
    MarkSelected(optIFFilter, size_t(index));
    optIFFilter[size_t(index)]->setChecked(true);
    steps.Run(RunIFEdgeHandlers);
    RequestFilters();
}

void frmMain::chkIFFilter_Click() {
    // Dropped when entered again: by the box it sets itself.
    const BusyGuard busy(ifFilterBoxBusy_);
    if (!busy) return;
    SharedState& v = PublicVars;
    const ErrorPolicy::Steps steps("frmMain.chkIFFilter_Click");
    const bool on = chkIFFilter->isChecked();
    if (on) {
        steps.Run([this] { Path().SetIFFilter(true); });
        v.IFFilterActive = true;
        Record(lblIFHiIndex).Disabled = false;
        Record(lblIFLoIndex).Disabled = false;
        // Off would clear the box again and leave the filter running behind it.
        optIFFilter_Click(int16_t(v.IFFilterMode == IFFilterOff ? IFFilterTrack : v.IFFilterMode));
    } else {
        // Off by hand leaves the mode at Track; Off by its button keeps Off.
        optIFFilter_Click(IFFilterTrack);
        chkIFFilter->setChecked(false);
        steps.Run([this] { Path().SetIFFilter(false); });
        v.IFFilterActive = false;
        Record(lblIFHiIndex).Disabled = true;
        Record(lblIFLoIndex).Disabled = true;
    }
    RequestFilters();
}

// The mode and its edges are set with the box quiet, then the filter is switched as the block
// holds it. "Off" is the filter off.
void frmMain::RestoreIFFilter(bool active, int32_t mode) {
    SharedState& v = PublicVars;
    if (mode < IFFilterOff || mode > IFFilterTrack) mode = IFFilterTrack;
    if (mode == IFFilterOff) active = false;
    {
        const BusyGuard busy(ifFilterModeBusy_);
        const QSignalBlocker quiet(chkIFFilter);
        if (busy) SetIFFilterMode(int16_t(mode));
    }
    v.IFFilterActive = active;
    ErrorPolicy::RunStep("frmMain.RestoreIFFilter", [&] { Path().SetIFFilter(active); });
    Record(lblIFHiIndex).Disabled = !active;
    Record(lblIFLoIndex).Disabled = !active;
    SetQuietly(*chkIFFilter, active);
    SelectQuietly(optIFFilter, mode);
    RequestFilters();
}

void frmMain::ConnectFilterHandlers() {
    for (size_t i = 0; i < optFilter.size(); ++i) {
        connect(optFilter[i], &QRadioButton::toggled, this, [this, i](bool selected) {
            if (selected) optFilter_Click(int16_t(i));
        });
    }
    connect(chkMusic, &QCheckBox::toggled, this, &frmMain::chkMusic_Click);
    connect(chkDynFilter, &QCheckBox::toggled, this, &frmMain::chkDynFilter_Click);
    ConnectPassbandHandlers();
}
