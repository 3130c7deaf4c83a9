#pragma once
// Measures the time between a start and a stop on the monotonic clock, in ticks and in
// microseconds. Cheap enough to time every sound block.

#include <QString>
#include <cstdint>

class Profiler {
public:
    Profiler();

    // StartTiming, and the start time in seconds.
    void Start();
    void StartTiming();
    // StopTiming, then Duration in seconds since Start and DurationMS as text.
    void Stopp();
    // Duration = the ticks since the last StartTiming, in microseconds. A count beyond 32 bits
    // leaves DurationInTicks (and so Duration) as it was.
    void StopTiming();
    // The clock's ticks per second.
    double CPUFreq();

    double StartTime = 0;
    double EndTime = 0;
    double Duration = 0;
    QString DurationMS;
    double Count = 0;
    int64_t TicksPerSec = 0;
    int64_t StartTick = 0;
    int64_t StopTick = 0;
    int32_t DurationInTicks = 0;
    int64_t cuFrequency = 0;
    int64_t cuStart = 0;
    int64_t cuStop = 0;
};
