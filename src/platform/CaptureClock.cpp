#include "platform/CaptureClock.h"

void CaptureClock::Reset(int32_t rate) {
    rate_ = rate;
    starts_.clear();
}

void CaptureClock::Arrived(int64_t frames, Time now) {
    const Time first = now - std::chrono::duration_cast<Time::duration>(
                                 std::chrono::duration<double>(double(frames) / double(rate_)));
    if (!starts_.empty() && first - starts_.front().first >= Jump) starts_.clear();
    while (!starts_.empty() && starts_.back().first >= first) starts_.pop_back();
    starts_.push_back({now, first});
    while (starts_.front().arrived < now - Window) starts_.pop_front();
}

CaptureClock::Time CaptureClock::FrameTime(int64_t frame) const {
    const Time first = starts_.empty() ? std::chrono::steady_clock::now() : starts_.front().first;
    return first + std::chrono::duration_cast<Time::duration>(std::chrono::duration<double>(double(frame) / double(rate_)));
}
