#pragma once
// Busy waits of a few microseconds for the hardware line protocols, far below what timers give.

#include <cstdint>

namespace modTiming {

// Clock ticks per microsecond, rounded; 0 until InitTiming first runs.
inline int32_t TicksPerMicrosecond = 0;

void InitTiming();

// Returns once at least Microseconds (in whole clock ticks) have passed; at once before
// InitTiming. Waits longer than 500 microseconds pump messages while they wait.
void DelayMicroseconds(float Microseconds);
// As DelayMicroseconds, never pumping: for a wait inside a pulse that no timer or other handler
// may put its own line changes into.
void DelayMicrosecondsWithoutPumping(float Microseconds);

void ResetForTest();

}  // namespace modTiming
