/*
 * Plays the part of USB adapters in memory. A successful open hands out a handle kept in open_,
 * and the later operations check that handle through Status before they touch any data. A test
 * fills attached, failing, pins and input beforehand and reads calls and writes afterwards. Calls
 * are logged before their outcome is known, so refused ones appear too.
 */
#include "support/FakeFtdi.h"

#include <algorithm>
#include <cstdio>

int32_t FakeFtdi::OpenByDescription(const QString& description, UsbIds ids, int32_t& handle) {
    const std::string wanted = description.toStdString();
    char idText[16];
    std::snprintf(idText, sizeof idText, "%x:%x", ids.vendor, ids.product);
    calls.push_back("Open " + wanted + " " + idText);
    lastIds = ids;
    handle = 0;
    // A scripted failure comes before the check for an attached device, so it needs no adapter
    // plugged in. The handle is already 0 on every failing path.
    if (failing.count("Open")) return failing.at("Open");
    if (std::find(attached.begin(), attached.end(), wanted) == attached.end()) return FtdiDeviceNotFound;
    for (const auto& [_, held] : open_) {
        if (held == wanted) return FtdiDeviceNotOpened;
    }
    // Handles count up and are not reused: open, close and open again gives 1, then 2, so a stale
    // handle stays invalid.
    handle = nextHandle_++;
    open_[handle] = wanted;
    return FtdiOk;
}

int32_t FakeFtdi::Close(int32_t handle) {
    calls.push_back("Close " + std::to_string(handle));
    // The status must be taken before the erase, or every close would report an invalid handle. A
    // scripted failure still releases the adapter.
    const int32_t status = Status("Close", handle);
    open_.erase(handle);
    return status;
}

int32_t FakeFtdi::SetBitMode(int32_t handle, uint8_t mask, uint8_t mode) {
    char text[48];
    std::snprintf(text, sizeof text, "SetBitMode %d 0x%02X %d", handle, mask, mode);
    calls.push_back(text);
    return Status("SetBitMode", handle);
}

int32_t FakeFtdi::GetBitMode(int32_t handle, uint8_t& value) {
    calls.push_back("GetBitMode " + std::to_string(handle));
    const int32_t status = Status("GetBitMode", handle);
    value = status == FtdiOk ? pins : 0;
    return status;
}

int32_t FakeFtdi::SetBaudRate(int32_t handle, int32_t baudRate) {
    calls.push_back("SetBaudRate " + std::to_string(handle) + " " + std::to_string(baudRate));
    return Status("SetBaudRate", handle);
}

int32_t FakeFtdi::Write(int32_t handle, const uint8_t* data, int32_t count, int32_t& written) {
    calls.push_back("Write " + std::to_string(handle) + " " + std::to_string(count));
    const int32_t status = Status("Write", handle);
    written = status == FtdiOk ? count : 0;
    if (status == FtdiOk) writes.emplace_back(data, data + count);
    return status;
}

// Leaves no entry in calls, so the number of polls does not affect a comparison of the log.
int32_t FakeFtdi::GetQueueStatus(int32_t handle, int32_t& count) {
    const int32_t status = Status("GetQueueStatus", handle);
    count = status == FtdiOk ? int32_t(input.size()) : 0;
    return status;
}

int32_t FakeFtdi::Read(int32_t handle, uint8_t* data, int32_t count, int32_t& read) {
    calls.push_back("Read " + std::to_string(handle) + " " + std::to_string(count));
    const int32_t status = Status("Read", handle);
    read = 0;
    // A short read is still a success: asked for 5 bytes with 2 waiting, it delivers 2 and reports
    // the count in read.
    while (status == FtdiOk && read < count && !input.empty()) {
        data[read++] = input.front();
        input.pop_front();
    }
    return status;
}

int32_t FakeFtdi::Status(const char* operation, int32_t handle) const {
    // An unknown handle outranks a scripted failure.
    if (!open_.count(handle)) return FtdiInvalidHandle;
    const auto fail = failing.find(operation);
    return fail == failing.end() ? FtdiOk : fail->second;
}
