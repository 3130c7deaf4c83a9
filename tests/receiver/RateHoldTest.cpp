// An hour of windows, each 2.73 s, of a delay that drift and one-clock moves push about, held by
// the rate steps RateHold answers (a step of 1 Hz takes one frame a second off the drift).

#include "receiver/RateHold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct Case {
    const char* what;
    double drift;        // frames a second the delay moves by at the rate it started with
    double shift;        // frames the delay moves by once, from the tenth minute, over `shiftSeconds`
    double shiftSeconds;
    double jitter;       // each window's own unevenness, up to this many frames either way
    int32_t mostSteps;
    int32_t mostOff;     // frames
};

TEST(RateHold, StepsForDriftAndNeverForOneClock) {
    constexpr double Window = 2.73;
    constexpr int32_t Band = RateHold::BandFrames;
    for (const Case& c : {
             Case{"one clock, uneven", 0, 0, 0, 40, 0, Band},
             Case{"one clock, the latency moves 2 ms at once", 0, 96, 0, 20, 0, Band},
             Case{"one clock, the latency moves 2.7 ms over half a minute", 0, 130, 30, 10, 0, Band},
             // Out of the band but short of twice it, up or down: still not moving away.
             Case{"one clock, the latency moves 3 ms up at once", 0, 144, 0, 10, 0, 144 + 20},
             Case{"one clock, the latency moves 3 ms down at once", 0, -144, 0, 10, 0, 144 + 20},
             Case{"one clock, the latency moves 4.5 ms up at once", 0, 216, 0, 10, 0, 216 + 20},
             Case{"one clock, the latency moves 4.5 ms down at once", 0, -216, 0, 10, 0, 216 + 20},
             Case{"one clock, the latency moves 5.5 ms up over half a minute", 0, 264, 30, 10, 0, 264 + 20},
             Case{"one clock, the latency moves 5.5 ms down over half a minute", 0, -264, 30, 10, 0, 264 + 20},
             Case{"one clock, the latency moves 8 ms at once", 0, 384, 0, 10, 2, 384 + 20},
             Case{"120 millionths fast", 5.76, 0, 0, 20, 6, 2 * Band},
             Case{"120 millionths slow, uneven", -5.76, 0, 0, 40, 8, 2 * Band},
             Case{"a drift less than a step", 0.3, 0, 0, 20, 8, 2 * Band + 20},
         }) {
        SCOPED_TRACE(c.what);
        RateHold hold;
        double off = 0;
        double shifted = 0;
        int32_t hz = 0;
        int32_t steps = 0;
        double mostOff = 0;
        uint32_t noise = 12345;
        for (int k = 1; k * Window <= 3600; ++k) {
            const double t = k * Window;
            const double shiftDone = c.shiftSeconds > 0 ? std::clamp((t - 600) / c.shiftSeconds, 0.0, 1.0) : (t >= 600 ? 1 : 0);
            off += (c.drift - hz) * Window + c.shift * shiftDone - shifted;
            shifted = c.shift * shiftDone;
            noise = noise * 1664525u + 1013904223u;
            const double jitter = c.jitter * (double(noise >> 8) / double(1u << 24) * 2 - 1);
            mostOff = std::max(mostOff, std::abs(off));
            const int32_t step = hold.Step(t, int32_t(std::lround(off + jitter)));
            hz += step;
            steps += step != 0 ? 1 : 0;
        }
        EXPECT_LE(steps, c.mostSteps);
        EXPECT_LE(mostOff, c.mostOff);
        EXPECT_NEAR(hz, c.drift, 1.0) << "the rate came to the drift";
    }
}

}  // namespace
