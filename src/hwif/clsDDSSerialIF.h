#pragma once
// The serial port's modem-control lines as a DDS interface.

#include "app/modTiming.h"
#include "hwif/DDSInterfaceCommon.h"

class clsDDSSerialIF : public DDSInterfaceCommon {
public:
    clsDDSSerialIF() : DDSInterfaceCommon(QStringLiteral("clsDDSSerialIF"), SerialBitTime) {
        modTiming::InitTiming();
    }
    int32_t PortNo() const override { return portNo_; }
    void PortNo(int32_t value) override { portNo_ = value; }
    QObject* MSCommCtl() const override { return msCommCtl_; }
    void MSCommCtl(QObject* control) override { msCommCtl_ = control; }

private:
    int32_t portNo_ = 1;
    QObject* msCommCtl_ = nullptr;
};
