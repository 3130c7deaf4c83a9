#include "platform/NestedLoops.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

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

// A window that closes in its own loop: a dialog (its accept and reject close it too), a modal
// window, a menu or a tool tip.
bool ClosesInItsOwnLoop(const QWidget& window) {
    const Qt::WindowType type = window.windowType();
    return !window.isWindow() || window.isModal() || qobject_cast<const QDialog*>(&window) != nullptr ||
           (type != Qt::Window && type != Qt::Dialog);
}

// A window's close while a nested loop runs: ignored now, done again after the handlers. An open
// modal dialog or pop-up menu is cancelled first, so that its handler returns: the user closing
// the window has answered it.
class CloseDeferral final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close || depth == 0 || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        if (ClosesInItsOwnLoop(*window)) return false;
        event->ignore();
        if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr) DiscardDialogs();
        AfterHandlers(window, "close", [window] { window->close(); });
        return true;
    }
};

// The user's input (a click, a key, a wheel turn) that reaches a window while a nested loop other
// than a modal dialog's or a menu's runs (a pass of the event loop leaves it queued, but showing or
// hiding a window may hand it over): held, and handed to its window once the handlers have
// returned, so that it acts on what they leave, as input made just after would. Input that comes
// while held input waits, also while a held event's own handler waits again, queues behind it, so
// all of it keeps the order made.
class InputDeferral final : public QObject {
public:
    using QObject::QObject;

    // Hands the held input over, in order, one event at a time: what a handler's own wait holds
    // meanwhile queues behind the rest.
    void Release() {
        if (releasing_ != nullptr) return;  // called again from inside a handler: the round goes on
        while (!held_.empty()) {
            Held item = std::move(held_.front());
            held_.pop_front();
            if (item.window.isNull()) continue;
            releasing_ = item.event.get();
            QCoreApplication::sendEvent(item.window, item.event.get());
            releasing_ = nullptr;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event == releasing_ || (depth == 0 && held_.empty()) || !watched->isWindowType() || !IsInput(event->type())) {
            return false;
        }
        if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr) return false;
        held_.push_back({static_cast<QWindow*>(watched), std::unique_ptr<QEvent>(event->clone())});
        AfterHandlers(this, "input", [this] { Release(); });
        return true;
    }

private:
    static bool IsInput(QEvent::Type type) {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return true;
        default: return false;
        }
    }

    struct Held {
        QPointer<QWindow> window;
        std::unique_ptr<QEvent> event;
    };
    std::deque<Held> held_;
    const QEvent* releasing_ = nullptr;  // the held event being handed over
};

// On X11 Qt drops the window manager's close of a window that a modal dialog blocks; caught
// before Qt sees it, it becomes the window's own close, which the deferral above then carries out.
class BlockedCloses final : public QAbstractNativeEventFilter {
public:
    explicit BlockedCloses(xcb_connection_t* connection)
        : protocols_(Atom(connection, "WM_PROTOCOLS")), deleteWindow_(Atom(connection, "WM_DELETE_WINDOW")) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || protocols_ == XCB_ATOM_NONE) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->type != protocols_ || client->format != 32 || client->data.data32[0] != deleteWindow_) return false;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return false;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->internalWinId() != client->window) continue;
            if (window == modal || modal->isAncestorOf(window) || ClosesInItsOwnLoop(*window)) return false;
            window->close();
            return true;
        }
        return false;
    }

private:
    static xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    xcb_atom_t protocols_;
    xcb_atom_t deleteWindow_;
};

// Installed on the application with the first nested loop: no window can close in one before.
void WatchCloses() {
    static QPointer<CloseDeferral> watch;
    QCoreApplication* app = QCoreApplication::instance();
    if (!watch.isNull() || app == nullptr) return;
    watch = new CloseDeferral(app);
    app->installEventFilter(watch);
    app->installEventFilter(new InputDeferral(app));
    auto* gui = qobject_cast<QGuiApplication*>(app);
    auto* x11 = gui != nullptr ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 != nullptr && x11->connection() != nullptr && QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Lives as long as the process: the dispatcher may call it up to the end.
        static BlockedCloses blocked(x11->connection());
        app->installNativeEventFilter(&blocked);
    }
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
