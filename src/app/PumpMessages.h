#pragma once
// One pass of the event loop from inside a handler: the only point at which another handler,
// a timer or a sound notification can run while one is in progress. Tests replace it.

#include <functional>

void PumpMessages();

// Installs a replacement (an empty function restores the event loop); returns the previous one.
std::function<void()> SetPumpMessages(std::function<void()> pump);
