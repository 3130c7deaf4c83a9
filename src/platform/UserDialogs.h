#pragma once
// Message boxes and the file and colour dialogs. The program uses the Qt dialogs; tests install
// a scripted fake, so that no test ever blocks on a modal box.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class QDialog;
class QWidget;

// Message-box style bits and answers, with the values the system's callers use.
namespace MsgBoxStyle {
enum : int {
    OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
    Critical = 16, Question = 32, Exclamation = 48, Information = 64,
};
}
namespace MsgBoxResult {
enum : int { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
}

struct FileDialogRequest {
    bool save = false;
    QString title;
    QString directory;      // the folder the dialog opens in
    QString fileName;       // the name it shows at first
    QStringList filters;    // Qt form: "Sound Files (*.wav)"
    int filterIndex = 1;    // 1 for the first filter
    QString defaultSuffix;
    bool multiSelect = false;
    bool fileMustExist = false;
    bool overwritePrompt = false;
};

struct FileDialogResult {
    bool accepted = false;
    QStringList files;      // full paths
    int filterIndex = 1;    // the filter the user left selected; unchanged without filters
};

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // Returns one of MsgBoxResult.
    virtual int MsgBox(const QString& prompt, int style, const QString& title) = 0;
    // A message with an OK button that does not wait for it: the caller goes on at once and the
    // box stays until the user closes it.
    virtual void Notice(const QString& prompt, const QString& title) = 0;
    virtual FileDialogResult FileDialog(const FileDialogRequest& request) = 0;
    // The chosen colour (&H00BBGGRR), or -1 when cancelled; custom colours are read and updated.
    // Without a parent the chooser belongs to the active window.
    virtual int32_t ChooseColour(QWidget* parent, uint32_t initial, std::array<uint32_t, 16>& customColours) = 0;
    // Shows a window of the program's own modally until the user closes it; QDialog's result.
    virtual int ShowModal(QDialog& dialog) = 0;
    // A pop-up menu at the mouse pointer; an item "-" is a separator, the items at `greyed` are
    // shown disabled. The chosen item's index, or -1 when the menu is dismissed.
    virtual int PopupMenu(const QStringList& items, const QList<int>& greyed = {}) = 0;
    // A one-line text asked for with `prompt` (no title, no default text); empty when cancelled.
    virtual QString InputBox(const QString& prompt) = 0;
    // A folder chosen in a dialog titled `title` that opens in `start`; empty when cancelled.
    virtual QString ChooseFolder(const QString& title, const QString& start) = 0;
};

// The dialogs in use: the Qt dialogs unless a test installed others.
UserDialogs& Dialogs();
// Installs dialogs (nullptr restores the Qt dialogs); returns the previous installation.
UserDialogs* SetDialogs(UserDialogs* dialogs);
