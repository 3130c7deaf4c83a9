/*
 * Gives the time from steady_clock until SetClock puts another Clock in its place; only the
 * pointer is kept, so an installed clock must live until it is replaced.
 */
#include "platform/Clock.h"

#include <chrono>
#include <utility>

namespace {
class SteadyClock final : public Clock {
public:
    int64_t NowTicks() override {
        using Tick = std::chrono::duration<int64_t, std::ratio<1, TicksPerSecond>>;
        return std::chrono::duration_cast<Tick>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};
Clock* installed = nullptr;
}  // namespace

Clock& CurrentClock() {
    static SteadyClock steady;
    return installed != nullptr ? *installed : steady;
}

Clock* SetClock(Clock* clock) { return std::exchange(installed, clock); }
