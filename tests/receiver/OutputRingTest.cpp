// The output ring between a simulated capture and playback, timed in blocks: what the reader
// plays, block by block, and what the ring counts; and how it comes back from a stall.

#include "receiver/OutputRing.h"

#include "platform/CaptureClock.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t Frames = 2048;
constexpr int32_t Rate = 48000;
constexpr int32_t Distance = 7;
constexpr double BlockSeconds = double(Frames) / Rate;

int64_t Ticks(double blocks) { return std::llround(blocks * BlockSeconds * Clock::TicksPerSecond); }

// What the capture, the receiver and the playback do, in blocks from the start.
struct Scene {
    BlockSource source = BlockSource::Live;
    int blocks = 600;           // captured
    double firstPlay = 0.75;    // playback's first notification, blocks after it was started
    double stallAt = 0;         // playback stops here (0: never)
    double stallBlocks = 0;     // for this long
    double writerFrom = 0;      // the receiver puts no block before this, then those captured till then
    int captureLostAt = 0;      // the capture loses the blocks after this one (an overflow)
    int captureLost = 0;        // this many
    double ppm = 0;             // playback's clock against capture's, millionths
};

struct Played {
    std::vector<int16_t> blocks;  // each played block's number, 0 for silence
    std::vector<OutputRing::Event::Kind> events;
    int64_t lastPut = 0;
    BlockSource startedWith = BlockSource::Live;  // what the ring had next as playback started
    double stallToldAfter = 0;                     // blocks into the stall at its notice
};

// Capture block k ends at k blocks and holds k (a played file's: the file's next block, k, put
// only while the ring has room); playback is started by the seventh capture and passes its
// notifications a block apart on its own clock, at the rate the ring asks.
Played Play(OutputRing& ring, const Scene& scene) {
    Played out;
    int32_t rate = Rate;
    ring.Listen([&](const OutputRing::Event& e) {
        out.events.push_back(e.kind);
        if (e.kind == OutputRing::Event::RateStep) rate = e.rate;
        if (e.kind == OutputRing::Event::StallLasts) out.stallToldAfter = double(e.ticks) / double(Ticks(1));
    });
    ring.Start(true);
    int16_t fileBlock = 0;
    int captured = 0;
    int put = 0;
    double nextPlay = -1;
    bool stalled = false;
    const auto putUpTo = [&](int k, double now) {
        for (; put < k; ++put) {
            if (scene.source == BlockSource::File && ring.Full()) continue;
            if (put >= scene.captureLostAt && put < scene.captureLostAt + scene.captureLost) continue;
            const int16_t number = scene.source == BlockSource::File ? ++fileBlock : int16_t(put + 1);
            const std::span<int16_t> slot = ring.Put(scene.source, Ticks(scene.source == BlockSource::File ? now : put + 1));
            std::fill(slot.begin(), slot.end(), number);
            out.lastPut = number;
        }
    };
    while (captured < scene.blocks) {
        const double capture = captured + 1;
        if (nextPlay >= 0 && nextPlay < capture) {
            const std::span<const int16_t> block = ring.Next(Ticks(nextPlay));
            EXPECT_TRUE(std::all_of(block.begin(), block.end(), [&](int16_t v) { return v == block.front(); }));
            out.blocks.push_back(block.front());
            nextPlay += double(Rate) / rate / (1 + scene.ppm * 1e-6);
            if (!stalled && scene.stallBlocks > 0 && nextPlay >= scene.stallAt) {
                stalled = true;
                nextPlay += scene.stallBlocks;
            }
            continue;
        }
        ++captured;
        if (capture >= scene.writerFrom) putUpTo(captured, capture);
        if (captured == Distance) {
            out.startedWith = ring.NextSource();
            ring.PlaybackStarted(Ticks(capture));
            nextPlay = capture + scene.firstPlay;
        }
    }
    return out;
}

