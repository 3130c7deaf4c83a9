#include "platform/CaptureClock.h"

#include <algorithm>
#include <utility>

void CaptureClock::Reset(int32_t rate) {
    rate_ = rate;
    starts_.clear();
    jumped_.clear();
    rushing_ = false;
    rushFrom_.reset();
}

void CaptureClock::Lost() {
    Reset(rate_);
    rushing_ = true;
}

void CaptureClock::Arrived(int64_t frames, Time now) {
    const Time first = now - std::chrono::duration_cast<Time::duration>(
                                 std::chrono::duration<double>(double(frames) / double(rate_)));
    const auto add = [&](std::deque<Start>& starts) {
        while (!starts.empty() && starts.back().first >= first) starts.pop_back();
        starts.push_back({now, first});
    };
    if (starts_.empty() || first - starts_.front().first < Jump) {
        jumped_.clear();
        add(starts_);
    } else {
        if (jumped_.empty()) jumpedSince_ = now;
        add(jumped_);
        if (now - jumpedSince_ < Confirmed) return;
        starts_ = std::exchange(jumped_, {});
        rushing_ = true;
        rushFrom_.reset();
    }
    while (starts_.front().arrived < now - Window) starts_.pop_front();
    // Each start is the least since its arrival: the first since a moment is the least of those.
    // Frames left out make the firsts climb; a backlog handed over in a rush lowers them, and a
    // server that hands everything over later from some moment on steps them once.
    const auto since = [&](Time from) {
        return std::find_if(starts_.begin(), starts_.end(), [&](const Start& start) { return start.arrived >= from; });
    };
    const auto recent = since(now - Recent);
    const auto newer = since(now - Recent / 2);
    if (recent != starts_.begin() && newer != starts_.end() && newer->first - recent->first > Climb &&
        recent->first - starts_.front().first > Settle) {
        starts_.erase(starts_.begin(), newer);
    }
    // A rush lowers the least all along; over RushOver, steady arrivals lower it by their
    // jitter at most, however unevenly the server cuts its pieces.
    if (!rushing_) return;
    const Start least{now, starts_.front().first};
    if (!rushFrom_) {
        rushFrom_ = least;
    } else if (now - rushFrom_->arrived >= RushOver) {
        rushing_ = rushFrom_->first - least.first >= Rush;
        rushFrom_ = least;
    }
}

CaptureClock::Time CaptureClock::FrameTime(int64_t frame) const {
    const Time first = starts_.empty() ? std::chrono::steady_clock::now() : starts_.front().first;
    return first + std::chrono::duration_cast<Time::duration>(std::chrono::duration<double>(double(frame) / double(rate_)));
}
