/*
 * Stamps each byte with the current clock's ticks and leaves the waits to be worked out when asked
 * for.
 */
#include "support/FakeParallelPort.h"

#include "platform/Clock.h"
#include "support/FakeClock.h"

void FakeParallelPort::Write(int32_t address, uint8_t value) {
    entries_.push_back({address, value, CurrentClock().NowTicks()});
}

std::vector<FakeParallelPort::Written> FakeParallelPort::Writes() const {
    std::vector<int64_t> moments;
    for (const Entry& entry : entries_) moments.push_back(entry.at);
    // The last wait runs up to this moment, and the calculation itself reads the clock, so asking
    // again later can give a longer last wait.
    const std::vector<int64_t> waits = WaitsAfter(moments);
    std::vector<Written> writes;
    for (size_t i = 0; i < entries_.size(); ++i) writes.push_back({entries_[i].address, entries_[i].value, waits[i]});
    return writes;
}

std::vector<uint8_t> FakeParallelPort::Values() const {
    std::vector<uint8_t> values;
    for (const Entry& entry : entries_) values.push_back(entry.value);
    return values;
}
