#pragma once
// FTDI adapters that record every call. Adapters are plugged in by product description; one
// that is open cannot be opened again (as libftdi cannot claim it twice). An operation named in
// `failing` answers that status instead.

#include "platform/FtdiBackend.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

class FakeFtdi final : public FtdiBackend {
public:
    int32_t OpenByDescription(const QString& description, UsbIds ids, int32_t& handle) override;
    int32_t Close(int32_t handle) override;
    int32_t SetBitMode(int32_t handle, uint8_t mask, uint8_t mode) override;
    int32_t GetBitMode(int32_t handle, uint8_t& pins) override;
    int32_t SetBaudRate(int32_t handle, int32_t baudRate) override;
    int32_t Write(int32_t handle, const uint8_t* data, int32_t count, int32_t& written) override;
    int32_t GetQueueStatus(int32_t handle, int32_t& count) override;
    int32_t Read(int32_t handle, uint8_t* data, int32_t count, int32_t& read) override;

    std::vector<std::string> attached;
    std::map<std::string, int32_t> failing;  // "Open", "Close", "SetBitMode", "SetBaudRate", "Write", ...
    uint8_t pins = 0;
    std::deque<uint8_t> input;  // bytes the adapter has sent

    // "Open US232C 0:0", "SetBitMode 1 0x15 1", "SetBaudRate 1 38400", "Write 1 123", "Read 1 3", "Close 1", ...
    std::vector<std::string> calls;
    std::vector<std::vector<uint8_t>> writes;
    UsbIds lastIds;

private:
    int32_t Status(const char* operation, int32_t handle) const;

    std::map<int32_t, std::string> open_;
    int32_t nextHandle_ = 1;
};
