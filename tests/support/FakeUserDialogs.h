#pragma once
// Scripted dialogs: message boxes, file dialogs, colour choices and modal windows are answered
// from queues (OK / cancel / rejected when a queue is empty) and every box shown is recorded.
// Installed for the life of the object.

#include "platform/UserDialogs.h"

#include <deque>
#include <functional>
#include <utility>
#include <vector>

class FakeUserDialogs final : public UserDialogs {
public:
    struct Shown {
        QString prompt;
        int style;
        QString title;
        bool waited = true;  // false for a notice, which lets its caller go on
    };
    struct ColourRequest {
        QWidget* parent;
        uint32_t initial;
        std::array<uint32_t, 16> customColours;  // as the chooser was given them
    };

    FakeUserDialogs();
    ~FakeUserDialogs() override;

    int MsgBox(const QString& prompt, int style, const QString& title) override;
    void Notice(const QString& prompt, const QString& title) override;
    FileDialogResult FileDialog(const FileDialogRequest& request) override;
    int32_t ChooseColour(QWidget* parent, uint32_t initial, std::array<uint32_t, 16>& customColours) override;
    int ShowModal(QDialog& dialog) override;
    int PopupMenu(const QStringList& items, const QList<int>& greyed) override;
    QString InputBox(const QString& prompt) override;
    QString ChooseFolder(const QString& title, const QString& start) override;

    std::deque<int> msgBoxAnswers;
    // What the event loop does while a message box is open, before it is answered.
    std::function<void()> msgBoxStep;
    std::deque<FileDialogResult> fileAnswers;
    std::deque<int32_t> colourAnswers;
    // The user's changes to the custom colours, made in every colour choice when set.
    std::function<void(std::array<uint32_t, 16>&)> editCustomColours;
    // What the user does in each modal window before it closes (reads it, clicks its buttons).
    std::function<void(QDialog&)> modalStep;
    std::deque<int> modalAnswers;
    // The item chosen in each pop-up menu; dismissed (-1) when empty.
    std::deque<int> menuAnswers;
    // The text typed into each input box; cancelled (empty) when empty.
    std::deque<QString> inputAnswers;

    std::vector<Shown> shown;
    std::vector<FileDialogRequest> fileRequests;
    std::vector<ColourRequest> colourRequests;
    std::vector<QString> modalShown;  // the objectName of each modal window
    std::vector<QStringList> menusShown;
    std::vector<QList<int>> menusGreyed;  // the disabled items of each menu shown
    std::vector<QString> inputPrompts;
    // The folder chosen in each folder dialog (cancelled when empty), and each dialog's title and
    // starting folder.
    std::deque<QString> folderAnswers;
    std::vector<std::pair<QString, QString>> folderRequests;

private:
    UserDialogs* previous_;
};
