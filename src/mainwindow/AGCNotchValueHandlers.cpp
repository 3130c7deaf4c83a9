#include "mainwindow/AGCNotchValueHandlers.h"

#include "app/BusyGuard.h"
#include "app/PublicVars.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "dsp/clsFFTFilter.h"
#include "platform/VBError.h"
#include "receiver/BlockGeometry.h"
#include "receiver/FilterTracking.h"
#include "vectorlib/DorurLib.h"

#include <algorithm>

namespace MouseOverS {

namespace {

using frmMainDSP::BlocksPerSecond;
constexpr double SamplesPerSecond = frmMainDSP::BlockSize / frmMainDSP::BlockPeriod;

bool notchWidthBusy = false, agcAttackBusy = false, agcDecayBusy = false;

WheelControl& Record(CtlArrayIndex index) { return modWheelMouse::ctlArray[index]; }

void Caption(CtlArrayIndex index, double value) {
    const WheelControl& record = Record(index);
    modWheelMouse::WriteCaption(record, VB::Format(value, record.Format));
}

VariableAGC& CurrentAGCRow() {
    const int32_t mode = PublicVars.AGCMode;
    if (mode < 0 || mode >= int32_t(PublicVars.AGCTable.size())) throw SubscriptError("PublicVars.AGCTable");
    return PublicVars.AGCTable[size_t(mode)];
}

bool NotchFilterActive() { return PublicVars.NotchFilter != nullptr && PublicVars.NotchFilter->Active; }

}  // namespace

void lblNotchC_Wheel() {
    const BusyGuard busy(PublicVars.NotchCentreBusy);
    if (!busy) return;
    SharedState& v = PublicVars;
    const float value = Record(lblNotchCIndex).Value;
    v.NotchCentre = VB::CLng(v.NotchType == 0 ? double(value) : IFNotchCentre(value));
    v.NotchLow = v.NotchCentre - v.NotchWidth / 2;
    v.NotchHigh = v.NotchCentre + v.NotchWidth / 2;
    if (NotchFilterActive()) v.NotchChanged = true;
    Caption(lblNotchCIndex, value);
}

void lblNotchW_Wheel() {
    const BusyGuard busy(notchWidthBusy);
    if (!busy) return;
    SharedState& v = PublicVars;
    const float value = Record(lblNotchWIndex).Value;
    Caption(lblNotchWIndex, value);
    v.NotchWidth = VB::CLng(value);
    v.NotchLow = std::max(v.NotchCentre - v.NotchWidth / 2, 0);
    v.NotchHigh = v.NotchCentre + v.NotchWidth / 2;
    v.NotchChanged = true;
}

void lblAGCAttack_Wheel() {
    const BusyGuard busy(agcAttackBusy);
    if (!busy) return;
    SharedState& v = PublicVars;
    const float value = Record(lblAGCAttackIndex).Value;
    v.AGCDecaySeconds = value / 10;
    v.AGCDecayBlocks = VB::CLng(v.AGCDecaySeconds * BlocksPerSecond);
    FillAGCDecayRamp();
    Caption(lblAGCAttackIndex, v.AGCDecaySeconds);
    CurrentAGCRow().Attack = VB::CLng(value);
}

void lblAGCDecay_Wheel() {
    const BusyGuard busy(agcDecayBusy);
    if (!busy) return;
    SharedState& v = PublicVars;
    const float value = Record(lblAGCDecayIndex).Value;
    v.AGCAttackMs = VB::CLng(value / 10);
    v.AGCAttackSamples = VB::CLng(v.AGCAttackMs / 1000.0 * SamplesPerSecond);
    Caption(lblAGCDecayIndex, v.AGCAttackMs);
    CurrentAGCRow().Decay = VB::CLng(value);
}

void FillAGCDecayRamp() {
    SharedState& v = PublicVars;
    const int32_t blocks = std::clamp(v.AGCDecayBlocks, 0, int32_t(v.AGCDecayRamp.size()));
    VectorRamp_S_1(1.0f, 0.0f, v.AGCDecayRamp.data(), blocks);
}

void InstallAGCNotchValueHandlers() {
    Record(lblNotchCIndex).Handler = lblNotchC_Wheel;
    Record(lblNotchWIndex).Handler = lblNotchW_Wheel;
    Record(lblAGCAttackIndex).Handler = lblAGCAttack_Wheel;
    Record(lblAGCDecayIndex).Handler = lblAGCDecay_Wheel;
}

}  // namespace MouseOverS
