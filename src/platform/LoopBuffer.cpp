#include "platform/LoopBuffer.h"

#include <algorithm>
#include <cstring>

void LoopBuffer::Reset(int32_t size) {
    bytes_.assign(size_t(std::max(size, 0)), 0);
    table_.clear();
    position_ = 0;
}

void LoopBuffer::SetNotifications(std::vector<SoundNotification> table) {
    std::sort(table.begin(), table.end(),
              [](const SoundNotification& a, const SoundNotification& b) { return a.position < b.position; });
    table_ = std::move(table);
}

void LoopBuffer::CopyIn(size_t start, const char* data, size_t count) {
    if (bytes_.empty()) return;
    for (size_t done = 0; done < count;) {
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
