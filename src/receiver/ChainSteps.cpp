/*
 * Prepares a chain's oscillator once and reports a stage's error while the sound card is stopped.
 */
#include "receiver/ChainSteps.h"

#include "app/App.h"
#include "platform/UserDialogs.h"
#include "receiver/ReceivePath.h"
#include "receiver/RozadAV8.h"

namespace frmMainDSP {

void SetUpOscillator(clsNCO& nco)
{
    // An oscillator already initialised keeps its settings; they are applied only ahead of init.
    if (nco.IsInitialised) return;
    nco.Name = "NCO1";
    nco.FSampling(48000);
    nco.BitsPerSample = 16;
    nco.Gain(1.0f);
    nco.SamplesPerBlock(BlockSize);
    nco.init();
}

void ReportStageError(ReceivePath& rx, const char* procedure, const VBError& error)
{
    if (rx.SoundCard != nullptr) rx.SoundCard->StopSound();
    Dialogs().MsgBox(QStringLiteral("Error in %1, ErrNo=%2ErrDesc=%3 Line=%4")
                         .arg(QString::fromUtf8(procedure))
                         .arg(error.Number())
                         .arg(QString::fromStdString(error.what()), App::Title()),
                     MsgBoxStyle::OKOnly, App::Title());
    // Tested again because the card may go while the message box is open, which clears the
    // pointer.
    if (rx.SoundCard != nullptr) rx.SoundCard->StartSound();
}

}  // namespace frmMainDSP
