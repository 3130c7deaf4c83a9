/*
 * Checks the tick profiler and the microsecond delay against a fake clock, so no real time has to
 * pass. The clock counts 10,000,000 ticks a second, ten to the microsecond. The profiler tests
 * move it by hand between start and stop; the delay test lets it step by itself at each reading,
 * which is what brings the wait to its end. The delay's set-up and the pump callback outlive a
 * test, so that test puts both back.
 */
#include "app/Profiler.h"
#include "app/PumpMessages.h"
#include "app/modTiming.h"

#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// A stop does not end the measurement: the second one counts 25,000 + 5,000 = 30,000 ticks from
// the same start, which is 3000 microseconds.
TEST(Profiler, StopsMeasureFromTheSameStart) {
    FakeClock clock(1'000'000);
    Profiler profiler;
    EXPECT_EQ(profiler.TicksPerSec, 10'000'000);
    profiler.StartTiming();
    clock.Advance(25'000);
    profiler.StopTiming();
    EXPECT_EQ(profiler.DurationInTicks, 25'000);
    EXPECT_DOUBLE_EQ(profiler.Duration, 2500.0);
    clock.Advance(5'000);
    profiler.StopTiming();
    EXPECT_DOUBLE_EQ(profiler.Duration, 3000.0);
}

TEST(Profiler, ACountBeyond32BitsLeavesTheDuration) {
    FakeClock clock(int64_t{1} << 40);
    Profiler profiler;
    profiler.StopTiming();  // never started: from 0, far beyond 32 bits
    EXPECT_EQ(profiler.DurationInTicks, 0);
    EXPECT_EQ(profiler.Duration, 0.0);
    profiler.StartTiming();
    clock.Advance(10);
    profiler.StopTiming();
    // 3 << 31 is 6,442,450,944 ticks, more than 32 bits hold, so the 10 ticks of the stop before
    // stay as the result.
    clock.Advance(int64_t{3} << 31);
    profiler.StopTiming();
    EXPECT_EQ(profiler.DurationInTicks, 10);
    EXPECT_DOUBLE_EQ(profiler.Duration, 1.0);
}

// This pair gives Duration in seconds, where StartTiming and StopTiming give microseconds:
// 12,345,678 ticks are 1.2345678 s.
TEST(Profiler, StoppFormatsMilliseconds) {
    FakeClock clock;
    Profiler profiler;
    profiler.Start();
    clock.Advance(12'345'678);
    profiler.Stopp();
    EXPECT_DOUBLE_EQ(profiler.Duration, 1.2345678);
    EXPECT_EQ(profiler.DurationMS, "1,234.568 ms");
}

TEST(DelayMicroseconds, WaitsAtLeastTheTimeAndPumpsOnlyAbove500) {
    int pumped = 0;
    const auto previous = SetPumpMessages([&] { ++pumped; });
    // Starts at 0 and moves on 7 ticks with each reading.
    FakeClock clock(0, 7);
    modTiming::ResetForTest();
    modTiming::DelayMicroseconds(3000);
    EXPECT_EQ(clock.readings, 2);  // before InitTiming it returns at once

    modTiming::InitTiming();
    EXPECT_EQ(modTiming::TicksPerMicrosecond, 10);
    struct Case {
        float microseconds;
        bool pumps;
    };
    // 500 itself does not pump yet; 0.04 microseconds are 0.4 ticks, which round to 0.
    for (const Case c : {Case{3000, true}, Case{500, false}, Case{0.04f, false}, Case{0, false}, Case{-5, false}}) {
        // The wait without pumping waits the same and never pumps.
        for (const bool mayPump : {true, false}) {
            SCOPED_TRACE(mayPump ? "DelayMicroseconds" : "DelayMicrosecondsWithoutPumping");
            pumped = 0;
            clock.readings = 0;
            const int64_t start = clock.now;
            if (mayPump) {
                modTiming::DelayMicroseconds(c.microseconds);
            } else {
                modTiming::DelayMicrosecondsWithoutPumping(c.microseconds);
            }
            const int64_t waited = clock.now - start - clock.autoStep;  // the last reading's step is not waited
            const int64_t ticks = std::max<int64_t>(0, std::llround(c.microseconds * 10));
            EXPECT_GE(waited, ticks) << c.microseconds;
            // The wait can overshoot by one step at most: 3000 microseconds are 30,000 ticks, and
            // the first multiple of 7 to reach that is 30,002.
            EXPECT_LE(waited, ticks + clock.autoStep) << c.microseconds;
            EXPECT_EQ(pumped > 0, c.pumps && mayPump) << c.microseconds;
            if (c.microseconds <= 0) {
                EXPECT_EQ(clock.readings, 2);
            }
        }
    }
    modTiming::ResetForTest();
    SetPumpMessages(previous);
}
