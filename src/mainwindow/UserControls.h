#pragma once
// The front panel's switches and choices that the user sets, as one table: each control with the
// state it shows, where that state is kept, and the control that enables it. A restore sets the
// receiver from the stored block first and then shows every row's state from the receiver (no
// click handler runs, so none can refuse a value); the close and a preset's capture keep each
// row's state under its key.

#include "app/PublicTypes.h"

#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

class frmMain;
class QAbstractButton;
class QWidget;

struct UserControl {
    // The objectName of a check box, or the common name of an option group's buttons
    // ("<name>_<i>", numbered from 0, or from 1 where there is no 0).
    const char* Name;
    // Where the state is kept: a key of the receiver's block ("[<model>.AtClose]" at the close,
    // a preset's block), or "[<section>] <key>".
    const char* Key;
    // The check box that switches this control's function on (none: nullptr); the state is kept
    // whether it is on or off.
    const char* EnabledBy;
    // The receiver's state: a box 1 ticked, 0 not; an option group the selected option's index
    // (-1 for none).
    int32_t (*State)(frmMain& window);
    // The block's field of a block key. A section key without one is written by the close as
    // the box's Boolean or the option's index, unless its owner keeps it in a form of its own
    // (`ByOwner`: the recorder its decimator and sample size, the blanker its section).
    std::variant<std::monostate, int32_t BandSettings::*, bool BandSettings::*> Field{};
    bool ByOwner = false;
};

const std::vector<UserControl>& UserControls();

// A row's buttons in the window: the check box alone, or the option group's in order.
std::vector<QAbstractButton*> UserControlButtons(const QWidget& window, const char* name);

// Shows every row's state from the receiver on its control, running no handler.
void ShowUserControls(frmMain& window);

// The block's fields of the rows kept in the block, from the receiver.
void CaptureUserControls(frmMain& window, BandSettings& block);

// The rows kept under a section's key and not by their owner, written from the receiver; the
// close runs it after the owners have written their sections.
void SaveUserControls(frmMain& window);
