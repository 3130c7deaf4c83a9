#include "support/FakeClock.h"

FakeClock::FakeClock(int64_t start, int64_t step) : now(start), autoStep(step), previous_(SetClock(this)) {}

FakeClock::~FakeClock() { SetClock(previous_); }

int64_t FakeClock::NowTicks() {
    ++readings;
    const int64_t t = now;
    now += autoStep;
    return t;
}
