#pragma once
// A parallel port that records every byte written with the wait that follows it, as the clock in
// use measures it: install a FakeClock that moves one tick at each reading, so that busy waits
// end at once and the waits come out in whole microseconds.

#include "platform/ParallelPort.h"

#include <vector>

class FakeParallelPort final : public ParallelPort {
public:
    struct Written {
        int32_t address;
        uint8_t value;
        int64_t waitMicroseconds;  // until the next write (the last: until now), whole microseconds
        bool operator==(const Written&) const = default;
    };

    void Write(int32_t address, uint8_t value) override;
    void Close() override { ++closed; }

    std::vector<Written> Writes() const;
    // The bytes alone, in order.
    std::vector<uint8_t> Values() const;
    void Clear() { entries_.clear(); }

    int closed = 0;

private:
    struct Entry {
        int32_t address;
        uint8_t value;
        int64_t at;
    };
    std::vector<Entry> entries_;
};
