// The playback clock against a simulated sound server: what the stream is handed, and when the
// block notifications are passed, in milliseconds of test time.

#include "platform/PlaybackClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

namespace {

using Time = PlaybackClock::Time;
using std::chrono::microseconds;

constexpr int32_t Rate = 48000;
constexpr int32_t Frame = 4;                   // 16-bit stereo
constexpr int32_t Block = 480 * Frame;         // 10 ms
constexpr int32_t Blocks = 8;                  // an 80 ms buffer
constexpr int32_t ServerBlocks = 4;            // what the server keeps, refilled a block at a time
constexpr double StepMs = 0.1;                 // of the server's playing between looks

Time At(double ms) { return Time(std::chrono::duration_cast<Time::duration>(std::chrono::duration<double, std::milli>(ms))); }
double Ms(Time t) { return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count(); }

// The server's behaviour towards one stream, in ms of test time.
struct Server {
    double asksAt;         // the stream's first bytes asked for
    double playsFrom;      // it plays them from here (a sink waking up plays late)
    double stallFrom = 0;  // it plays nothing from here
    double stallTo = 0;    // to here
    double latencyMs = 0;  // its device's latency, beyond its buffer
    double latencyMovesAt = 1e9;
    double movedLatencyMs = 0;
    double rateStepAt = 1e9;  // the program steps the stream's rate here
    int32_t steppedRate = Rate;
    // Where it tells it plays: to the frame as asked; or, every `reportMs`, to the last whole
    // `stepFrames` it played (as PipeWire moves its read index a graph's quantum at a time),
    // carried on from there at the rate between its reports, as the device does.
    double reportMs = 0;
    double stepFrames = 0;
};

// What the stream was handed: silence before the first block written, what of that block was
// left out, silence after it (holds), and whether the blocks came whole and in their turn.
struct Handed {
    double leadMs = 0;
    double firstShortMs = 0;
    double holdMs = 0;
    bool inTurn = true;
};

struct Note {
    int32_t eventId;
    double ms;
};

// The program and the server around the clock: the program writes the next block (each sample
// its number) into the block each notification passed, as the receiver's output ring does; it
// is busy from `busyFrom` to `busyTo` ms, and writes those passed meanwhile at its end.
class Bench {
public:
    Bench(BlockSource first, double busyFrom, double busyTo) : first_(first), busyFrom_(busyFrom), busyTo_(busyTo) {
        clock_.Open(Blocks * Block, Frame, Rate);
        std::vector<SoundNotification> notes;
        for (int32_t i = 0; i < Blocks; ++i) notes.push_back({(i + 1) * Block - 1, i + 1});
        clock_.SetNotifications(notes);
    }

    // The switch-on: the buffer silent, the card told to start at `told`, and the stream played
    // as `server` does until `until`.
    void Play(double told, const Server& server, double until) {
        const std::vector<int16_t> silence(Block / 2, 0);
        for (int32_t i = 0; i < Blocks; ++i) Write(i * Block, silence);
        clock_.Start(At(told), first_);
        handed_ = {};
        lastValue_ = 0;
        firstEnded_ = false;
        firstValue_ = int16_t(written_ + 1);
        double streamed = 0, played = 0;  // frames
        bool asked = false;
        double next = told;               // the next look at the server's account
        double nextReport = told, reportedAt = told, reported = 0;  // the server's last report
        for (double t = told; t < until;) {
            // To the next look, step or change of the server's, whichever comes first.
            double to = std::min(next, t + StepMs);
            for (double edge : {server.asksAt, server.playsFrom, server.stallFrom, server.stallTo, server.rateStepAt}) {
                if (edge > t) to = std::min(to, edge);
            }
            if (!writes_.empty()) to = std::min(to, std::max(writes_.front().ms, t));
            const bool playing = to > server.playsFrom && (to <= server.stallFrom || to > server.stallTo);
            const int32_t rate = to > server.rateStepAt ? server.steppedRate : Rate;
            if (playing && asked) played = std::min(streamed, played + (to - t) * rate / 1000);
            t = to;
            for (; !writes_.empty() && writes_.front().ms <= t; writes_.pop_front()) {
                Write((writes_.front().eventId - 1) * Block, std::vector<int16_t>(Block / 2, int16_t(++written_)));
            }
            if (t >= server.asksAt && (!asked || streamed - played <= (ServerBlocks - 1) * Block / Frame)) {
                const auto frames = int64_t(ServerBlocks * Block / Frame - std::ceil(streamed - played));
                std::vector<char> data(size_t(frames * Frame));
                clock_.HandOver(data, At(t));
                Take(data);
                streamed += double(frames);
                asked = true;
                Deliver(t);
            }
            if (server.reportMs > 0 && t >= nextReport) {
                reported = std::floor(played / server.stepFrames) * server.stepFrames;
                reportedAt = t;
                nextReport = t + server.reportMs;
            }
            if (t >= next) {
                std::optional<PlaybackClock::Account> account;
                if (asked) {
                    const double heard = server.reportMs > 0 ? reported + (playing ? (t - reportedAt) * rate / 1000 : 0) : played;
                    const double latency = (t > server.latencyMovesAt ? server.movedLatencyMs : server.latencyMs) +
                                           (streamed - heard) * 1000 / rate;
                    account = PlaybackClock::Account{microseconds(std::lround(latency * 1000)), rate, playing};
                }
                clock_.Heard(At(t), account, passed_);
                Deliver(t);
                next = t + double(clock_.NextLook().count()) / 1000;
            }
        }
        clock_.Stop();
        writes_.clear();
    }

