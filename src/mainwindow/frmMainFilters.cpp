// The "Filters" and "IF Filtr" frames: the five audio presets with Music and Dyn, and the IF
// filter switched on or off and set by hand or following the audio pass band. The handlers keep
// the shared filter settings, the preset tables and the edge labels in step, and ask for a filter
// rebuild.

#include "mainwindow/frmMain.h"

#include "app/DemodModes.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "mainwindow/ValueHandlers.h"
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

// The IF filter's edges in force from their labels' records.
void ApplyIFEdges() {
    MouseOverS::SetIFEdge(true, VB::CLng(Record(lblIFHiIndex).Value));
    MouseOverS::SetIFEdge(false, VB::CLng(Record(lblIFLoIndex).Value));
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
        if (v.IFFilterMode == IFFilterTrack) steps.Run(ApplyIFEdges);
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
    steps.Run([&] { MouseOverS::SetFilterEdges(v.FilterLo, v.FilterHi); });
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
    ErrorPolicy::RunStep("frmMain.SetMusicMode", [&] { MouseOverS::SetFilterEdges(v.FilterLo, v.FilterHi); });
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
    // With the IF filter off a mode click is undone; the box switches it on.
    if (!PublicVars.IFFilterActive) {
        SelectQuietly(optIFFilter, PublicVars.IFFilterMode);
        return;
    }
    SetIFFilterMode(index);
}

// The filter on or off in the receive path, its edge labels and its box.
void frmMain::SwitchIFFilter(bool on) {
    ErrorPolicy::RunStep("frmMain.SwitchIFFilter", [this, on] { Path().SetIFFilter(on); });
    PublicVars.IFFilterActive = on;
    Record(lblIFHiIndex).Disabled = !on;
    Record(lblIFLoIndex).Disabled = !on;
    SetQuietly(*chkIFFilter, on);
    RequestFilters();
}

void frmMain::SetIFFilterMode(int16_t index) {
    SharedState& v = PublicVars;
    const ErrorPolicy::Steps steps("frmMain.SetIFFilterMode");
    if (index < IFFilterOff || index > IFFilterTrack) return;
    v.IFFilterMode = index;
    QWidget* const edgeLabels[] = {lblIFHi, lblIFHiDesc, lblIFLo, lblIFLoDesc};
    // "Off" is the filter off; the other modes show their edges where they are set by hand.
    lblIFHi->setEnabled(index != IFFilterOff);
    lblIFLo->setEnabled(index != IFFilterOff);
    if (index == IFFilterOff) SwitchIFFilter(false);
    else for (QWidget* label : edgeLabels) label->setVisible(index == IFFilterMan);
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
    SelectQuietly(optIFFilter, index);
    steps.Run(ApplyIFEdges);
    RequestFilters();
}

void frmMain::chkIFFilter_Click() {
    SharedState& v = PublicVars;
    if (chkIFFilter->isChecked()) {
        SwitchIFFilter(true);
        // "Off" would clear the box again and leave the filter running behind it.
        SetIFFilterMode(int16_t(v.IFFilterMode == IFFilterOff ? IFFilterTrack : v.IFFilterMode));
        return;
    }
    // Cleared by hand the filter goes to Track first, which the box's next tick brings back;
    // "Off" by its button keeps Off.
    SetIFFilterMode(IFFilterTrack);
    SwitchIFFilter(false);
}

// The mode and its edges are set first, then the filter is switched as the block holds it. "Off"
// is the filter off.
void frmMain::RestoreIFFilter(bool active, int32_t mode) {
    if (mode < IFFilterOff || mode > IFFilterTrack) mode = IFFilterTrack;
    if (mode == IFFilterOff) active = false;
    SetIFFilterMode(int16_t(mode));
    SwitchIFFilter(active);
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
