#pragma once
// One further adapter handle for the whole program, for a one-shot read of an adapter's pins
// while no handler holds it. Nothing here traces.

#include "platform/FtdiBackend.h"

#include <QString>
#include <cstdint>

namespace modD2XX {

// 0 except between OpenByDescription and CloseDevice.
int32_t FTHandle();
int32_t OpenByDescription(FtdiBackend& backend, const QString& description, UsbIds ids);
// The handle is 0 afterwards, whatever the status.
int32_t CloseDevice(FtdiBackend& backend);
int32_t GetPins(FtdiBackend& backend, uint8_t& pins);

}  // namespace modD2XX