    const std::vector<Note>& Notes() const { return notes_; }
    const Handed& Hand() const { return handed_; }
    int64_t Waits() const { return clock_.Waits(); }
    int64_t StartWaits() const { return clock_.StartWaits(); }
    int64_t Overwrites() const { return clock_.Overwrites(); }
    bool AskOften(double ms) const { return clock_.AskOften(At(ms)); }

private:
    void Write(int32_t start, const std::vector<int16_t>& samples) {
        clock_.Write(start, {reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(int16_t)});
    }

    void Deliver(double now) {
        for (const PassedNote& p : passed_) {
            notes_.push_back({p.note.eventId, Ms(p.at)});
            writes_.push_back({p.note.eventId, now >= busyFrom_ && now < busyTo_ ? busyTo_ : now});
        }
        passed_.clear();
    }

    void Take(const std::vector<char>& data) {
        const auto* samples = reinterpret_cast<const int16_t*>(data.data());
        for (size_t i = 0; i < data.size() / sizeof(int16_t); i += 2) {
            const int16_t v = samples[i];
            const double ms = 1000.0 / Rate;
            if (v == 0) {
                (lastValue_ == 0 ? handed_.leadMs : handed_.holdMs) += ms;
                continue;
            }
            if (v != lastValue_) {
                // The first block handed may be begun inside, or a later one: the blocks before
                // it and its part left out count as passed over.
                if (lastValue_ != 0 && !firstEnded_) {
                    handed_.firstShortMs = double((lastValue_ - firstValue_ + 1) * Block / Frame - runFrames_) * 1000 / Rate;
                    firstEnded_ = true;
                } else if (lastValue_ != 0) {
                    handed_.inTurn &= runFrames_ == Block / Frame;
                }
                handed_.inTurn &= lastValue_ == 0 ? v >= firstValue_ : v == lastValue_ + 1;
                runFrames_ = 0;
            }
            ++runFrames_;
            lastValue_ = v;
        }
    }

