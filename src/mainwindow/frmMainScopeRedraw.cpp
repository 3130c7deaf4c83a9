// When the display is redrawn: never inside the audio path, only from the message loop, through
// the tick every played block owes (which runs the post-block work after it), the redraw timer
// repeating while the receiver is off and, until the power switch is first used, the 100 ms
// display timer.

#include "app/DisplaySources.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "display/DisplayValueHandlers.h"
#include "display/clsSpectrumAnalyser.h"
#include "mainwindow/frmMain.h"
#include "receiver/DisplayTap.h"
#include "tuning/clsVFO.h"

void frmMain::UpdateScopeDisplay() {
    clsSpectrumAnalyser& display = Analyser();
    // The frozen chain repeats by itself; a minimised window ends it, and a running receiver
    // redraws once per played block.
    if (isMinimized() || !display.Freeze) tmrScopeRedraw.stop();
    if (isMinimized()) return;
    // Blocks place the display's scale while they come; without them (the receiver off) the
    // scale follows a tuning change itself, so the axis and the centre move with "+" or the keypad.
    const SharedState& v = PublicVars;
    const int32_t tuned = v.VFO ? SharedVFO().TunedFrequency() : 0;
    if (display.Freeze && !v.PowerOn && tuned != placedAtTuning_ && DisplaySource::RadioAxis(v.ScopeSource)) {
        frmMainDSP::PlaceChosenSource(display, v.ScopeSource, v.IQMode);
    }
    placedAtTuning_ = tuned;
    if (display.Freeze) {
        if (!tmrScopeRedraw.isActive()) StartIdleRedraw();
        display.DisplayFrozen();
    } else {
        display.Display();
    }
    ShowAxisReadOuts();
}

void frmMain::tmrSpectrumDisplay_Timer() {
    if (isMinimized()) return;
    clsSpectrumAnalyser& display = Analyser();
    if (display.Freeze) {
        display.DisplayFrozen();
    } else {
        tmrSpectrumDisplay.stop();
        display.Display();
    }
    ShowAxisReadOuts();
}

// The axis moves as the receiver tunes: the centre label with it, and the read-out under a cursor
// that stood still.
void frmMain::ShowAxisReadOuts() {
    ErrorPolicy::RunStep("frmMain.ShowAxisReadOuts", [] { MouseOverS::ShowScopeXCentre(); });
    ShowScopeReadOut();
}
