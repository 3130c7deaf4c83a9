#pragma once
// The recorder's file error window: the message and "OK", shown modally through the dialogs
// service so that the transport waits for the user to read it.

#include <QDialog>

class QPushButton;
class QTextEdit;

class frmRecordFileError : public QDialog {
    Q_OBJECT
public:
    explicit frmRecordFileError(const QString& message, QWidget* owner = nullptr);

    QTextEdit* txtMessage;
    QPushButton* OKButton;

    // Shows the message until the user closes the window.
    static void Show(const QString& message, QWidget* owner);
};
