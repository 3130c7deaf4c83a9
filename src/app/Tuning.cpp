#include "app/Tuning.h"

#include "app/BusyGuard.h"
#include "app/ErrorPolicy.h"
#include "app/MainWindowService.h"
#include "app/PublicVars.h"
#include "app/SetupRXState.h"
#include "app/VB.h"
#include "app/VFOService.h"
#include "platform/VBError.h"

#include <algorithm>

namespace Tuning {

namespace {

constexpr double SampleRate = 48000;
constexpr double PhaseSteps = 1073741824;  // 2^30, the oscillator's phase accumulator

// Set while a change is applied and shown: a change asked for meanwhile (through a wait of what
// shows it) is made once this one is shown.
BusyFlag changing;

VFOService& Oscillator() {
    if (!PublicVars.VFO) throw NoObjectError("PublicVars.VFO");
    return *PublicVars.VFO;
}

// The tuning for a wanted span position, then shown.
void Settle(int32_t wanted) {
    const BusyGuard busy(changing, [wanted] { Settle(wanted); });
    if (!busy) return;
    const ErrorPolicy::Steps steps("Tuning.Settle");
    SharedState& v = PublicVars;
    // An oscillator that stands still puts the tuned frequency at a place of its own.
    const bool fixedIQ = v.IQMode && !modSetupRX::VFOControl;
    int32_t position = wanted;
    if (fixedIQ) steps.Run([&] { position = ReceiveOffset::FixedOscillatorPosition(Oscillator()); });
    const Placement place = Place(position, v.IQMode, v.HiSideLo, v.IFCentre);
    if (fixedIQ) {
        // Below the fixed oscillator it is on the high side.
        v.HiSideLo = !place.Upper;
        steps.Run([&] { Oscillator().HiSideLo(!place.Upper); });
    }
    v.RITSetting = place.RITSetting;
    v.BFOOffset = place.BFOOffset;
    v.NCOFrequency = place.NCOFrequency;
    steps.Run([&] { v.NCOPhaseInc = VB::CLng(VB::Int(v.NCOFrequency * PhaseSteps / SampleRate + 0.5)); });
    steps.Run([] {
        MainWindowService* window = MainWindow();
        if (window == nullptr) throw NoObjectError("frmMain");
        window->ShowTuning();
    });
}

}  // namespace

Placement Place(int32_t position, bool iq, bool hiSideLo, int32_t ifCentre) {
    if (iq) position = std::clamp(position, 0, 4 * ReceiveOffset::Quarter - 1);
    const bool upper = iq && UpperHalf(position);
    const bool inverted = Inverted(iq, hiSideLo, upper);
    // Hz from the middle of the real span or of the half; the oscillator moves the other way in
    // a turned-over IF. An I/Q receiver's BFO offset is the offset itself, a real IF's the
    // oscillator's.
    const int32_t offset = position - ReceiveOffset::Centre(iq, inverted);
    const int32_t fromIFCentre = inverted ? -offset : offset;
    return {upper, iq ? offset : fromIFCentre, ifCentre + fromIFCentre, position};
}

bool Upper() { return PublicVars.IQMode && UpperHalf(PublicVars.RITSetting); }

TunedIF IF() {
    const SharedState& v = PublicVars;
    const bool upper = Upper();
    return {v.IQMode, upper, Inverted(v.IQMode, v.HiSideLo, upper), v.NCOFrequency, v.IFCentre};
}

int32_t Offset() {
    const SharedState& v = PublicVars;
    return v.RITSetting - ReceiveOffset::Centre(v.IQMode, v.HiSideLo);
}

int32_t ShownRIT(bool displayIQ) {
    const SharedState& v = PublicVars;
    return ReceiveOffset::Shown(v.RITSetting, v.IQMode, displayIQ, Upper());
}

void Offset(int32_t hz) {
    const SharedState& v = PublicVars;
    Settle(ReceiveOffset::Centre(v.IQMode, v.HiSideLo) + hz);
}

void Position(int32_t position) { Settle(position); }

void Side(bool hiSideLo) {
    const int32_t offset = Offset();
    PublicVars.HiSideLo = hiSideLo;
    if (PublicVars.VFO) PublicVars.VFO->HiSideLo(hiSideLo);
    Offset(offset);
}

void Half(bool upper) {
    if (!PublicVars.IQMode || modSetupRX::VFOControl || upper == Upper()) return;
    VFOService& vfo = Oscillator();
    const double oscillator = ReceiveOffset::FixedOscillator(vfo);
    vfo.TunedFrequency(VB::CLng(10 * (2 * oscillator - vfo.TunedFrequency() / 10.0)));
}

void IFShift(int32_t hz) { PublicVars.NCOFrequency = PublicVars.IFCentre + hz; }

}  // namespace Tuning
