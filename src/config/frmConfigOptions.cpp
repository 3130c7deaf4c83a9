// The options of the General and Soundcard pages: the recordings folder and the two I/Q
// corrections, which act live rather than at Apply.

#include "config/frmConfig.h"

#include "app/MainWindowService.h"
#include "app/PublicVars.h"
#include "app/VB.h"
#include "dsp/FilterDesign.h"
#include "platform/UserDialogs.h"
#include "platform/VBError.h"
#include "receiver/ReceivePath.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace {

// The label shows the value at once, even while a drag holds the event loop.
void ShowNow(QLabel& label, const QString& text) {
    label.setText(text);
    label.repaint();
}

}  // namespace

void frmConfig::cmdSavePath_Click() {
    const QString folder =
        Dialogs().ChooseFolder(QStringLiteral("Select Path for Saving Recordings"), PublicVars.SaveRecordingsPath);
    if (!folder.isEmpty()) txtSaveRecordingsPath->setText(QDir::cleanPath(folder));
}

void frmConfig::sldPhaseAngle_Change() {
    const int value = sldPhaseAngle->value();
    const double radians = value / 100.0 * FilterDesign::Pi / 180;
    sldPhaseAngle->setToolTip(VB::Format(radians, QStringLiteral("0.0000")) + QStringLiteral(" Radians"));
    ShowNow(*lblPhaseAngle, VB::Format(value / 100.0, QStringLiteral("00.00")) + QStringLiteral(" Degrees"));
    PublicVars.SoundcardCorrection = radians;
    if (Receiver == nullptr) throw NoObjectError("HilbertFilter1");
    Receiver->SetPhaseCorrection(radians);
    MainWindowService* window = MainWindow();
    if (window == nullptr) throw NoObjectError("frmMain");
    window->RequestFilters();
}

void frmConfig::sldAmpBalance_Change() {
    const double gain = sldAmpBalance->value() / 10000.0;
    const QString text = VB::Format(gain, QStringLiteral("0.0000"));
    sldAmpBalance->setToolTip(text);
    ShowNow(*lblAmplitudeGain, text);
    // The receive chain reads it for every block: no rebuild.
    PublicVars.SoundcardCorrectionAmpBalance = gain;
}
