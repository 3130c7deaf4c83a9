#pragma once
// When a capture stream's frames were captured, from when they arrived. A sound server hands
// capture over in pieces at times of its own, so that a frame arrives some time after it was
// captured, and that time slides and jumps as the pieces do; what the server says of its latency
// slides between its reports. The frames themselves step evenly: frame k was captured k frames
// after the first. So the first frame's time is the earliest any arrival allows (each arrival's
// time less the frames before it), the least over the last half minute: a capture clock slower
// than the system's raises it a little at a time, a faster one lowers it at once. Where frames
// arrive half a second or more later than that allows, and those that arrive for the next 30 ms
// as well, they were captured later: the frames between were never captured (a stall the server
// did not catch up on, a suspend), and the count starts afresh from them. A server that is late
// with its pieces (PipeWire hands them over up to a second late at times) hands the rest of its
// backlog at once, which the least allows again. One that goes on after a stop hands its backlog
// over in a rush, faster than it was captured, each arrival lowering the least: its frames are
// timed once the rush is over. A server that leaves frames out without a word (PipeWire, its
// capture starved) has each arrival after them allow a later first frame than the one before:
// where over the last two seconds they climb (the last second's least 3 ms above theirs), and
// stand 10 ms above the least, the least is the last second's. Kept for the half minute, it would
// time the frames since too early by all those left out meanwhile, and a ring would take its
// blocks for held too long. A step up, once, stays a step for the half minute: a server that hands
// everything over that much later from some moment on does that too, and its frames were captured
// when the least says.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

class CaptureClock {
public:
    using Time = std::chrono::steady_clock::time_point;

    explicit CaptureClock(int32_t rate = 48000) : rate_(rate) {}

    // A new stream: nothing arrived yet.
    void Reset(int32_t rate);
    // Frames were let go on the way (the server's buffer overflowed): the count no longer tells
    // the time, which is found afresh once the rest of the backlog has been handed over.
    void Lost();
    // By `now`, frames 0 to `frames` - 1 had arrived.
    void Arrived(int64_t frames, Time now);
    // When frame `frame` began (so `frame` = the count of frames is when the last one ended);
    // counted from now where nothing has arrived yet.
    Time FrameTime(int64_t frame) const;
    // Frames have arrived a jump late, and it is not yet known whether the server was late with
    // them or the frames before them were never captured: the time of those is not yet known.
    // So is the time of frames handed over in a rush after a loss or a jump (a server that goes on
    // after a stop hands its backlog over faster than it was captured): until the arrivals no
    // longer lower the least, those before were captured earlier than they seem.
    bool Unsure() const { return !jumped_.empty() || rushing_; }

private:
    static constexpr std::chrono::seconds Window{30};
    static constexpr std::chrono::milliseconds Jump{500};
    static constexpr std::chrono::milliseconds Confirmed{30};
    // A rush: arrivals over RushOver lowering the least by Rush or more.
    static constexpr std::chrono::milliseconds Rush{2};
    static constexpr std::chrono::milliseconds RushOver{100};
    // Frames left out: over Recent, the least of its later half above the least by Climb, and
    // that above the least of the window by Settle.
    static constexpr std::chrono::seconds Recent{2};
    static constexpr std::chrono::milliseconds Climb{3};
    static constexpr std::chrono::milliseconds Settle{10};

    struct Start {
        Time arrived;
        Time first;  // the first frame's time this arrival allows
    };
    int32_t rate_;
    std::deque<Start> starts_;  // ascending first times, each the least since its arrival
    std::deque<Start> jumped_;  // the same of the arrivals a jump later, since the first of them
    Time jumpedSince_;
    bool rushing_ = false;
    std::optional<Start> rushFrom_;  // the least as the rush was last looked at
};
