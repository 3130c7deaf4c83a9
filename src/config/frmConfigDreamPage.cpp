// The DREAM page's buttons: the decoder options' defaults and the choice of the decoder program.
// Both change only the page; Apply makes them the options.

#include "config/frmConfig.h"

#include "app/App.h"
#include "app/PublicVars.h"
#include "app/clsComDlg.h"
#include "config/DecoderStart.h"
#include "platform/UserDialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

void frmConfig::cmdDreamDefault_Click() {
    chkMuteAFOnDRM->setChecked(true);
    chkCloseSoundCardOnDRM->setChecked(false);
    chkDreamCloseOnExit->setChecked(true);
    chkDreamCloseOnModeChange->setChecked(true);
    optDreamWindow[1]->setChecked(true);  // "Min"
}

void frmConfig::cmdFindDREAM_Click() {
    clsComDlg& dialog = PublicVars.ComDlg();
    dialog.AllowMultiSelect(false);
    dialog.DialogTitle(QStringLiteral("Select DREAM executable"));
    dialog.Directory(QStringLiteral("/usr/bin"));
    dialog.ExistFlags(clsComDlg::FlagFileMustExist);
    dialog.Filename(QStringLiteral("dream"));
    dialog.Filter(QStringLiteral("All files (*)|*"));
    dialog.ReadOnlyIsVisible(false);
    if (!dialog.ShowOpen()) return;
    const QString path = dialog.Filename();
    if (!DecoderStart::IsExecutableFile(path)) {
        Dialogs().MsgBox(path + QStringLiteral(" is not a program you may run: choose the decoder's executable file"),
                         MsgBoxStyle::OKOnly, App::Title());
        return;
    }
    txtPathToDream->setText(path);
}
