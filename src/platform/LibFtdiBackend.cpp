/*
 * Drives USB adapters through libftdi behind integer handles. A successful open moves its libftdi
 * context into a map under a new handle; the other calls look the device up there and turn
 * libftdi's negative results into the interface's status codes. To count the bytes waiting, a
 * queue-status call really reads them and keeps them in pending, which Read empties before it asks
 * the adapter again.
 */
#include "platform/FtdiBackend.h"

#include <QStringList>
#include <algorithm>
#include <ftdi.h>
#include <map>
#include <vector>

// Takes two hexadecimal numbers around a single colon: "1a2b:3c4d" gives vendor 0x1a2b and product
// 0x3c4d. The range is tested on the wider uint, since the cast to 16 bits would turn 10000 into
// 0. An empty half fails the conversion, so ":3c4d" gives nothing.
std::optional<UsbIds> ParseUsbIds(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 2) return std::nullopt;
    bool vendorOk = false, productOk = false;
    const uint vendor = parts[0].trimmed().toUInt(&vendorOk, 16);
    const uint product = parts[1].trimmed().toUInt(&productOk, 16);
    if (!vendorOk || !productOk || vendor > 0xFFFF || product > 0xFFFF) return std::nullopt;
    return UsbIds{uint16_t(vendor), uint16_t(product)};
}

namespace {

// The most a queue-status call reads ahead, and the most the layer holds unread.
constexpr int ReadAhead = 4096;
constexpr size_t MaxPending = 65536;
// A read answers with what the adapter has: it sends a status packet at least every 16 ms.
constexpr int ReadTimeoutMs = 100;

using Context = std::unique_ptr<ftdi_context, decltype(&ftdi_free)>;

struct Device {
    Context context;
    std::vector<uint8_t> pending;  // read by a queue-status call, not yet handed out
};

class LibFtdi final : public FtdiBackend {
public:
    int32_t OpenByDescription(const QString& description, UsbIds ids, int32_t& handle) override {
        handle = 0;
        Context context(ftdi_new(), &ftdi_free);
        if (!context) return FtdiDeviceNotFound;  // no USB here
        // Has to be set before the open: libftdi then detaches the kernel's serial driver from the
        // adapter and puts it back on close.
        context->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
        context->usb_read_timeout = ReadTimeoutMs;
        ftdi_device_list* list = nullptr;
        if (ftdi_usb_find_all(context.get(), &list, ids.vendor, ids.product) < 0) return FtdiIoError;
        const QByteArray wanted = description.toLatin1();
        int32_t status = FtdiDeviceNotFound;
        for (ftdi_device_list* entry = list; entry != nullptr; entry = entry->next) {
            char product[128] = {};
            if (ftdi_usb_get_strings(context.get(), entry->dev, nullptr, 0, product, sizeof product, nullptr, 0) < 0) {
                status = FtdiDeviceNotOpened;  // one we may not read: say so rather than "not found"
                continue;
            }
            // The whole description must match, letter case included; the first device that does
            // ends the search, even when its open fails.
            if (wanted != product) continue;
            status = ftdi_usb_open_dev(context.get(), entry->dev) < 0 ? FtdiDeviceNotOpened : FtdiOk;
            break;
        }
        ftdi_list_free(&list);
        if (status != FtdiOk) return status;
        handle = nextHandle_++;
        devices_.emplace(handle, Device{std::move(context), {}});
        return FtdiOk;
    }

    int32_t Close(int32_t handle) override {
        const auto found = devices_.find(handle);
        if (found == devices_.end()) return FtdiInvalidHandle;
        const int result = ftdi_usb_close(found->second.context.get());
        // The entry goes even when the close failed, which frees the context and makes the handle
        // invalid from here on.
        devices_.erase(found);
        return result < 0 ? FtdiIoError : FtdiOk;
    }

    int32_t SetBitMode(int32_t handle, uint8_t mask, uint8_t mode) override {
        Device* device = Find(handle);
        if (device == nullptr) return FtdiInvalidHandle;
        return ftdi_set_bitmode(device->context.get(), mask, mode) < 0 ? FtdiIoError : FtdiOk;
    }

    int32_t GetBitMode(int32_t handle, uint8_t& pins) override {
        Device* device = Find(handle);
        if (device == nullptr) return FtdiInvalidHandle;
        return ftdi_read_pins(device->context.get(), &pins) < 0 ? FtdiIoError : FtdiOk;
    }

    int32_t SetBaudRate(int32_t handle, int32_t baudRate) override {
        Device* device = Find(handle);
        if (device == nullptr) return FtdiInvalidHandle;
        const int result = ftdi_set_baudrate(device->context.get(), baudRate);
        // libftdi answers -1 for a rate it cannot produce and other negative numbers for USB
        // trouble.
        if (result == -1) return FtdiInvalidBaudRate;
        return result < 0 ? FtdiIoError : FtdiOk;
    }

    int32_t Write(int32_t handle, const uint8_t* data, int32_t count, int32_t& written) override {
        written = 0;
        Device* device = Find(handle);
        if (device == nullptr) return FtdiInvalidHandle;
        if (count <= 0) return FtdiOk;
        const int result = ftdi_write_data(device->context.get(), data, count);
        // A short write reports its count along with the failure: 40 of 64 bytes gives written 40
        // and FtdiFailedToWrite.
        written = std::max(result, 0);
        return result == count ? FtdiOk : FtdiFailedToWrite;
    }

    int32_t GetQueueStatus(int32_t handle, int32_t& count) override {
        count = 0;
        Device* device = Find(handle);
        if (device == nullptr) return FtdiInvalidHandle;
        // The limit is tested before the read, so 65535 held bytes can still grow to 69631; from
        // 65536 on the count is given without touching the adapter.
        if (device->pending.size() < MaxPending) {
            uint8_t chunk[ReadAhead];
            const int result = ftdi_read_data(device->context.get(), chunk, ReadAhead);
            if (result < 0) return FtdiIoError;
            device->pending.insert(device->pending.end(), chunk, chunk + result);
        }
        count = int32_t(device->pending.size());
        return FtdiOk;
    }

    int32_t Read(int32_t handle, uint8_t* data, int32_t count, int32_t& read) override {
        read = 0;
        Device* device = Find(handle);
        if (device == nullptr) return FtdiInvalidHandle;
        if (count <= 0) return FtdiOk;
        std::vector<uint8_t>& pending = device->pending;
        // Held bytes go first because they came earlier: with 10 held and 16 wanted, 10 are copied
        // and the adapter is asked for at most 6. When that read fails, read stays 10, as those
        // bytes have already left pending.
        const int32_t held = std::min(count, int32_t(pending.size()));
        std::copy_n(pending.begin(), held, data);
        pending.erase(pending.begin(), pending.begin() + held);
        read = held;
        if (read == count) return FtdiOk;
        const int result = ftdi_read_data(device->context.get(), data + read, count - read);
        if (result < 0) return FtdiIoError;
        read += result;
        return FtdiOk;
    }

private:
    Device* Find(int32_t handle) {
        const auto found = devices_.find(handle);
        return found == devices_.end() ? nullptr : &found->second;
    }

    std::map<int32_t, Device> devices_;
    // Starts at 1 because a failed open leaves 0 in handle.
    int32_t nextHandle_ = 1;
};

}  // namespace

std::shared_ptr<FtdiBackend> LibFtdiBackend() {
    static const std::shared_ptr<FtdiBackend> backend = std::make_shared<LibFtdi>();
    return backend;
}
