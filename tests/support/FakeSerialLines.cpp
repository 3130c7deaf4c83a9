/*
 * Stands in for the serial ports while the object lives. Open gives a handle that the other calls
 * look up, answering EBADF once it is closed. Line changes are stored with clock ticks, and
 * Changes turns those into waits.
 */
#include "support/FakeSerialLines.h"

#include "platform/Clock.h"
#include "support/FakeClock.h"

#include <cerrno>

FakeSerialLines::FakeSerialLines() : previous_(SetSerialLines(this)) {}

FakeSerialLines::~FakeSerialLines() { SetSerialLines(previous_); }

int32_t FakeSerialLines::Open(const std::string& device, int& error) {
    // A refused open returns 0, is not listed in opened and uses up no handle.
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
    // Recorded before the handle is checked, so a change on a closed port shows up in Changes as
    // well.
    records_.push_back({handle, line, on, CurrentClock().NowTicks()});
    return open.contains(handle) ? 0 : EBADF;
}

int FakeSerialLines::ModemStatus(int32_t handle, int32_t& status) {
    ++statusReads;
    if (!open.contains(handle)) return EBADF;
    // A scripted error leaves the status queue as it was, though the reading is counted.
    if (statusError != 0) return statusError;
    status = modemStatus.front();
    // The last entry stays: a script of 1, 2 answers 1, 2, 2 and so on. The queue must hold at
    // least one entry, since front() is called unconditionally.
    if (modemStatus.size() > 1) modemStatus.pop_front();
    return 0;
}

int FakeSerialLines::DiscardInput(int32_t handle) {
    if (!open.contains(handle)) return EBADF;
    received = 0;
    return 0;
}

std::vector<FakeSerialLines::Change> FakeSerialLines::Changes() const {
    std::vector<int64_t> moments;
    for (const Record& record : records_) moments.push_back(record.at);
    const std::vector<int64_t> waits = WaitsAfter(moments);
    std::vector<Change> changes;
    for (size_t i = 0; i < records_.size(); ++i) {
        changes.push_back({records_[i].handle, records_[i].line, records_[i].on, waits[i]});
    }
    return changes;
}
