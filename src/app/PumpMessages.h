#pragma once
// One pass of the event loop from inside a handler: the only point at which another handler,
// a timer or a sound notification can run while one is in progress. A window's close or the
// program's end arriving in it waits until the handlers have returned (platform/NestedLoops.h).
// Tests replace it.

#include <functional>

void PumpMessages();

// Installs a replacement (an empty function restores the event loop); returns the previous one.
std::function<void()> SetPumpMessages(std::function<void()> pump);
