#pragma once
// The parallel port's data register as a DDS interface.

#include "app/modTiming.h"
#include "hwif/DDSInterfaceCommon.h"

class clsDDSParallelIF : public DDSInterfaceCommon, public BitLineSettings {
public:
    clsDDSParallelIF()
        : DDSInterfaceCommon(QStringLiteral("clsDDSParallelIF"), 5e-6), BitLineSettings(0, 1, 2) {
        modTiming::InitTiming();
    }
    int32_t RESETBitNo() const { return resetBitNo_; }
    void RESETBitNo(int32_t value) { resetBitNo_ = value; }

private:
    int32_t resetBitNo_ = 4;
};
