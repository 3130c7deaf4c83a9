#pragma once
// The NTI DRB30/DRB32 USB adapter (FTDI, bit-bang mode) as a DDS interface.

#include "app/modTiming.h"
#include "hwif/DDSInterfaceCommon.h"

class clsFTDIDRB30 : public DDSInterfaceCommon, public BitLineSettings {
public:
    clsFTDIDRB30()
        : DDSInterfaceCommon(QStringLiteral("clsFTDIDRB30"), 5e-6), BitLineSettings(1, 2, 0) {
        modTiming::InitTiming();
    }
};
