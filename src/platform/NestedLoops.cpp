#include "platform/NestedLoops.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <cstring>
#include <utility>
#include <vector>

namespace NestedLoops {

namespace {

struct Waiting {
    QPointer<QObject> context;
    const char* key;
    std::function<void()> action;
};

int depth = 0;
bool discarding = false;
bool posted = false;  // a call of RunWaiting is on its way through the event loop
std::vector<Waiting> waiting;

void RunWaiting() {
    posted = false;
    // Taken by a later nested loop of the same handler: that loop's end posts the call again.
    if (depth > 0) return;
    std::vector<Waiting> due = std::exchange(waiting, {});
    discarding = false;
    for (const Waiting& item : due) {
        if (!item.context.isNull()) item.action();
    }
}

void PostRunWaiting() {
    QCoreApplication* app = QCoreApplication::instance();
    if (posted || waiting.empty() || app == nullptr) return;
    posted = true;
    QMetaObject::invokeMethod(app, &RunWaiting, Qt::QueuedConnection);
}

// A window's close while a nested loop runs: ignored now, done again after the handlers. A dialog
// (its accept and reject close it too), a modal window, a menu or a tool tip closes in its own
// loop and is left alone.
class CloseDeferral final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close || depth == 0 || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        const Qt::WindowType type = window->windowType();
        if (!window->isWindow() || window->isModal() || qobject_cast<QDialog*>(window) != nullptr ||
            (type != Qt::Window && type != Qt::Dialog)) {
            return false;
        }
        event->ignore();
        AfterHandlers(window, "close", [window] { window->close(); });
        return true;
    }
};

// Installed on the application with the first nested loop: no window can close in one before.
void WatchCloses() {
    static QPointer<CloseDeferral> watch;
    QCoreApplication* app = QCoreApplication::instance();
    if (!watch.isNull() || app == nullptr) return;
    watch = new CloseDeferral(app);
    app->installEventFilter(watch);
}

}  // namespace

Running::Running() {
    WatchCloses();
    ++depth;
}

Running::~Running() {
    if (--depth == 0) PostRunWaiting();
}

int Depth() { return depth; }

void AfterHandlers(QObject* context, const char* key, std::function<void()> action) {
    if (depth == 0) {
        action();
        return;
    }
    for (const Waiting& item : waiting) {
        if (item.context == context && std::strcmp(item.key, key) == 0) return;
    }
    waiting.push_back({context, key, std::move(action)});
}

void DiscardDialogs() {
    discarding = true;
    // Each one closed uncovers the one below it; one that does not close stops the round.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        if (QApplication::activePopupWidget() == popup) break;
    }
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        else modal->close();
        if (QApplication::activeModalWidget() == modal) break;
    }
}

bool Discarding() { return discarding; }

}  // namespace NestedLoops
