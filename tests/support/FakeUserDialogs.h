#pragma once
// Scripted dialogs: message boxes, file dialogs and colour choices are answered from queues
// (OK / cancel when a queue is empty) and every box shown is recorded. Installed for the life
// of the object.

#include "platform/UserDialogs.h"

#include <deque>
#include <functional>
#include <vector>

class FakeUserDialogs final : public UserDialogs {
public:
    struct Shown {
        QString prompt;
        int style;
        QString title;
    };
    struct ColourRequest {
        QWidget* parent;
        uint32_t initial;
        std::array<uint32_t, 16> customColours;  // as the chooser was given them
    };

    FakeUserDialogs();
    ~FakeUserDialogs() override;

    int MsgBox(const QString& prompt, int style, const QString& title) override;
    FileDialogResult FileDialog(const FileDialogRequest& request) override;
    int32_t ChooseColour(QWidget* parent, uint32_t initial, std::array<uint32_t, 16>& customColours) override;

    std::deque<int> msgBoxAnswers;
    std::deque<FileDialogResult> fileAnswers;
    std::deque<int32_t> colourAnswers;
    // The user's changes to the custom colours, made in every colour choice when set.
    std::function<void(std::array<uint32_t, 16>&)> editCustomColours;

    std::vector<Shown> shown;
    std::vector<FileDialogRequest> fileRequests;
    std::vector<ColourRequest> colourRequests;

private:
    UserDialogs* previous_;
};
