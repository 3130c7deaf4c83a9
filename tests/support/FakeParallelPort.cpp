#include "support/FakeParallelPort.h"

#include "platform/Clock.h"

void FakeParallelPort::Write(int32_t address, uint8_t value) {
    entries_.push_back({address, value, CurrentClock().NowTicks()});
}

std::vector<FakeParallelPort::Written> FakeParallelPort::Writes() const {
    // The readings of a wait and of the write move a fake clock a few ticks beyond the wait:
    // whole microseconds drop them.
    constexpr int64_t ticksPerMicrosecond = Clock::TicksPerSecond / 1'000'000;
    const int64_t now = CurrentClock().NowTicks();
    std::vector<Written> writes;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const int64_t end = i + 1 < entries_.size() ? entries_[i + 1].at : now;
        writes.push_back({entries_[i].address, entries_[i].value, (end - entries_[i].at) / ticksPerMicrosecond});
    }
    return writes;
}

std::vector<uint8_t> FakeParallelPort::Values() const {
    std::vector<uint8_t> values;
    for (const Entry& entry : entries_) values.push_back(entry.value);
    return values;
}