    BlockSource first_;
    double busyFrom_;
    double busyTo_;
    PlaybackClock clock_;
    std::vector<PassedNote> passed_;
    std::deque<Note> writes_;  // due, by the notification's block
    std::vector<Note> notes_;
    int16_t written_ = 0;
    Handed handed_;
    int16_t lastValue_ = 0;
    int16_t firstValue_ = 1;  // the first block written in this play
    int32_t runFrames_ = 0;
    bool firstEnded_ = false;
};

// Each case plays a stream told to start at 0 ms (and, for a switch-on, switched off at 35 ms
// and on again, told at 50 ms) and checks the first notifications passed from `from` on, and
// what the last stream was handed.
TEST(PlaybackClock, PassesEachNotificationWhenTheCardWouldAndHandsEachBlockOnce) {
    using enum BlockSource;
    struct Case {
        const char* name;
        Server server;
        BlockSource first;
        double from;
        std::vector<double> notes;  // ms
        double leadMs;               // of silence before the first block handed over
        bool switchOn = false;
        double busyFrom = 0;         // the program writes no block from here
        double busyTo = 0;           // to here
        double holdMs = 0;           // of silence after the first block handed over
        int64_t waits = 0;
        int64_t startWaits = 0;
        double stalledMs = 0;  // the server stops playing at 100 ms for this long; a fresh start follows
        double until = 500;    // ms played
    };
    const Case cases[] = {
        // Asked for 2 ms after the card was told: what the card played meanwhile is passed over.
        {"on time", {2, 2}, Live, 0, {10, 20, 30, 40}, 78},
        // Asked for past the first block's end: the stream starts at the card's place within its
        // block, 3 ms in; the whole block the card played meanwhile is the program's to let go,
        // so the notifications come at the card's place a block on.
        {"a start inside a block", {13, 13}, Live, 0, {20, 30, 40, 50}, 77},
        // The sink plays 300 ms late: the play position goes to the card's place within a block
        // (the program lets go of the blocks it was late), the silence passed over.
        {"a late start", {2, 300}, Live, 0, {300, 310, 320, 330}, 70},
        // Begun 3 ms into a block, the sink 12 ms late: the play position goes to the card's
        // place within a block, 2 ms on; the first block is heard whole, nothing written over.
        {"a late start inside a block", {13, 25}, Live, 0, {30, 40, 50, 60}, 75},
        // Begun inside a block, the sink 300 ms late: no notification before the sink plays, so
        // that no block is written then to be heard after the late start.
        {"a late start inside a block, the sink later still", {13, 300}, Live, 0, {300, 310, 320, 330}, 70},
        // Asked for 28 ms late, the program busy until 50 ms (a busy start): the stream starts
        // at the card's place within a block, so that the first block's notification (30 ms)
        // leaves the program as long to write it as any other's (the stream comes to it at 58
        // ms); passed over, the card's first blocks had theirs come as the stream neared them.
        {"a late start, the program busy", {28, 28}, Live, 0, {30, 40, 50, 60}, 72, false, 0, 50},
        // The program busy until 55 ms: the stream, 30 to 40 ms ahead of the play position, comes
        // to the first block (80 ms into the buffer) at 42 ms, before it is written. Nothing is
        // heard yet: the silence handed for it meanwhile is taken back, so much of the block
        // passed over, and the notifications keep the card's time.
        {"the program busy at the start", {2, 2}, Live, 95, {100, 110, 120, 130}, 78, false, 0, 55, 0, 0, 1},
        // Busy from 60 to 115 ms, while the sound plays: the stream comes to the block of the
        // notification of 60 ms (buffer 50 to 60 ms, 130 to 140 a lap on) as the server asks for
        // 10 ms at 92.19 ms (asking every 10 ms, at 2.19 ms past each 10 in these steps), 7.81
        // ms of the block before it left, and is handed silence until its ask at 122.19 ms, after
        // the write: a hold of 22.19 ms, by which the notifications are later from 140 ms on.
        {"the program busy while playing", {2, 2}, Live, 135, {162.19, 172.19, 182.19, 192.19}, 78, false, 60, 115, 22.19, 1},
        // Busy from 60 ms on and switched off at 110 ms: the stream was handed 12.17 ms of silence
        // from 92.19 ms on, but the play position never came to it (a stop lets go of what the
        // sink has not taken): no wait was heard.
        {"the program busy at a switch-off", {2, 2}, Live, 0, {10, 20, 30, 40}, 78, false, 60, 1000, 12.17, 0, 0, 0, 110},
        // A played file waits for the server: nothing is passed over for being late.
        {"a played file started late", {13, 13}, File, 0, {23, 33, 43, 53}, 80},
        // The server plays nothing for 100 ms: the notifications wait for it and go on from
        // where it stopped, nothing handed over lost.
        {"a stall and its end", {2, 2, 105, 205}, Live, 95, {100, 210, 220, 230}, 78},
        // The server's latency grows by 3 ms: what is heard is 3 ms later, once the accounts
        // before the move are 2 s old (it might have been a step of the server's).
        {"a latency move", {2, 2, 0, 0, 0, 105, 3}, Live, 2195, {2203, 2213, 2223, 2233}, 78, false, 0, 0, 0, 0, 0, 0, 2300},
        // The server tells where it plays every 7.3 ms, to the last block it played whole: the
        // notifications keep a block apart, as early as the first account was late (2 ms: the
        // card's place within a block was taken from it), not as each account lags.
        {"a server that tells its place a block at a time", {2, 2, 0, 0, 0, 1e9, 0, 1e9, Rate, 7.3, Block / Frame}, Live, 295,
         {298, 308, 318, 328}, 78, false, 0, 0, 0, 0, 0, 0, 400},
        // The stream played 1 % faster from 100 ms on: its blocks end sooner.
        {"a rate step", {2, 2, 0, 0, 0, 1e9, 0, 100, Rate * 101 / 100}, Live, 95, {100, 109.9, 119.8, 129.7}, 78},
        // Switched off at 35 ms, 5 ms into a block, and on again: the card starts at that block's
        // start, so the notifications keep the place against the capture that the first start
        // gave them (and the delay with them), the block after the one told at.
        {"a switch-on", {52, 52}, Live, 45, {60, 70, 80, 90}, 78, true},
        // The server stops for 10 s, and 30 s; the stream is started afresh 3.7 ms after its end,
        // by capture that ended before the stall and was handed over only now: the card starts
        // at the last block end of the capture's, the notifications where the first start had them.
        {"a fresh start after a 10 s stall", {10102, 10102}, Live, 10095, {10110, 10120, 10130, 10140}, 78, false, 0, 0, 0, 0, 0, 10000},
        {"a fresh start after a 30 s stall", {30102, 30102}, Live, 30095, {30110, 30120, 30130, 30140}, 78, false, 0, 0, 0, 0, 0, 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench(c.first, c.busyFrom, c.busyTo);
        if (c.switchOn) {
            bench.Play(0, {2, 2}, 35);
            bench.Play(50, c.server, 300);
        } else if (c.stalledMs > 0) {
            const double end = 100 + c.stalledMs;
            bench.Play(0, {2, 2, 100, 1e12}, end + 3.7);
            const double told = Ms(PlaybackClock::CardStart(At(90), std::chrono::milliseconds(10), At(end + 3.7)));
            bench.Play(told, c.server, end + 250);
        } else {
            bench.Play(0, c.server, c.until);
        }
        std::vector<double> got;
        for (const Note& n : bench.Notes()) {
            if (n.ms >= c.from && got.size() < c.notes.size()) got.push_back(n.ms);
        }
        ASSERT_EQ(got.size(), c.notes.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.notes[i], 0.05) << "notification " << i;
        // The first sound at its place: the silence before it, less what it was passed over by.
        EXPECT_NEAR(bench.Hand().leadMs - bench.Hand().firstShortMs, c.leadMs, 0.05);
        EXPECT_EQ(bench.Hand().firstShortMs > 0, c.startWaits > 0);
        EXPECT_NEAR(bench.Hand().holdMs, c.holdMs, 0.05);
        EXPECT_TRUE(bench.Hand().inTurn);
        EXPECT_EQ(bench.Waits(), c.waits);
        EXPECT_EQ(bench.StartWaits(), c.startWaits);
        EXPECT_EQ(bench.Overwrites(), 0);
    }
}

// The server's account is asked for often until the stream plays, and while the server tells
// its place in steps (each point of a step to be seen); a server that tells it to the frame, or
// within a few milliseconds, is asked seldom, carried on in between.
TEST(PlaybackClock, AsksOftenUntilTheStreamPlaysAndWhileTheServerSteps) {
    const Server stepped{2, 2, 0, 0, 0, 1e9, 0, 1e9, Rate, 7.3, Block / Frame};
    const Server jittery{2, 2, 0, 0, 0, 1e9, 0, 1e9, Rate, 7.3, 48};  // a millisecond at a time
    struct Case {
        const char* name;
        Server server;
        double askedAt;  // ms; the stream played until 400 ms
        bool often;
    };
    for (const Case& c : {Case{"a server that tells its place to the frame", {2, 2}, 400, false},
                          Case{"a sink that has not yet played", {2, 1e9}, 400, true},
                          Case{"a server that tells its place a millisecond at a time", jittery, 400, false},
                          Case{"a server that tells its place a block at a time", stepped, 400, true},
                          Case{"ten seconds after its last step", stepped, 10500, false}}) {
        SCOPED_TRACE(c.name);
        Bench bench(BlockSource::Live, 0, 0);
        bench.Play(0, c.server, 400);
        EXPECT_EQ(bench.AskOften(c.askedAt), c.often);
    }
}

// The card starts as the captured block that told it ended, or as many blocks on as have passed
// since that one ended; at once without one.
TEST(PlaybackClock, ACardStartsOnTheCapturesBlockEnds) {
    using std::chrono::milliseconds;
    struct Case {
        const char* name;
        std::optional<double> captured;  // ms
        double now;
        double starts;
    };
    for (const Case& c : {Case{"told 3 ms after the block's end", 100, 103, 100},
                          Case{"handed over 10 s late", 100, 10103.7, 10100},
                          Case{"handed over 30 s and a half block late", 100, 30105, 30100},
                          Case{"no capture yet", std::nullopt, 7, 7}, Case{"a block end not yet reached", 110, 103, 103}}) {
        SCOPED_TRACE(c.name);
        const std::optional<Time> captured = c.captured ? std::optional(At(*c.captured)) : std::nullopt;
        EXPECT_NEAR(Ms(PlaybackClock::CardStart(captured, milliseconds(10), At(c.now))), c.starts, 1e-6);
    }
}

}  // namespace
