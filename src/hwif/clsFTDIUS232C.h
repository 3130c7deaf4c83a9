#pragma once
// The FTDI US232C adapter (bit-bang mode) as a DDS interface.

#include "app/modTiming.h"
#include "hwif/DDSInterfaceCommon.h"

class clsFTDIUS232C : public DDSInterfaceCommon, public BitLineSettings {
public:
    clsFTDIUS232C()
        : DDSInterfaceCommon(QStringLiteral("clsFTDIUS232C"), 5e-6), BitLineSettings(2, 0, 4) {
        modTiming::InitTiming();
    }
};
