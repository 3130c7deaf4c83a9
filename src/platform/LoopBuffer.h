#pragma once
// A looping byte buffer with notification positions, as a sound device's capture or playback
// buffer: data streams in or out at a running position that wraps at the end, and every
// notification position the stream passes yields its event identifier, in order.

#include "platform/SoundNotification.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

class LoopBuffer {
public:
    // A silent buffer of `size` bytes, position 0, no notifications.
    void Reset(int32_t size);
    void SetNotifications(std::vector<SoundNotification> table);

    int32_t Size() const { return int32_t(bytes_.size()); }
    int32_t Position() const { return position_; }

    // Streams bytes in (capture) or out (playback) at the running position; `passed` receives
    // each notification whose position the stream went over.
    template <typename Passed>
    void StreamIn(const char* data, size_t count, Passed&& passed) {
        Stream(count, passed, [&](size_t at, size_t n, size_t done) { CopyIn(at, data + done, n); });
    }
    template <typename Passed>
    void StreamOut(char* data, size_t count, Passed&& passed) {
        Stream(count, passed, [&](size_t at, size_t n, size_t done) { CopyOut(at, data + done, n); });
    }
    // Moves the running position on as streaming out would, without the bytes.
    template <typename Passed>
    void Skip(size_t count, Passed&& passed) {
        Stream(count, passed, [](size_t, size_t, size_t) {});
    }

    // Random access from a byte offset on, wrapping at the end.
    void CopyIn(size_t start, const char* data, size_t count);
    void CopyOut(size_t start, char* data, size_t count) const;

private:
    template <typename Passed, typename Move>
    void Stream(size_t count, Passed& passed, Move move) {
        if (bytes_.empty()) return;
        size_t done = 0;
        while (done < count) {
            const size_t from = size_t(position_);
            const size_t n = std::min(count - done, bytes_.size() - from);
            move(from, n, done);
            for (const SoundNotification& note : table_) {
                if (size_t(note.position) >= from && size_t(note.position) < from + n) passed(note);
            }
            position_ = int32_t((from + n) % bytes_.size());
            done += n;
        }
    }

    std::vector<char> bytes_;
    std::vector<SoundNotification> table_;  // ascending positions
    int32_t position_ = 0;
};

// A notification passed, and when the card passed it; for a capture one, the number of its block
// as kept when it passed (-1 where none was).
struct PassedNote {
    SoundNotification note;
    std::chrono::steady_clock::time_point at;
    int64_t kept = -1;
};

// Times the notifications from `first` on, which `buffer` passed on its way to where it is, a
// place the card reached at `reached` (frames of `frameBytes`, `rate` frames a second): each one
// back from there by the bytes streamed after it.
void TimePassed(std::vector<PassedNote>& passed, size_t first, const LoopBuffer& buffer,
                std::chrono::steady_clock::time_point reached, int32_t frameBytes, int32_t rate);
