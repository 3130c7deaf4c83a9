/*
 * Shows an error text in a small fixed-size modal box: the static call builds the window for one
 * message and hands it to the shared dialog service.
 */
#include "recorder/frmRecordFileError.h"

#include "platform/UserDialogs.h"

#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

// CustomizeWindowHint drops the default title bar buttons, so just the title and close button are
// asked for; the child widgets are freed with the dialog.
frmRecordFileError::frmRecordFileError(const QString& message, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      txtMessage(new QTextEdit(this)), OKButton(new QPushButton(QStringLiteral("OK"), this)) {
    setObjectName(QStringLiteral("frmRecordFileError"));
    setWindowTitle(QStringLiteral("Recording File Error"));
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setReadOnly(true);
    txtMessage->setPlainText(message);
    // Centring comes after the text is set, because it applies to the paragraphs present; the
    // cursor is a copy, so the user sees no selection.
    QTextCursor all = txtMessage->textCursor();
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtMessage);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);
    resize(360, 160);
    setFixedSize(size());
}

// The window lives on the stack, so it must be finished with when ShowModal returns.
void frmRecordFileError::Show(const QString& message, QWidget* owner) {
    frmRecordFileError window(message, owner);
    Dialogs().ShowModal(window);
}
