// The capture clock: blocks of frames timed when they were captured, however the server hands
// them over and whichever way the capture clock drifts from the system's.

#include "platform/CaptureClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using std::chrono::duration_cast;
using Duration = CaptureClock::Time::duration;

CaptureClock::Time At(double seconds) {
    return CaptureClock::Time(duration_cast<Duration>(std::chrono::duration<double>(seconds)));
}

// Five minutes of 48 kHz capture handed over as each case says, so that a frame arrives up to a
// period, or a stall, after it was captured. Each block of 2048 frames is timed once its last
// frame has arrived; from 40 s on (the least over the last half minute has then been found, also
// where it follows a slow clock), those times less the true ones stay within 3 ms of each other:
// a small part of a period, as the earliest arrivals vary with the phase between the periods and
// the hand-overs. A suspend leaves out the frames of its length: those after it were captured
// that much later, and are timed so from the first of them on, within a hand-over, once the clock
// is sure they are not late; a server late with its pieces, then handing its backlog at once, is
// no such gap. A server that leaves some of the frames out without a word (PipeWire, its capture
// starved) has the frames after them captured later than their count says: they are timed so
// within a block's time (a ring that took them for a block older would drop blocks).
TEST(CaptureClock, BlocksAreTimedWhenTheyWereCapturedHoweverTheyArrive) {
    constexpr int32_t Rate = 48000;
    constexpr int64_t Block = 2048;
    struct Case {
        const char* name;
        double ppm;     // the capture clock's rate above the system's
        double period;  // the card gives the server its frames in periods this long
        double handed;  // the server hands over all the periods it has every so many seconds (0: as each ends)
        bool stalls;    // and holds everything up for 0.3 s every 20 s
        double suspended = 0;  // seconds the machine sleeps from 100 s on, capturing nothing
        double late = 0;       // the server holds its pieces up this long every 3 s, then hands them all over
        double leftOut = 0;    // the share of the frames the server leaves out, unsaid, from 100 s on
        double within = 0.003;  // seconds the times less the true ones may spread
    };
    for (const Case& c : {Case{"periods of 25 ms handed over every 42.5 ms", 0, 0.025, 0.0425, false},
                          Case{"periods of 10 ms handed over at once, stalling", 0, 0.01, 0.01, true},
                          Case{"fast clock", 120, 0.025, 0.0425, false}, Case{"slow clock", -120, 0.025, 0.0425, true},
                          Case{"slow clock, each period handed over 1 ms after its end", -120, 0.04, 0, false},
                          Case{"suspended 10 s", 0, 0.025, 0.0425, false, 10}, Case{"suspended 0.6 s", -120, 0.01, 0.01, true, 0.6},
                          Case{"periods handed over up to a second late, every 3 s", 0, 0.025, 0.0425, false, 0, 1},
                          Case{"1.5 % of the frames left out from 100 s on", 0, 0.025, 0.0425, false, 0, 0, 0.015, 0.042}}) {
        SCOPED_TRACE(c.name);
        const double frameSeconds = 1.0 / (Rate * (1 + c.ppm * 1e-6));  // on the system's clock
        const auto periodFrames = int64_t(c.period * Rate);
        CaptureClock clock(Rate);
        int64_t timed = 0;  // blocks timed
        int64_t handed = 0;  // frames handed over
        double least = 1e9, most = -1e9;
        for (int64_t n = 0;; ++n) {
            const double now = c.handed > 0 ? 0.5 + double(n) * c.handed : double((n + 1) * periodFrames) * frameSeconds + 0.001;
            if (now >= 300) break;
            if (c.stalls && std::fmod(now, 20.0) < 0.3) continue;
            if (now >= 100 && now < 100 + c.suspended) continue;
            if (c.late > 0 && std::fmod(now, 3.0) < c.late) continue;
            // The capture's own time of the frames counted: the suspend's, and those left out, not.
            const double captureNow = now >= 100 + c.suspended ? now - c.suspended : std::min(now, 100.0);
            const double countedNow = captureNow >= 100 ? 100 + (captureNow - 100) * (1 - c.leftOut) : captureNow;
            const auto captured = [&](int64_t frame) {
                const double t = double(frame) * frameSeconds;
                return t >= 100 ? 100 + (t - 100) / (1 - c.leftOut) + c.suspended : t;
            };
            // (A period that ends at this very moment has arrived, whatever the rounding.)
            const int64_t frames = int64_t(std::floor(countedNow / frameSeconds + 1e-6)) / periodFrames * periodFrames;
            // A backlog comes a period at a time, all at once.
            for (handed = c.late > 0 ? std::min(frames, handed + periodFrames) : frames;; handed += periodFrames) {
                clock.Arrived(std::min(handed, frames), At(now));
                // (Not while the clock is unsure of the time.)
                for (; (timed + 1) * Block <= std::min(handed, frames) && !clock.Unsure(); ++timed) {
                    const int64_t end = (timed + 1) * Block;
                    const double off = std::chrono::duration<double>(clock.FrameTime(end) - At(captured(end))).count();
                    if (now < 40) continue;
                    least = std::min(least, off);
                    most = std::max(most, off);
                }
                if (handed >= frames) break;
            }
            handed = frames;
        }
        EXPECT_GT(timed, 7000 - int64_t((c.suspended + c.leftOut * 200) * 24));
        // After a suspend the least is found anew, as after the start: until then, within a
        // hand-over of the truth.
        EXPECT_LT(most - least, c.suspended > 0 ? std::max(c.handed, c.period) + c.within : c.within) << "seconds";
    }
}