// What the blocks played show: silence before the first, the gaps after it (silent stretches,
// blocks left out, blocks played twice), and whether every block came once and in turn.
struct Heard {
    int16_t first = 0;
    int16_t last = 0;
    int silentStretches = 0;  // after the first block
    int64_t skipped = 0;
    int64_t repeated = 0;
    bool inTurn = true;       // no block out of order
};

Heard Listen(const std::vector<int16_t>& blocks) {
    Heard h;
    bool silent = false;
    for (int16_t b : blocks) {
        if (b == 0) {
            h.silentStretches += h.first != 0 && !silent;
            silent = true;
            continue;
        }
        silent = false;
        if (h.first == 0) {
            h.first = b;
        } else if (b == h.last) {
            ++h.repeated;
        } else if (b < h.last) {
            h.inTurn = false;
        } else {
            h.skipped += b - h.last - 1;
        }
        h.last = b;
    }
    return h;
}

// Each row: what the listener hears (the first block, each block once and in turn but for the
// gaps counted, the delay of a start on time at the end) and how each gap was counted.
TEST(OutputRing, PlaysEveryBlockOnceInTurnAndCountsEachRepair) {
    using enum BlockSource;
    using Kind = OutputRing::Event::Kind;
    constexpr double NoticeBlocks = 5 / BlockSeconds;  // a stall is told once it has lasted 5 s
    struct Row {
        const char* name;
        Scene scene;
        int16_t first;          // block heard first
        int64_t letGoUnheard;
        int64_t lost;           // blocks let go once the sound was heard
        int64_t underruns;      // heard
        int64_t waits;          // before the sound
        int64_t dropped;        // to bring the delay back
        int64_t repeated;
        std::vector<Kind> told;  // events among those told
        std::vector<Kind> notTold = {};
        int rateSign = 0;       // of the rate's last move from its own
        int delay = Distance;   // blocks put but not played at the end
    };
    const Row rows[] = {
        {"on time", {}, 1, 0, 0, 0, 0, 0, 0, {}, {Kind::LateStart, Kind::Stall, Kind::RateStep, Kind::CaughtUp}},
        // The sink plays 12 blocks late: the ring fills after 9, lets go of the oldest blocks and,
        // at the first playback, of those held longer than a start on time holds them; the
        // sound starts with block 13, at the start's delay.
        {"a late start", {.firstPlay = 12.75}, 13, 12, 0, 0, 0, 0, 0, {Kind::LateStart, Kind::Started, Kind::CaughtUp},
         {Kind::Stall, Kind::CameBack, Kind::StallLasts}},
        // A played file is not let go: its first block comes first, and the delay is the start's
        // 12 blocks longer, but for what the ring cannot hold (the file waits meanwhile).
        {"a played file, late start", {.source = File, .firstPlay = 12.75}, 1, 0, 0, 0, 0, 0, 0, {},
         {Kind::CaughtUp, Kind::LateStart}, 0, OutputRing::Slots},
        // Playback stops mid-play for 20 blocks: the 20 blocks it missed are lost, and the sound
        // comes back at the start's delay.
        {"a stall", {.stallAt = 100.5, .stallBlocks = 20}, 1, 0, 20, 0, 0, 0, 0, {Kind::Stall, Kind::CameBack, Kind::CaughtUp},
         {Kind::LateStart, Kind::Started, Kind::StallLasts}},
        // One of ten seconds is told as it passes five.
        {"a long stall", {.stallAt = 100.5, .stallBlocks = 240}, 1, 0, 240, 0, 0, 0, 0,
         {Kind::Stall, Kind::StallLasts, Kind::CameBack, Kind::CaughtUp}},
        {"a played file, stall", {.source = File, .stallAt = 100.5, .stallBlocks = 20}, 1, 0, 0, 0, 0, 0, 0, {},
         {Kind::CaughtUp, Kind::Stall}, 0, OutputRing::Slots},
        // Playback stops for less than the ring's room: nothing is let go, and the delay, longer
        // by the stall, is brought back by dropping as many blocks.
        {"a short stall", {.stallAt = 100.5, .stallBlocks = 5}, 1, 0, 0, 0, 0, 5, 0, {Kind::Dropped},
         {Kind::Stall, Kind::Repeated}},
        // The capture loses 5 blocks: the delay, shorter by as much, is brought back by playing
        // as many twice.
        {"capture lost", {.captureLostAt = 100, .captureLost = 5}, 1, 0, 0, 0, 0, 0, 5, {Kind::Repeated},
         {Kind::Dropped, Kind::Underrun}},
        // Clocks 300 millionths apart for 3000 blocks (a delay moved by almost a block): the rate
        // takes it up, no block dropped or repeated.
        {"playback clock fast", {.blocks = 3000, .ppm = 300}, 1, 0, 0, 0, 0, 0, 0, {Kind::RateStep}, {Kind::Dropped}, -1},
        {"playback clock slow", {.blocks = 3000, .ppm = -300}, 1, 0, 0, 0, 0, 0, 0, {Kind::RateStep}, {Kind::Repeated}, 1},
        // The receiver puts its first blocks only at block 10, after three playback notifications:
        // silence meanwhile, unheard, and the blocks held longer than the start's delay let go,
        // so that block 4, captured 6.75 blocks before the first sent, starts the sound.
        {"a switch-on with the writer behind", {.writerFrom = 10}, 4, 3, 0, 0, 1, 0, 0,
         {Kind::WaitBeforeSound, Kind::CaughtUp}, {Kind::Underrun}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OutputRing ring;
        ring.Size({.slotValues = Frames, .blockFrames = Frames, .distance = Distance, .blockTicks = Ticks(1), .playbackRate = Rate});
        const Played played = Play(ring, row.scene);
        const Heard heard = Listen(played.blocks);
        EXPECT_EQ(heard.first, row.first);
        EXPECT_TRUE(heard.inTurn);
        EXPECT_EQ(ring.LetGoUnheard(), row.letGoUnheard);
        EXPECT_EQ(ring.Lost(), row.lost);
        EXPECT_EQ(ring.UnderrunsHeard(), row.underruns);
        EXPECT_EQ(ring.WaitsBeforeSound(), row.waits);
        EXPECT_EQ(std::ranges::count(played.events, Kind::Dropped), row.dropped);
        EXPECT_EQ(std::ranges::count(played.events, Kind::Repeated), row.repeated);
        EXPECT_EQ(ring.DriftCorrections(), row.dropped + row.repeated);
        // Every block left out or played twice after the first is one counted.
        EXPECT_EQ(heard.skipped, row.scene.captureLost + row.lost + row.dropped);
        EXPECT_EQ(heard.repeated, row.repeated);
        EXPECT_EQ(heard.silentStretches, row.underruns);
        EXPECT_EQ(played.lastPut - heard.last, row.delay) << "the delay at the end";
        for (Kind kind : row.told) EXPECT_NE(std::ranges::count(played.events, kind), 0) << "told " << kind;
        for (Kind kind : row.notTold) EXPECT_EQ(std::ranges::count(played.events, kind), 0) << "not told " << kind;
        EXPECT_LE(std::ranges::count(played.events, Kind::StallLasts), 1) << "a stall is told once";
        if (std::ranges::count(played.events, Kind::StallLasts) != 0) {
            EXPECT_GE(played.stallToldAfter, NoticeBlocks);
            EXPECT_LT(played.stallToldAfter, NoticeBlocks + 2);
        }
        EXPECT_EQ(ring.Rate() > Rate ? 1 : ring.Rate() < Rate ? -1 : 0, row.rateSign);
        // Playback is started with the block the ring holds next: a played file waits for it.
        EXPECT_EQ(played.startedWith, row.scene.writerFrom > Distance ? Live : row.scene.source);
    }
}

// A stall, in seconds of the run.
struct Stall {
    enum Kind {
        Sink,     // the sink takes nothing; capture goes on (a sink suspended or held)
        Server,   // the whole server stops; at its end it hands over the capture it owes at once
        Suspend,  // the machine sleeps: neither device counts the time, no frame of it is captured
    } kind;
    double at;       // seconds into the run
    double seconds;
    // A sink comes back its stall's whole blocks on, and this many frames sooner (a sink's own
    // account of it): left so, the delay would be that much shorter (above 0) or longer.
    double sooner = 0;
};

// How the ring came back from the stall, from its end on.
struct Recovery {
    double outsideBand = 0;    // seconds to the last block heard more than 6 ms off the start's delay
    double offAtEnd = 0;       // frames the last block heard was off
    int64_t dropped = 0;       // blocks dropped or repeated
    int64_t repeated = 0;
    double mostRateOff = 0;    // Hz off the sinks' own rate, from 20 s after the stall's end on
    int32_t rate = 0;          // at the end
    std::vector<double> told;  // seconds into the stall of each notice
    int cameBack = 0;          // stall ends told
};

// Four minutes of capture and playback on clocks `ppm` apart, a stall at a minute. Capture block
// k ends at its frames' time (after a suspend, that much later) and is timed by a capture clock,
// from the frames the server has handed over and when; playback passes its notifications a block
// apart on its own clock, at the rate the ring asks. The owner starts playback at a capture
// notification once the ring holds its distance, its first notification three quarters of a block
// later; told of a stall's end, it stops playback and starts it afresh so; and it looks at the
// ring every half second of its own clock.
Recovery ComeBack(const Stall& stall, double ppm) {
    constexpr double Seconds = 240;
    constexpr double FirstPlay = 0.75 * BlockSeconds;
    constexpr double Band = 0.006;
    constexpr int StartSends = 20;  // the start's delay is that of this block sent
    const double end = stall.at + stall.seconds;
    const double sinksRate = Rate / (1 + ppm * 1e-6);
    const auto ticks = [](double seconds) { return std::llround(seconds * Clock::TicksPerSecond); };
    const auto time = [](double seconds) {
        return CaptureClock::Time(std::chrono::duration_cast<CaptureClock::Time::duration>(std::chrono::duration<double>(seconds)));
    };
    OutputRing ring;
    ring.Size({.slotValues = Frames, .blockFrames = Frames, .distance = Distance, .blockTicks = Ticks(1), .playbackRate = Rate});
    Recovery out;
    double now = 0;
    int32_t rate = Rate;
    bool cameBack = false;
    ring.Listen([&](const OutputRing::Event& e) {
        using enum OutputRing::Event::Kind;
        if (e.kind == RateStep) rate = e.rate;
        if (e.kind == StallLasts) out.told.push_back(now - stall.at);
        if (e.kind == CameBack) {
            ++out.cameBack;
            cameBack = true;
        }
        if (now > end) {
            out.dropped += e.kind == Dropped;
            out.repeated += e.kind == Repeated;
        }
    });
    ring.Start(true);
    CaptureClock captureClock(Rate);
    std::vector<double> capturedAt;  // each block's frames' end
    double nextPlay = -1, nextLook = 0.5, startDelay = 0;
    bool sinkStalled = false;
    int32_t startIn = Distance;  // capture blocks before playback starts
    int put = 0;                 // blocks put
    int sends = 0;
    for (int k = 1;; ++k) {
        const double captured = k * BlockSeconds + (stall.kind == Stall::Suspend && k * BlockSeconds >= stall.at ? stall.seconds : 0);
        const bool owed = stall.kind == Stall::Server && captured >= stall.at && captured < end;
        const double arrives = owed ? end : captured;
        if (captured > Seconds) break;
        // The playback notifications and the owner's looks before it arrives.
        for (double next; (next = std::min(nextPlay >= 0 ? nextPlay : 1e9, nextLook)) < arrives;) {
            now = next;
            if (now == nextLook) {
                ring.Look(ticks(now));
                nextLook += 0.5;
                continue;
            }
            ring.Next(ticks(now));
            if (const int64_t sent = ring.LastSent(); sent >= 0) {
                const double delay = now - capturedAt[size_t(sent)];
                if (++sends == StartSends) startDelay = delay;
                if (sends > StartSends && now > end && std::abs(delay - startDelay) > Band) out.outsideBand = now - end;
                out.offAtEnd = (delay - startDelay) * Rate;
            }
            if (now > end + 20) out.mostRateOff = std::max(out.mostRateOff, std::abs(rate - sinksRate));
            if (std::exchange(cameBack, false)) {
                startIn = ring.BlocksBeforeRestart(ticks(now));
                nextPlay = -1;
                continue;
            }
            nextPlay += double(Frames) / (rate * (1 + ppm * 1e-6));
            // The sink takes nothing during the stall; after a suspend it comes back where it
            // stopped, the suspend's length on, as capture does.
            if (nextPlay >= stall.at && !sinkStalled) {
                sinkStalled = true;
                nextPlay += stall.kind == Stall::Suspend ? stall.seconds
                                                         : std::ceil(stall.seconds / BlockSeconds) * BlockSeconds - stall.sooner / Rate;
            }
        }
        now = arrives;
        // By then the server has handed over the frames to the block's end; at a server's stall's
        // end, all it owes.
        captureClock.Arrived(owed ? int64_t(end * Rate) : int64_t(k) * Frames, time(arrives));
        capturedAt.push_back(captured);
        // Notified once the capture clock is sure of the time, each block as captured.
        if (captureClock.Unsure()) continue;
        for (; put < k; ++put) {
            const double noted =
                std::chrono::duration<double>(captureClock.FrameTime(int64_t(put + 1) * Frames).time_since_epoch()).count();
            const std::span<int16_t> slot = ring.Put(BlockSource::Live, ticks(noted));
            std::fill(slot.begin(), slot.end(), int16_t(put + 1));
            if (startIn > 0 && --startIn == 0) {
                ring.PlaybackStarted(ticks(noted));
                nextPlay = arrives + FirstPlay;
            }
        }
    }
    out.rate = ring.Rate();
    return out;
}

// Each row ends with the start's delay, within 6 ms, at the sinks' own rate, no block dropped or
// repeated once the stall has ended; the stall told once, five seconds into it, and its end once.
TEST(OutputRing, ComesBackFromAStallWithTheStartsDelayAtTheSinksRate) {
    constexpr double Ppm = 120;
    struct Row {
        const char* name;
        Stall stall;
        double backWithin;  // seconds after the stall's end
    };
    const Row rows[] = {
        {"a sink suspended 10 s, the delay left 1000 frames short", {Stall::Sink, 60, 10, 1000}, 0.5},
        {"a sink suspended 30 s, the delay left 900 frames long", {Stall::Sink, 60, 30, -900}, 0.5},
        {"the server stopped 10 s", {Stall::Server, 60, 10}, 0.5},
        {"the server stopped 30 s, the delay left 900 frames long", {Stall::Server, 60, 30, -900}, 0.5},
        {"the machine suspended a minute", {Stall::Suspend, 60, 60}, 0.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Recovery r = ComeBack(row.stall, Ppm);
        EXPECT_LT(r.outsideBand, row.backWithin) << "seconds after the stall's end the delay is off";
        EXPECT_LT(std::abs(r.offAtEnd), 144) << "frames off at the end";
        EXPECT_EQ(r.dropped + r.repeated, 0) << r.dropped << " dropped, " << r.repeated << " repeated";
        EXPECT_LE(r.mostRateOff, 2.5) << "Hz off the sinks' own rate";
        EXPECT_NEAR(r.rate, Rate / (1 + Ppm * 1e-6), 1.5);
        ASSERT_EQ(r.told.size(), 1u) << "notices";
        EXPECT_NEAR(r.told[0], 5, 0.6) << "seconds into the stall";
        EXPECT_EQ(r.cameBack, 1);
    }
}

}  // namespace
