#pragma once
// Window frame changes.

class QWidget;

namespace modFormTricks {

// Shows or hides the window's title bar, keeping its place and size on the screen.
void ShowTitleBar(QWidget* window, bool show);

}  // namespace modFormTricks
