#pragma once
// The front panel's switches and choices that the user sets, as one table: each control with the
// state it shows, where that state is kept, and the control that enables it. A restore sets the
// receiver from the stored block first and then shows every row's state from the receiver (no
// click handler runs, so none can refuse a value); the close keeps the receiver's state under the
// rows' keys.

#include <QString>

#include <cstdint>
#include <vector>

class frmMain;
class QAbstractButton;
class QWidget;

struct UserControl {
    // The objectName of a check box, or the common name of an option group's buttons
    // ("<name>_<i>").
    const char* Name;
    // Where the state is kept: a key of the receiver's block at the close ("[<model>.AtClose]"),
    // or a section and key.
    const char* Key;
    // The check box that switches this control's function on (none: nullptr); the state is kept
    // whether it is on or off.
    const char* EnabledBy;
    // The receiver's state: a box 1 ticked, 0 not; an option group the selected option's index
    // (-1 for none).
    int32_t (*State)(const frmMain& window);
};

const std::vector<UserControl>& UserControls();

// A row's buttons in the window: the check box alone, or the option group's in order.
std::vector<QAbstractButton*> UserControlButtons(const QWidget& window, const char* name);

// Shows every row's state from the receiver on its control, running no handler.
void ShowUserControls(frmMain& window);
