#include "app/modFormTricks.h"

#include <QWidget>

namespace modFormTricks {

void ShowTitleBar(QWidget* window, bool show) {
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint) == !show) return;
    // Changing the flags re-creates the native window hidden; put it back where it was.
    const QRect geometry = window->geometry();
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::FramelessWindowHint, !show);
    window->setGeometry(geometry);
    if (visible) window->show();
}

}  // namespace modFormTricks
