/*
 * Carries the values of four wheel-controlled labels into the receiver. A wheel handler reads its
 * label's record and passes the value to the matching setter, which stores it, updates the shared
 * notch state or the receive path, and writes the caption. The AGC handlers then also store the
 * value in the row of the current AGC mode.
 */
#include "mainwindow/AGCNotchValueHandlers.h"

#include "app/PublicVars.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "dsp/clsFFTFilter.h"
#include "platform/VBError.h"
#include "receiver/BlockGeometry.h"
#include "receiver/FilterTracking.h"
#include "receiver/ReceivePath.h"
#include "vectorlib/DorurLib.h"

#include <algorithm>

namespace MouseOverS {

namespace {

WheelControl& Record(CtlArrayIndex index) { return modWheelMouse::ctlArray[index]; }

void Caption(CtlArrayIndex index, double value) {
    const WheelControl& record = Record(index);
    modWheelMouse::WriteCaption(record, VB::Format(value, record.Format));
}

VariableAGC& CurrentAGCRow() {
    const int32_t mode = PublicVars.AGCMode;
    // The mode indexes the table directly, so a negative or too large one throws instead of
    // reading outside it.
    if (mode < 0 || mode >= int32_t(PublicVars.AGCTable.size())) throw SubscriptError("PublicVars.AGCTable");
    return PublicVars.AGCTable[size_t(mode)];
}

}  // namespace

void SetNotchCentre(float value, const frmMainDSP::ReceivePath* rx) {
    SharedState& v = PublicVars;
    Record(lblNotchCIndex).Value = value;
    // Only the shared centre is converted for the IF notch; the record and caption keep the value
    // as entered.
    v.NotchCentre = VB::CLng(v.NotchType == 0 ? double(value) : IFNotchCentre(value));
    // Half the width is an integer division: centre 1000 and width 300 give 850 to 1150, and width
    // 301 gives the same edges.
    v.NotchLow = v.NotchCentre - v.NotchWidth / 2;
    v.NotchHigh = v.NotchCentre + v.NotchWidth / 2;
    if (NotchFilterActive(rx)) v.NotchChanged = true;
    Caption(lblNotchCIndex, value);
}

void lblNotchC_Wheel(const frmMainDSP::ReceivePath* rx) { SetNotchCentre(Record(lblNotchCIndex).Value, rx); }

void SetNotchWidth(float value) {
    SharedState& v = PublicVars;
    Record(lblNotchWIndex).Value = value;
    Caption(lblNotchWIndex, value);
    v.NotchWidth = VB::CLng(value);
    // With centre 100 and width 300 the low edge would be -50 and becomes 0, while the high edge
    // stays 250.
    v.NotchLow = std::max(v.NotchCentre - v.NotchWidth / 2, 0);
    v.NotchHigh = v.NotchCentre + v.NotchWidth / 2;
    v.NotchChanged = true;
}

void lblNotchW_Wheel() { SetNotchWidth(Record(lblNotchWIndex).Value); }

void SetAGCDecayTime(float value, frmMainDSP::ReceivePath* rx) {
    if (rx == nullptr) throw NoObjectError("ReceivePath");
    // The record keeps tenths and the path gets seconds: 25 is set and shown as 2.5.
    const float seconds = value / 10;
    Record(lblAGCAttackIndex).Value = value;
    rx->SetAGCDecay(seconds);
    Caption(lblAGCAttackIndex, seconds);
}

void SetAGCAttackTime(float value, frmMainDSP::ReceivePath* rx) {
    if (rx == nullptr) throw NoObjectError("ReceivePath");
    // Whole milliseconds reach the path and the caption, so 23 gives 2 while the record still
    // holds 23.
    const int32_t ms = VB::CLng(value / 10);
    Record(lblAGCDecayIndex).Value = value;
    rx->SetAGCAttack(ms);
    Caption(lblAGCDecayIndex, ms);
}

void lblAGCAttack_Wheel(frmMainDSP::ReceivePath* rx) {
    const float value = Record(lblAGCAttackIndex).Value;
    // The setter goes first: without a receive path it throws, and the table row stays unchanged.
    SetAGCDecayTime(value, rx);
    CurrentAGCRow().Attack = VB::CLng(value);
}

void lblAGCDecay_Wheel(frmMainDSP::ReceivePath* rx) {
    const float value = Record(lblAGCDecayIndex).Value;
    SetAGCAttackTime(value, rx);
    CurrentAGCRow().Decay = VB::CLng(value);
}

bool NotchFilterActive(const frmMainDSP::ReceivePath* rx) {
    return rx != nullptr && frmMainDSP::ReceiveReadings(*rx).NotchOn();
}

void InstallAGCNotchValueHandlers(const std::unique_ptr<frmMainDSP::ReceivePath>& rx) {
    // The lambdas hold a reference to the owner's pointer and look it up at each turn, so they
    // follow a replaced or released path. That pointer object must outlive the handlers. With no
    // path the notch centre is still set, but the AGC handlers throw.
    Record(lblNotchCIndex).Handler = [&rx] { lblNotchC_Wheel(rx.get()); };
    Record(lblNotchWIndex).Handler = lblNotchW_Wheel;
    Record(lblAGCAttackIndex).Handler = [&rx] { lblAGCAttack_Wheel(rx.get()); };
    Record(lblAGCDecayIndex).Handler = [&rx] { lblAGCDecay_Wheel(rx.get()); };
}

}  // namespace MouseOverS
