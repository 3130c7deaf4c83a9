/*
 * Puts a hand-moved clock in place of the current one and turns recorded moments into waits.
 */
#include "support/FakeClock.h"

#include <cstddef>

FakeClock::FakeClock(int64_t start, int64_t step) : now(start), autoStep(step), previous_(SetClock(this)) {}

FakeClock::~FakeClock() { SetClock(previous_); }

int64_t FakeClock::NowTicks() {
    ++readings;
    // The reading is taken before the step, so the first one returns the start value.
    const int64_t t = now;
    now += autoStep;
    return t;
}

std::vector<int64_t> WaitsAfter(const std::vector<int64_t>& moments) {
    constexpr int64_t ticksPerMicrosecond = Clock::TicksPerSecond / 1'000'000;
    const int64_t now = CurrentClock().NowTicks();
    std::vector<int64_t> waits;
    for (size_t i = 0; i < moments.size(); ++i) {
        // At ten ticks per microsecond, say, moments 0 and 31 with now at 52 give waits of 3 and
        // 2.
        waits.push_back(((i + 1 < moments.size() ? moments[i + 1] : now) - moments[i]) / ticksPerMicrosecond);
    }
    return waits;
}
