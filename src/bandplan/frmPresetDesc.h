#pragma once
// The small borderless window that shows a preset's or sub-band's details beside the cursor:
// a black caption strip with the title line, the detail lines below. Ctrl while it has the
// focus hides it.

#include <QWidget>
#include <cstdint>
#include <functional>

class QLabel;

class frmPresetDesc : public QWidget {
    Q_OBJECT
public:
    explicit frmPresetDesc(QWidget* owner);

    void Form_Load();
    // shift: 1 Shift, 2 Ctrl, 4 Alt; Ctrl alone hides the window and runs Hidden.
    void Form_KeyDown(int key, int16_t shift);

    QLabel* lblCaption;
    QLabel* lblPresetDesc;
    // The owner no longer wants the window (it clears its PresetDescVisible).
    std::function<void()> Hidden;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The key-event shift state: 1 Shift, 2 Ctrl, 4 Alt, added.
int16_t ShiftState(Qt::KeyboardModifiers modifiers);
