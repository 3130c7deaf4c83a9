#include "mainwindow/ValueHandlers.h"

#include "app/BusyGuard.h"
#include "app/DemodModes.h"
#include "app/ErrorPolicy.h"
#include "app/MainWindowService.h"
#include "app/PublicVars.h"
#include "app/ReceiveOffset.h"
#include "app/SetupRXState.h"
#include "app/SpectrumAnalyserService.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "display/clsSpectrumAnalyser.h"
#include "platform/VBError.h"
#include "tuning/clsVFO.h"

#include <cmath>

namespace MouseOverS {

namespace {

constexpr int32_t TrackMode = 2;  // IFFilterMode: the IF filter follows the audio filter
constexpr double SampleRate = 48000;
constexpr double PhaseSteps = 1073741824;  // 2^30, the oscillator's phase accumulator

bool filterHiBusy = false, filterLoBusy = false, ifHiBusy = false, ifLoBusy = false, bfoBusy = false,
     ifShiftBusy = false;

WheelControl& Record(CtlArrayIndex index) { return modWheelMouse::ctlArray[index]; }

int32_t RoundedValue(CtlArrayIndex index) { return VB::CLng(Record(index).Value); }

void ShowValue(CtlArrayIndex index) {
    const WheelControl& record = Record(index);
    modWheelMouse::WriteValue(record);
}

// The IF filter table's entry for the current IF filter mode and demodulation mode.
VariableFilter& IFTableEntry() {
    const SharedState& v = PublicVars;
    if (v.IFFilterMode < 0 || v.IFFilterMode >= int32_t(v.IFFilterTable.size()) || v.DemodMode < 0 ||
        v.DemodMode >= int32_t(v.IFFilterTable[0].size())) {
        throw SubscriptError("PublicVars.IFFilterTable");
    }
    return PublicVars.IFFilterTable[v.IFFilterMode][v.DemodMode];
}

MainWindowService& Window() {
    MainWindowService* window = MainWindow();
    if (window == nullptr) throw NoObjectError("frmMain");
    return *window;
}

// An IF filter edge from its record, in the table entry and in force, shown on its label.
void SetIFEdge(CtlArrayIndex index, int32_t VariableFilter::*entryEdge, int32_t& edge) {
    const int32_t value = RoundedValue(index);
    IFTableEntry().*entryEdge = value;
    edge = value;
    ShowValue(index);
    Window().RequestFilters();
}

SpectrumAnalyserService& Display() {
    if (PublicVars.SpectrumAnalyser == nullptr) throw NoObjectError("PublicVars.SpectrumAnalyser");
    return *PublicVars.SpectrumAnalyser;
}

VFOService& Oscillator() {
    if (!PublicVars.VFO) throw NoObjectError("PublicVars.VFO");
    return *PublicVars.VFO;
}

}  // namespace

void lblFilterHi_Wheel() {
    const BusyGuard busy(filterHiBusy);
    if (!busy) return;
    SharedState& v = PublicVars;
    v.FilterHi = RoundedValue(lblFilterHiIndex);
    if (v.IFFilterMode == TrackMode) {
        IFTableEntry().Hi = v.FilterHi;
        v.IFFilterHi = v.FilterHi;
    }
    Window().RequestFilters();
    Window().UpdatePassbandDisplay();  // the slider and its read-out with the label
}

void lblFilterLo_Wheel() {
    const BusyGuard busy(filterLoBusy);
    if (!busy) return;
    SharedState& v = PublicVars;
    v.FilterLo = RoundedValue(lblFilterLoIndex);
    // Outside the sidebands the tracked IF pass-band reaches FilterHi to both sides of the carrier.
    if (v.IFFilterMode == TrackMode && DemodModes::Of(v.DemodMode).Reference == DemodModes::Side::Centre) {
        IFTableEntry().Lo = v.FilterLo;
        v.IFFilterLo = v.FilterHi;
    }
    Window().RequestFilters();
    Window().UpdatePassbandDisplay();
}

void lblIFHi_Wheel() {
    const BusyGuard busy(ifHiBusy);
    if (busy) SetIFEdge(lblIFHiIndex, &VariableFilter::Hi, PublicVars.IFFilterHi);
}

void lblIFLo_Wheel() {
    const BusyGuard busy(ifLoBusy);
    if (busy) SetIFEdge(lblIFLoIndex, &VariableFilter::Lo, PublicVars.IFFilterLo);
}

void lblBFO_Wheel() {
    const BusyGuard busy(bfoBusy);
    if (!busy) return;
    const ErrorPolicy::Steps steps("MouseOverS.lblBFO_Wheel");
    SharedState& v = PublicVars;
    // The span position first: from the tuned frequency alone on an I/Q receiver without
    // oscillator control (its oscillator stands still), else the label's offset from the tuned
    // frequency. Then the half, the oscillator's side and the receive oscillator follow from it.
    const bool fixedIQ = v.IQMode && !modSetupRX::VFOControl;
    int32_t position = v.RITSetting;
    steps.Run([&] {
        if (fixedIQ) {
            position = ReceiveOffset::FixedOscillatorPosition(Oscillator());
        } else {
            position = ReceiveOffset::Centre(v.IQMode, v.HiSideLo) + VB::CLng(Record(lblBFOIndex).Value);
        }
    });
    const ReceiveOffset::Placement place = ReceiveOffset::Place(position, v.IQMode, v.HiSideLo, v.IFCentre);
    if (v.IQMode) v.IQSelectUpper = place.Upper;
    if (fixedIQ) {
        // Below the fixed oscillator it is on the high side.
        v.HiSideLo = !place.Upper;
        steps.Run([&] { Oscillator().HiSideLo(!place.Upper); });
        Record(lblBFOIndex).Value = float(place.BFOOffset);
    }
    v.BFOOffset = place.BFOOffset;
    steps.Run([&] {
        Record(lblIFShiftIndex).Value = float(v.BFOOffset);
        lblIFShift_Wheel();
    });
    v.NCOFrequency = place.NCOFrequency;
    steps.Run([&] {
        const WheelControl& record = Record(lblBFOIndex);
        modWheelMouse::WriteCaption(record, VB::Format(v.BFOOffset, record.Format));
    });
    steps.Run([&] { v.NCOPhaseInc = VB::CLng(VB::Int(v.NCOFrequency * PhaseSteps / SampleRate + 0.5)); });
    steps.Run([] { Window().MakeFilters(); });
    v.RITSetting = place.RITSetting;
    steps.Run([] { Display().UpdateShpScopeTune(); });
}

void lblIFShift_Wheel() {
    const BusyGuard busy(ifShiftBusy);
    if (!busy) return;
    PublicVars.NCOFrequency = VB::CLng(Record(lblIFShiftIndex).Value + PublicVars.IFCentre);
    ShowValue(lblIFShiftIndex);
    Window().RequestFilters();
}

void ReceiveOffsetFromStrip(float place) {
    SharedState& v = PublicVars;
    const clsSpectrumAnalyser& display = SharedSpectrumAnalyser();
    // The Hz of the columns cut off at the display's right edge.
    const double cutOff = double(display.HzPerBin()) * (display.ScreenWidth - display.StopBin() - 1);
    const double fromLeft = double(place) - display.StripScale().Left + cutOff;
    const double halfMarker = std::abs(v.FilterHi - v.FilterLo) / 2.0;
    int32_t shown = 0;
    switch (DemodModes::Of(v.DemodMode).Reference) {
    case DemodModes::Side::Upper: shown = VB::CLng(fromLeft - halfMarker); break;
    case DemodModes::Side::Lower: shown = VB::CLng(fromLeft + halfMarker); break;
    case DemodModes::Side::Centre: shown = VB::CLng(place); break;
    }
    v.RITSetting = ReceiveOffset::FromShown(shown, v.IQMode, display.IQMode(), v.IQSelectUpper);
    // A receiver whose oscillator stands still is tuned to the place instead.
    if (v.IQMode && !modSetupRX::VFOControl) {
        clsVFO& vfo = SharedVFO();
        const double f = ReceiveOffset::FixedOscillator(vfo) + v.RITSetting - 2.0 * ReceiveOffset::Quarter;
        vfo.TunedFrequency(VB::CLng(10 * f));
        return;
    }
    Record(lblBFOIndex).Value = float(v.RITSetting - ReceiveOffset::Centre(v.IQMode, v.HiSideLo));
    lblBFO_Wheel();
}

// The strip has no caption: its tool tip shows the tuned frequency.
void ScopeTune_Wheel() {
    ErrorPolicy::RunStep("MouseOverS.ScopeTune_Wheel", [] { ReceiveOffsetFromStrip(Record(picSldScopeTuneIndex).Value); },
                         ErrorPolicy::Skip::Always);
}

void InstallValueHandlers() {
    Record(lblFilterHiIndex).Handler = lblFilterHi_Wheel;
    Record(lblFilterLoIndex).Handler = lblFilterLo_Wheel;
    Record(lblIFHiIndex).Handler = lblIFHi_Wheel;
    Record(lblIFLoIndex).Handler = lblIFLo_Wheel;
    Record(lblBFOIndex).Handler = lblBFO_Wheel;
    Record(lblIFShiftIndex).Handler = lblIFShift_Wheel;
    Record(picSldScopeTuneIndex).Handler = ScopeTune_Wheel;
}

}  // namespace MouseOverS
