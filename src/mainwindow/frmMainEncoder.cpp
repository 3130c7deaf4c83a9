// The main window's part of the shaft encoder: its timers, the serial step applied through the
// VFO, and the serial control's events.

#include "mainwindow/frmMain.h"

#include "app/BusyGuard.h"
#include "app/PublicVars.h"
#include "hwif/MSComm.h"
#include "hwif/MouseOverS.h"
#include "hwif/clsDDSSerialIF.h"
#include "hwif/modEncoder.h"
#include "platform/UserDialogs.h"
#include "platform/VBError.h"
#include "tuning/clsVFO.h"

void frmMain::StartShaftEncoder() {
    MouseOverS::InitShaftIntervals();
    connect(qobject_cast<MSComm*>(msComm1_), &MSComm::OnComm, this, &frmMain::MSComm1_OnComm);
    tmrShaft.setObjectName(QStringLiteral("tmrShaft"));
    connect(&tmrShaft, &QTimer::timeout, this, &frmMain::tmrShaft_Timer);
}

void frmMain::StopShaftEncoder() {
    tmrShaft.stop();
    modEncoder::StopEncoderTimer();
}

// Steps that arrived since the last tick collapse into one tuning step, in the direction of the
// last of them.
void frmMain::tmrShaft_Timer() {
    if (!PublicVars.EnableShaftEncoder || modEncoder::CurrentHandlerName() != modEncoder::SerialHandlerName) return;
    // The steps wait in their counts for the tick after the plan's sub-band is in use.
    if (PlacingBandPlan()) return;
    // Dropped when entered again: the next tick reads the encoder again.
    BusyGuard busy(shaftBusy_);
    if (!busy) return;
    // From now on the encoder's own 10 ms timer runs this.
    tmrShaft.stop();
    tmrShaft.setInterval(0);
    clsVFO& vfo = SharedVFO();
    const double step = static_cast<float>(vfo.TuneStep());
    if (PublicVars.ShaftUp > 0) {
        double increment = step;
        vfo.Inc_Freq(&increment);
        PublicVars.ShaftUp = PublicVars.ShaftDown = 0;
    }
    if (PublicVars.ShaftDown > 0) {
        double decrement = step;
        vfo.Dec_Freq(&decrement);
        PublicVars.ShaftUp = PublicVars.ShaftDown = 0;
    }
}

void frmMain::MSComm1_OnComm(int CommEvent) {
    // Until set-up has named the serial handler its port is not the encoder's.
    if (!PublicVars.EnableShaftEncoder || modEncoder::CurrentHandlerName() == modEncoder::UnsetSerialHandlerName) {
        return;
    }
    // Dropped when entered again: the line is read now; the next notification reads it again.
    BusyGuard busy(commBusy_);
    if (!busy) return;
    try {
        // Received data is never used; reading it keeps the buffer from filling.
        if (CommEvent == MSComm::comEvReceive) {
            if (!PublicVars.DDSSerialIF) throw NoObjectError("PublicVars.DDSSerialIF");
            PublicVars.DDSSerialIF->DiscardInput();
        }
        if (CommEvent == MSComm::comEvCTS || CommEvent == MSComm::comEvDSR) MouseOverS::SerialShaftEncoder();
    } catch (const VBError&) {
        Dialogs().MsgBox(QStringLiteral("frmMain:frmMain:MSComm1_OnComm:0"), MsgBoxStyle::OKOnly, QStringLiteral("Error"));
    }
}
