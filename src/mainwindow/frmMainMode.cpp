// The demodulation mode: the filters each mode needs, the sound card handed to the external DRM
// decoder and taken back, and the filters rebuilt for the new mode.

#include "mainwindow/frmMain.h"

#include "app/BusyGuard.h"
#include "app/DemodModes.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "dsp/clsFFTFilter.h"
#include "mainwindow/ControlKinds.h"
#include "receiver/ReceivePath.h"
#include "receiver/RequireObject.h"
#include "receiver/RozadAV8.h"

#include <QRadioButton>

void frmMain::optMode_Click(int16_t index) { SetDemodMode(index); }

void frmMain::SetDemodMode(int16_t index) {
    using DemodModes::DRM;
    const BusyGuard busy(modeBusy_, [this, index] { SetDemodMode(index); });
    if (!busy) return;
    const int32_t previous = PublicVars.DemodMode;
    MarkSelected(optMode, size_t(index));
    Path().ClearSAMLock();
    if (index >= 0 && size_t(index) < optMode.size()) SetQuietly(*optMode[size_t(index)], true);
    PublicVars.DemodMode = index;
    ErrorPolicy::RunStep("frmMain.SetDemodMode", [this, index] { Path().SetMode(index); });
    RequestFilters();
    if (previous != index) {
        if (previous == DRM) {
            // Take the card back from the decoder while the receiver is on.
            if (optPwr[0]->isChecked() && !soundCard_->Prepared) {
                soundCard_->PrepareDevices();
                soundCard_->StartSound();
            }
            if (PublicVars.DRM.DreamCloseOnModeChange) CloseDecoderWindows();
            SetAudioPreset(int16_t(PublicVars.FilterMode));
        }
        if (index == DRM) {
            if (soundCard_->Prepared && PublicVars.DRM.CloseSoundcardOnDRM) {
                soundCard_->StopSound();
                soundCard_->ReleaseDevices();
            }
            RunDREAM();
        }
    }
    // The IF filter's edges are the new mode's; with the filter off they wait for it.
    if (PublicVars.IFFilterActive) SetIFFilterMode(int16_t(PublicVars.IFFilterMode));
    RequestFilters();
}
