#pragma once
// A sound device's notification: the byte of its looping buffer at which it fires, and the
// identifier handed to the event handler. Plain C++, for the buffer arithmetic below the device.

#include <cstdint>

struct SoundNotification {
    int32_t position;  // byte offset in the looping buffer
    int32_t eventId;   // non-zero, handed to the event handler
};
