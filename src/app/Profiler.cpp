/*
 * Times work by storing clock readings at start and stop. Start pairs with Stopp and StartTiming
 * with StopTiming; both pairs share the tick fields and Duration.
 */
#include "app/Profiler.h"

#include "app/VB.h"
#include "platform/Clock.h"

#include <limits>

namespace {
double NowSeconds() { return static_cast<double>(CurrentClock().NowTicks()) / Clock::TicksPerSecond; }
}  // namespace

Profiler::Profiler() : TicksPerSec(Clock::TicksPerSecond) {}

void Profiler::Start() {
    StartTiming();
    StartTime = NowSeconds();
}

void Profiler::StartTiming() { StartTick = CurrentClock().NowTicks(); }

void Profiler::Stopp() {
    StopTiming();
    EndTime = NowSeconds();
    // Overwrites the microseconds that StopTiming has just stored with seconds.
    Duration = EndTime - StartTime;
    DurationMS = VB::Format(Duration * 1000, QStringLiteral("#,##0.000 ms"));
}

void Profiler::StopTiming() {
    StopTick = CurrentClock().NowTicks();
    const int64_t ticks = StopTick - StartTick;
    // The difference is checked in 64 bits, since the cast would otherwise change a longer count.
    if (ticks >= std::numeric_limits<int32_t>::min() && ticks <= std::numeric_limits<int32_t>::max()) {
        DurationInTicks = static_cast<int32_t>(ticks);
    }
    if (TicksPerSec != 0) Duration = static_cast<double>(DurationInTicks) / static_cast<double>(TicksPerSec) * 1000000.0;
}

double Profiler::CPUFreq() {
    cuFrequency = Clock::TicksPerSecond;
    return static_cast<double>(cuFrequency);
}
