#pragma once
// The event loop run from inside a handler: a pass of it (PumpMessages) or a modal dialog's own
// loop. The handlers below such a loop hold state across it (the receive path a post-block run is
// working on, say), so nothing that releases that state may run in it: while one runs, a window's
// close is put off (its close event ignored) and done again once the outermost nested loop has
// returned and the handler that ran it too, from the event loop below; a program's end (a signal,
// the session's end) waits the same way through AfterHandlers. The count of nested loops is kept
// here alone, on the desktop thread. A close put off while a modal dialog is open cancels the
// dialog first (DiscardDialogs), and on X11 the window manager's close of a window such a dialog
// blocks, which Qt drops, is caught before Qt and put off the same way. The user's input that
// reaches a window meanwhile (outside a modal dialog's or a menu's own loop) waits too, in order.

#include <QObject>
#include <functional>

namespace NestedLoops {

// Held for the run of one nested loop.
class Running {
public:
    Running();
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

// The nested loops running now; 0 in the event loop itself and in a handler that runs none.
int Depth();

// Runs `action` now when no nested loop runs; else once, from the event loop, after the outermost
// nested loop and its handler have returned. Dropped when `context` has gone by then; an action
// already waiting for the same context and key is not added again.
void AfterHandlers(QObject* context, const char* key, std::function<void()> action);

// For a program that is to end while a modal dialog or menu holds a handler: discards every one
// open and refuses new ones (Discarding) until the waiting actions have run, so that the handlers
// return and the end is not held up by a question nobody may answer.
void DiscardDialogs();
bool Discarding();

}  // namespace NestedLoops
