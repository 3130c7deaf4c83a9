#pragma once
// A clock that moves only when told: by Advance(), and by autoStep ticks at every reading, so
// that busy waits end. Installed for the life of the object.

#include "platform/Clock.h"

#include <vector>

class FakeClock final : public Clock {
public:
    explicit FakeClock(int64_t start = 0, int64_t autoStep = 0);
    ~FakeClock() override;

    int64_t NowTicks() override;
    void Advance(int64_t ticks) { now += ticks; }

    int64_t now;
    int64_t autoStep;
    int readings = 0;

private:
    Clock* previous_;
};

// The wait after each moment of a recording (clock ticks, in order): up to the next moment, the
// last up to now on the clock in use, in whole microseconds. The readings of a wait and of the
// recording move a stepping fake clock a few ticks beyond the wait: whole microseconds drop them.
std::vector<int64_t> WaitsAfter(const std::vector<int64_t>& moments);
