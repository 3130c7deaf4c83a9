#pragma once
// The FTDI US232C adapter ("US232C") in bit-bang mode as a DDS interface: data on pin 2, clock on
// pin 0, strobe on pin 4 (pin mask 0x15). Its input pins 3 and 5 carry a shaft encoder, read
// through this handler's adapter handle.

#include "hwif/FTDIBitBangIF.h"

class clsFTDIUS232C : public FTDIBitBangIF {
public:
    // On the libftdi layer.
    clsFTDIUS232C();
    explicit clsFTDIUS232C(std::shared_ptr<FtdiBackend> backend);

    // The shaft encoder's reads, on the handle the transfers opened (none before the first).
    int32_t Get_USB_Device_Queue_Status(int32_t& NumBytes) { return driver_.Get_USB_Device_Queue_Status(NumBytes); }
    int32_t Read_USB_Device(std::vector<uint8_t>& RXBuffer, int32_t NumBytesToRx, int32_t& NumBytesRxed) {
        return driver_.Read_USB_Device(RXBuffer, NumBytesToRx, NumBytesRxed);
    }
    // The pins read once through a handle of their own: 0 when that fails, as it does while this
    // handler holds the adapter (it cannot be claimed twice).
    int32_t GetEncoderBits() override;
    int32_t ResetDevice() override { return 0; }
    // Also closes the one-shot read's handle.
    int32_t ClosePort() override;
};
