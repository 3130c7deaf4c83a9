/*
 * Turns microseconds into clock ticks and spins on the clock until they have passed; InitTiming
 * must run first, since a zero rate makes every wait end at once.
 */
#include "app/modTiming.h"

#include "app/PumpMessages.h"
#include "app/VB.h"
#include "platform/Clock.h"

#include <cmath>

namespace modTiming {

void InitTiming() { TicksPerMicrosecond = VB::CLng(Clock::TicksPerSecond / 1e6); }

namespace {

void Wait(float Microseconds, bool pump) {
    Clock& clock = CurrentClock();
    const int64_t start = clock.NowTicks();
    // Kept as a double so that any argument (negative, huge, NaN) compares soundly.
    const double wait = std::nearbyint(static_cast<double>(Microseconds) * TicksPerMicrosecond);
    int64_t now = clock.NowTicks();
    // A NaN or negative wait makes this comparison false at the first test, so the loop never
    // runs.
    while (static_cast<double>(now - start) < wait) {
        now = clock.NowTicks();
        if (pump) PumpMessages();
    }
}

}  // namespace

// Exactly 500 still waits without pumping.
void DelayMicroseconds(float Microseconds) { Wait(Microseconds, Microseconds > 500); }

void DelayMicrosecondsWithoutPumping(float Microseconds) { Wait(Microseconds, false); }

void ResetForTest() { TicksPerMicrosecond = 0; }

}  // namespace modTiming

