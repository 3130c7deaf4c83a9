#pragma once
// When a capture stream's frames were captured, from when they arrived. A sound server hands
// capture over in pieces at times of its own, so that a frame arrives some time after it was
// captured, and that time slides and jumps as the pieces do; what the server says of its latency
// slides between its reports. The frames themselves step evenly: frame k was captured k frames
// after the first. So the first frame's time is the earliest any arrival allows (each arrival's
// time less the frames before it), the least over the last half minute: a capture clock slower
// than the system's raises it a little at a time, a faster one lowers it at once. Where frames
// arrive half a second or more later than that allows, and those that arrive for the next 0.2 s
// as well, they were captured later: the frames between were never captured (a stall the server
// did not catch up on, a suspend), and the count starts afresh from them. A server that is late
// with its pieces (PipeWire hands them over up to a second late at times) hands the rest of its
// backlog at once, which the least allows again.

#include <chrono>
#include <cstdint>
#include <deque>

class CaptureClock {
public:
    using Time = std::chrono::steady_clock::time_point;

    explicit CaptureClock(int32_t rate = 48000) : rate_(rate) {}

    // A new stream (or frames lost on the way): nothing arrived yet.
    void Reset(int32_t rate);
    // By `now`, frames 0 to `frames` - 1 had arrived.
    void Arrived(int64_t frames, Time now);
    // When frame `frame` began (so `frame` = the count of frames is when the last one ended);
    // counted from now where nothing has arrived yet.
    Time FrameTime(int64_t frame) const;
    // Frames have arrived a jump late, and it is not yet known whether the server was late with
    // them or the frames before them were never captured: the time of those is not yet known.
    bool Unsure() const { return !jumped_.empty(); }

private:
    static constexpr std::chrono::seconds Window{30};
    static constexpr std::chrono::milliseconds Jump{500};
    static constexpr std::chrono::milliseconds Confirmed{30};

    struct Start {
        Time arrived;
        Time first;  // the first frame's time this arrival allows
    };
    int32_t rate_;
    std::deque<Start> starts_;  // ascending first times, each the least since its arrival
    std::deque<Start> jumped_;  // the same of the arrivals a jump later, since the first of them
    Time jumpedSince_;
};
