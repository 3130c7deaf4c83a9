#pragma once
// The FTDI FT232R adapter driven as an I2C master.

#include "app/modTiming.h"
#include "hwif/DDSInterfaceCommon.h"

class clsFT232IF : public DDSInterfaceCommon {
public:
    clsFT232IF() : DDSInterfaceCommon(QStringLiteral("clsFT232IF"), SerialBitTime) {
        modTiming::InitTiming();
    }
    QString USB_Device_Name() const { return usbDeviceName_; }
    void USB_Device_Name(const QString& value) { usbDeviceName_ = value; }
    int32_t SCLBitNo() const { return sclBitNo_; }
    void SCLBitNo(int32_t value) { sclBitNo_ = value; }
    int32_t SDABitNo() const { return sdaBitNo_; }
    void SDABitNo(int32_t value) { sdaBitNo_ = value; }

private:
    QString usbDeviceName_ = QStringLiteral("FT232R USB UART");
    int32_t sclBitNo_ = 1;
    int32_t sdaBitNo_ = 0;
};
