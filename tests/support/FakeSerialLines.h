#pragma once
// Serial lines that record every call: the opens and closes, and each line change with the wait
// that follows it, as the clock in use measures it (install a FakeClock that moves one tick at
// each reading, so that busy waits end). Every device opens unless openErrors names it; the
// modem status readings come from a script. Installed for the life of the object.

#include "platform/SerialLines.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

class FakeSerialLines final : public SerialLines {
public:
    struct Change {
        int32_t handle;
        SerialLine line;
        bool on;
        int64_t waitMicroseconds;  // until the next change (the last: until now), whole microseconds
    };

    FakeSerialLines();
    ~FakeSerialLines() override;

    int32_t Open(const std::string& device, int& error) override;
    int Close(int32_t handle) override;
    int SetLine(int32_t handle, SerialLine line, bool on) override;
    int ModemStatus(int32_t handle, int32_t& status) override;
    int DiscardInput(int32_t handle) override;
    bool IsConsole(const std::string& device) const override { return consoles.contains(device); }

    std::vector<Change> Changes() const;
    void ClearChanges() { records_.clear(); }

    std::map<std::string, int> openErrors;  // device -> the error its open fails with
    std::vector<std::string> opened;         // every device opened, in order
    std::map<int32_t, std::string> open;     // handle -> device, while open
    // The modem status of each reading in turn; the last one stays.
    std::deque<int32_t> modemStatus{0};
    int statusError = 0;  // the error of every reading, when set
    int statusReads = 0;
    int32_t received = 0;  // bytes waiting to be read, on every port
    std::set<std::string> consoles;  // the devices that count as the kernel's console

private:
    struct Record {
        int32_t handle;
        SerialLine line;
        bool on;
        int64_t at;  // clock ticks
    };
    std::vector<Record> records_;
    int32_t nextHandle_ = 3;
    SerialLines* previous_;
};
