#pragma once
// One pass of the event loop from inside a handler: the only point at which a timer, a sound
// notification or the window system's own events (painting, a window's close) can run while a
// handler is in progress. The user's input (a click, a key, a wheel turn) is left queued, in the
// order made, until the handler has returned, so that it acts on what the handler leaves, as if
// made just after. A window's close or the program's end arriving in it waits until the handlers
// have returned (platform/NestedLoops.h). Tests replace it.

#include <functional>

void PumpMessages();

// Installs a replacement (an empty function restores the event loop); returns the previous one.
std::function<void()> SetPumpMessages(std::function<void()> pump);
