/*
 * Keeps the bytes of a ring and works out when its notifications were passed. Reset drops the
 * notification table, so SetNotifications has to follow it.
 */
#include "platform/LoopBuffer.h"

#include <algorithm>
#include <cstring>

void LoopBuffer::Reset(int32_t size) {
    bytes_.assign(size_t(std::max(size, 0)), 0);
    table_.clear();
    position_ = 0;
}

void LoopBuffer::SetNotifications(std::vector<SoundNotification> table) {
    // Streaming reports the notifications of a stretch in table order, so only a sorted table
    // gives them in the order passed.
    std::sort(table.begin(), table.end(),
              [](const SoundNotification& a, const SoundNotification& b) { return a.position < b.position; });
    table_ = std::move(table);
}

void LoopBuffer::CopyIn(size_t start, const char* data, size_t count) {
    if (bytes_.empty()) return;
    for (size_t done = 0; done < count;) {
        // With 8 bytes, start 6 and count 5, the first round copies 2 bytes at 6 and the second 3
        // at 0.
        const size_t at = (start + done) % bytes_.size();
        const size_t n = std::min(count - done, bytes_.size() - at);
        std::memcpy(bytes_.data() + at, data + done, n);
        done += n;
    }
}

void LoopBuffer::CopyOut(size_t start, char* data, size_t count) const {
    if (bytes_.empty()) return;
    for (size_t done = 0; done < count;) {
        const size_t at = (start + done) % bytes_.size();
        const size_t n = std::min(count - done, bytes_.size() - at);
        std::memcpy(data + done, bytes_.data() + at, n);
        done += n;
    }
}

void TimePassed(std::vector<PassedNote>& passed, size_t first, const LoopBuffer& buffer,
                std::chrono::steady_clock::time_point reached, int32_t frameBytes, int32_t rate) {
    const int64_t size = buffer.Size();
    int64_t to = buffer.Position();  // where the stretch counted so far begins
    int64_t after = 0;               // its bytes
    for (size_t i = passed.size(); i-- > first;) {
        const int64_t end = passed[i].note.position + 1;
        // Walks back from the newest: with size 100, position 10 and notes at 79 then 4, the note
        // at 4 has 5 bytes after it and the one at 79 has 5 + 25 = 30.
        after += ((to - end) % size + size) % size;
        if (i + 1 < passed.size() && end == to) after += size;  // a whole pass of the buffer
        passed[i].at = reached - std::chrono::microseconds(after / std::max(frameBytes, 1) * 1000000 / std::max(rate, 1));
        to = end;
    }
}
