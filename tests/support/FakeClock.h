#pragma once
// A clock that moves only when told: by Advance(), and by autoStep ticks at every reading, so
// that busy waits end. Installed for the life of the object.

#include "platform/Clock.h"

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
