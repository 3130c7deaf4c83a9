#pragma once
// FTDI USB adapters as the vendor's D2XX library presents them: devices opened by their USB
// product description, a 32-bit handle per open device (0 is none), and every call answering a
// D2XX status (0 success). The real layer runs on libftdi1; tests use a recording fake.
//
// libftdi's own results map onto the D2XX statuses as follows: no adapter with that description
// (or no USB at all) 2, an adapter that cannot be opened or claimed (no access, or held by another
// handle) 3, a failed USB control or read transfer 4, a baud rate the chip cannot make 7, a write
// that fails or falls short 10, a handle that is not open 1.

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

enum FtdiStatus : int32_t {
    FtdiOk = 0,
    FtdiInvalidHandle = 1,
    FtdiDeviceNotFound = 2,
    FtdiDeviceNotOpened = 3,
    FtdiIoError = 4,
    FtdiInvalidBaudRate = 7,
    FtdiFailedToWrite = 10,
};

// The USB IDs the adapters are looked for under; 0:0 means FTDI's own (vendor 0403, its chips'
// standard product IDs).
struct UsbIds {
    uint16_t vendor = 0;
    uint16_t product = 0;
    bool operator==(const UsbIds&) const = default;
};

// "vid:pid" in hexadecimal ("0403:6001"); nothing when the text is not that.
std::optional<UsbIds> ParseUsbIds(const QString& text);

class FtdiBackend {
public:
    virtual ~FtdiBackend() = default;

    // Opens the first adapter under `ids` whose product description is `description`, in
    // asynchronous use; `handle` receives it (0 on failure). libftdi detaches the kernel's serial
    // driver from the adapter while it is open.
    virtual int32_t OpenByDescription(const QString& description, UsbIds ids, int32_t& handle) = 0;
    virtual int32_t Close(int32_t handle) = 0;
    // mask: a 1 for each output pin; mode 1 is asynchronous bit-bang.
    virtual int32_t SetBitMode(int32_t handle, uint8_t mask, uint8_t mode) = 0;
    // The pins' levels now.
    virtual int32_t GetBitMode(int32_t handle, uint8_t& pins) = 0;
    virtual int32_t SetBaudRate(int32_t handle, int32_t baudRate) = 0;
    // count bytes of data in one write; `written` receives how many left.
    virtual int32_t Write(int32_t handle, const uint8_t* data, int32_t count, int32_t& written) = 0;
    // Bytes waiting to be read.
    virtual int32_t GetQueueStatus(int32_t handle, int32_t& count) = 0;
    // Up to `count` of the waiting bytes into data; `read` receives how many. Never waits for
    // more than the adapter has sent.
    virtual int32_t Read(int32_t handle, uint8_t* data, int32_t count, int32_t& read) = 0;
};

// The libftdi1 layer, one for the whole program, so that handles are unique across its users.
std::shared_ptr<FtdiBackend> LibFtdiBackend();
