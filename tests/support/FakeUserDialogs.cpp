/*
 * Each call records its request before anything else, then takes the front of its own queue, so a
 * test must queue answers in the order the calls will come. Construction swaps the object in
 * through SetDialogs and destruction puts the former one back, so nested fakes must end in reverse
 * order.
 */
#include "support/FakeUserDialogs.h"

#include <QDialog>

// previous_ is declared last, so the queues and records already exist when SetDialogs receives
// this.
FakeUserDialogs::FakeUserDialogs() : previous_(SetDialogs(this)) {}

FakeUserDialogs::~FakeUserDialogs() { SetDialogs(previous_); }

int FakeUserDialogs::MsgBox(const QString& prompt, int style, const QString& title) {
    shown.push_back({prompt, style, title});
    // Runs before the queue is read, so the step can still queue this box's answer; a box it opens
    // itself takes the front answer first.
    if (msgBoxStep) {
        const std::function<void()> step = msgBoxStep;  // the step may replace itself
        step();
    }
    // Only the low three bits are compared: a style of 0x41 leaves 1, while 0x40 leaves 0.
    if (msgBoxAnswers.empty()) return (style & 0x7) == MsgBoxStyle::OKOnly ? MsgBoxResult::OK : MsgBoxResult::Cancel;
    const int answer = msgBoxAnswers.front();
    msgBoxAnswers.pop_front();
    return answer;
}

void FakeUserDialogs::Notice(const QString& prompt, const QString& title) {
    shown.push_back({prompt, MsgBoxStyle::OKOnly, title, false});
}

FileDialogResult FakeUserDialogs::FileDialog(const FileDialogRequest& request) {
    fileRequests.push_back(request);
    if (fileAnswers.empty()) return {};
    FileDialogResult answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

int32_t FakeUserDialogs::ChooseColour(QWidget* parent, uint32_t initial, std::array<uint32_t, 16>& customColours) {
    colourRequests.push_back({parent, initial, customColours});
    // Edits come after the request is recorded, and remain even when the choice returns -1.
    if (editCustomColours) editCustomColours(customColours);
    if (colourAnswers.empty()) return -1;
    const int32_t answer = colourAnswers.front();
    colourAnswers.pop_front();
    return answer;
}

int FakeUserDialogs::ShowModal(QDialog& dialog) {
    modalShown.push_back(dialog.objectName());
    // The dialog is never executed here; the result comes from the queue, whatever the step did to
    // the dialog.
    if (modalStep) modalStep(dialog);
    if (modalAnswers.empty()) return QDialog::Rejected;
    const int answer = modalAnswers.front();
    modalAnswers.pop_front();
    return answer;
}

int FakeUserDialogs::PopupMenu(const QStringList& items, const QList<int>& greyed) {
    menusShown.push_back(items);
    // Pushed together with menusShown, so one index finds both for a menu.
    menusGreyed.push_back(greyed);
    if (menuAnswers.empty()) return -1;
    const int answer = menuAnswers.front();
    menuAnswers.pop_front();
    return answer;
}

QString FakeUserDialogs::InputBox(const QString& prompt) {
    inputPrompts.push_back(prompt);
    if (inputAnswers.empty()) return {};
    QString answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

QString FakeUserDialogs::ChooseFolder(const QString& title, const QString& start) {
    folderRequests.emplace_back(title, start);
    if (folderAnswers.empty()) return {};
    QString answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}
