#include "support/FakeSerialLines.h"

#include <cerrno>

FakeSerialLines::FakeSerialLines() : previous_(SetSerialLines(this)) {}

FakeSerialLines::~FakeSerialLines() { SetSerialLines(previous_); }

int32_t FakeSerialLines::Open(const std::string& device, int& error) {
    if (const auto failure = openErrors.find(device); failure != openErrors.end()) {
        error = failure->second;
        return 0;
    }
    opened.push_back(device);
    open[nextHandle_] = device;
    return nextHandle_++;
}

int FakeSerialLines::Close(int32_t handle) { return open.erase(handle) == 1 ? 0 : EBADF; }

int FakeSerialLines::SetLine(int32_t handle, SerialLine line, bool on) {
    records_.push_back({handle, line, on, clock.now});
    return open.contains(handle) ? 0 : EBADF;
}

int FakeSerialLines::ModemStatus(int32_t handle, int32_t& status) {
    ++statusReads;
    if (!open.contains(handle)) return EBADF;
    if (statusError != 0) return statusError;
    status = modemStatus.front();
    if (modemStatus.size() > 1) modemStatus.pop_front();
    return 0;
}

// A busy wait reads the clock once more than the ticks it waits, so the last reading's step is
// not part of the wait.
std::vector<FakeSerialLines::Change> FakeSerialLines::Changes() const {
    std::vector<Change> changes;
    for (size_t i = 0; i < records_.size(); ++i) {
        const int64_t end = i + 1 < records_.size() ? records_[i + 1].at : clock.now;
        const int64_t waited = end > records_[i].at ? end - records_[i].at - clock.autoStep : 0;
        changes.push_back({records_[i].handle, records_[i].line, records_[i].on,
                           static_cast<double>(waited) / (Clock::TicksPerSecond / 1'000'000)});
    }
    return changes;
}
