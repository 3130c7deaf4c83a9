#include "mainwindow/ValueHandlers.h"

#include "app/DemodModes.h"
#include "app/ErrorPolicy.h"
#include "app/MainWindowService.h"
#include "app/PublicVars.h"
#include "app/ReceiveOffset.h"
#include "app/SetupRXState.h"
#include "app/SpectrumAnalyserService.h"
#include "app/Tuning.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "display/clsSpectrumAnalyser.h"
#include "platform/VBError.h"
#include "tuning/clsVFO.h"

#include <cmath>

namespace MouseOverS {

namespace {

constexpr int32_t TrackMode = 2;  // IFFilterMode: the IF filter follows the audio filter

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

SpectrumAnalyserService& Display() {
    if (PublicVars.SpectrumAnalyser == nullptr) throw NoObjectError("PublicVars.SpectrumAnalyser");
    return *PublicVars.SpectrumAnalyser;
}

}  // namespace

void SetFilterEdges(int32_t lo, int32_t hi) {
    SharedState& v = PublicVars;
    v.FilterLo = lo;
    v.FilterHi = hi;
    // In Track the IF filter follows; outside the sidebands its band reaches FilterHi to both
    // sides of the carrier.
    if (v.IFFilterMode == TrackMode) {
        VariableFilter& entry = IFTableEntry();
        entry.Hi = v.FilterHi;
        v.IFFilterHi = v.FilterHi;
        if (DemodModes::Of(v.DemodMode).Reference == DemodModes::Side::Centre) {
            entry.Lo = v.FilterLo;
            v.IFFilterLo = v.FilterHi;
        }
    }
    Window().RequestFilters();
    Window().UpdatePassbandDisplay();  // the sliders, their read-outs and the labels
}

void lblFilterHi_Wheel() { SetFilterEdges(PublicVars.FilterLo, RoundedValue(lblFilterHiIndex)); }

void lblFilterLo_Wheel() { SetFilterEdges(RoundedValue(lblFilterLoIndex), PublicVars.FilterHi); }

void SetIFEdge(bool high, int32_t hz) {
    const CtlArrayIndex index = high ? lblIFHiIndex : lblIFLoIndex;
    IFTableEntry().*(high ? &VariableFilter::Hi : &VariableFilter::Lo) = hz;
    (high ? PublicVars.IFFilterHi : PublicVars.IFFilterLo) = hz;
    Record(index).Value = float(hz);
    ShowValue(index);
    Window().RequestFilters();
}

void lblIFHi_Wheel() { SetIFEdge(true, RoundedValue(lblIFHiIndex)); }

void lblIFLo_Wheel() { SetIFEdge(false, RoundedValue(lblIFLoIndex)); }

// The label's offset from the tuned frequency is the user's; the tuning places it.
void lblBFO_Wheel() {
    int32_t offset = 0;
    if (ErrorPolicy::RunStep("MouseOverS.lblBFO_Wheel", [&] { offset = RoundedValue(lblBFOIndex); })) {
        Tuning::Offset(offset);
    }
}

void ShowTuning() {
    const ErrorPolicy::Steps steps("MouseOverS.ShowTuning");
    const SharedState& v = PublicVars;
    WheelControl& bfo = Record(lblBFOIndex);
    bfo.Value = float(Tuning::Offset());
    // The IF shift shows the BFO offset; the oscillator is the tuning's already. The filters
    // follow between blocks (or from the event loop with the receiver off), so a wheel turn's
    // steps meet in one rebuild and the wheel event neither designs filters nor waits.
    steps.Run([&] {
        Record(lblIFShiftIndex).Value = float(v.BFOOffset);
        ShowValue(lblIFShiftIndex);
        Window().RequestFilters();
    });
    steps.Run([&] { modWheelMouse::WriteCaption(bfo, VB::Format(v.BFOOffset, bfo.Format)); });
    steps.Run([] { Display().UpdateShpScopeTune(); });
}

void lblIFShift_Wheel() {
    Tuning::IFShift(RoundedValue(lblIFShiftIndex));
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
    const int32_t position = ReceiveOffset::FromShown(shown, v.IQMode, display.IQMode(), Tuning::Upper());
    // A receiver whose oscillator stands still is tuned to the place instead.
    if (v.IQMode && !modSetupRX::VFOControl) {
        clsVFO& vfo = SharedVFO();
        const double f = ReceiveOffset::FixedOscillator(vfo) + position - 2.0 * ReceiveOffset::Quarter;
        vfo.TunedFrequency(VB::CLng(10 * f));
        return;
    }
    Tuning::Position(position);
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
