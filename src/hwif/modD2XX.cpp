/*
 * Keeps one program-wide handle, which an open fills, a pin read uses and a close clears.
 */
#include "hwif/modD2XX.h"

namespace modD2XX {

namespace {
int32_t handle = 0;
}

int32_t FTHandle() { return handle; }

int32_t OpenByDescription(FtdiBackend& backend, const QString& description, UsbIds ids) {
    // Cleared first, so the number of an earlier handle is not carried into this open.
    handle = 0;
    return backend.OpenByDescription(description, ids, handle);
}

int32_t CloseDevice(FtdiBackend& backend) {
    const int32_t status = backend.Close(handle);
    handle = 0;
    return status;
}

int32_t GetPins(FtdiBackend& backend, uint8_t& pins) {
    pins = 0;
    return backend.GetBitMode(handle, pins);
}

}  // namespace modD2XX
