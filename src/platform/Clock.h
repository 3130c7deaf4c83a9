#pragma once
// The monotonic clock that timing code reads, in ticks of 100 ns (10 MHz). Tests install a fake.

#include <cstdint>

class Clock {
public:
    static constexpr int64_t TicksPerSecond = 10'000'000;
    virtual ~Clock() = default;
    virtual int64_t NowTicks() = 0;
};

// The clock in use: steady_clock unless a test installed another.
Clock& CurrentClock();
// Installs a clock (nullptr restores steady_clock); returns the previous installation.
Clock* SetClock(Clock* clock);
