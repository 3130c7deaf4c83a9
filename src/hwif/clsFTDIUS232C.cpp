/*
 * Sets up the adapter's three output pins and reads its encoder inputs through the separate handle
 * of modD2XX.
 */
#include "hwif/clsFTDIUS232C.h"

#include "hwif/modD2XX.h"

namespace {
const char* const Description = "US232C";
}

clsFTDIUS232C::clsFTDIUS232C() : clsFTDIUS232C(LibFtdiBackend()) {}

clsFTDIUS232C::clsFTDIUS232C(std::shared_ptr<FtdiBackend> backend)
    : FTDIBitBangIF(QStringLiteral("clsFTDIUS232C"), {Description, 0x15, 2, 0, 4}, std::move(backend)) {}

int32_t clsFTDIUS232C::GetEncoderBits() {
    uint8_t pins = 0;
    int32_t status = modD2XX::OpenByDescription(*backend_, QString::fromLatin1(Description), driver_.DeviceIds);
    if (status == 0) status = modD2XX::GetPins(*backend_, pins);
    // Runs after a failed open or read too, so the shared handle is 0 again before the result is
    // returned.
    modD2XX::CloseDevice(*backend_);
    return status == 0 ? pins : 0;
}

int32_t clsFTDIUS232C::ClosePort() {
    modD2XX::CloseDevice(*backend_);
    return FTDIBitBangIF::ClosePort();
}