// A sound server stopped for seconds (the whole server, while its card or sink captures on) hands
// the backlog over in a rush once it goes on, faster than it was captured; where its buffer
// overflowed meanwhile, it let the oldest go first. The rush's blocks are timed when they were
// captured, not when they arrived: the clock is unsure until the rush is over. (A ring that took
// them as fresh would hold them as long as the rush lasted over the delay.)
TEST(CaptureClock, ABacklogHandedOverInARushIsTimedWhenItWasCaptured) {
    constexpr int32_t Rate = 48000;
    constexpr int64_t Block = 2048;
    constexpr int64_t Period = 1024;       // handed over 1 ms after its end, in step
    constexpr int64_t Piece = 4800;        // the rush: this many frames every 2 ms
    constexpr double StoppedAt = 60, End = 100;
    struct Case {
        const char* name;
        double stopped;  // seconds
        double letGo;    // seconds of the oldest the server let go
    };
    for (const Case& c : {Case{"stopped 10 s", 10, 0}, Case{"stopped 2 s", 2, 0},
                          Case{"stopped 30 s, the oldest 20 s let go", 30, 20}}) {
        SCOPED_TRACE(c.name);
        CaptureClock clock(Rate);
        const auto lost = int64_t(c.letGo * Rate);
        int64_t handed = 0;   // frames handed over (the program's count: the let go are not in it)
        int64_t lostAt = -1;  // where in that count
        int64_t timed = 0;
        double worst = 0;
        const auto arrive = [&](int64_t frames, double now) {
            handed = frames;
            clock.Arrived(handed, At(now));
            for (; (timed + 1) * Block <= handed && !clock.Unsure(); ++timed) {
                const int64_t end = (timed + 1) * Block;
                const int64_t captured = lostAt >= 0 && end > lostAt ? end + lost : end;
                const double off = std::chrono::duration<double>(clock.FrameTime(end) - At(double(captured) / Rate)).count();
                // In step, a frame arrives 1 ms after the end of its period.
                worst = std::max(worst, std::abs(off - 0.001));
            }
        };
        for (int64_t p = 1; double(p * Period) / Rate + 0.001 < StoppedAt; ++p) arrive(p * Period, double(p * Period) / Rate + 0.001);
        double now = StoppedAt + c.stopped;
        if (lost > 0) {
            clock.Lost();
            lostAt = handed;
        }
        // The rush, the capture going on meanwhile, until it has caught up; then in step again.
        // Its pieces are uneven: PulseAudio hands each over with a few frames more just after.
        for (;; now += 0.002) {
            const int64_t captured = int64_t(now * Rate) - lost;
            arrive(std::min(handed + Piece, captured), now);
            arrive(std::min(handed + 4, captured), now + 0.00002);
            if (handed == captured) break;
        }
        for (int64_t p = (handed + lost) / Period + 1; double(p * Period) / Rate < End; ++p) {
            arrive(p * Period - lost, double(p * Period) / Rate + 0.001);
        }
        EXPECT_EQ(timed, handed / Block);
        EXPECT_LT(worst, 0.003) << "seconds";
    }
}

}  // namespace
