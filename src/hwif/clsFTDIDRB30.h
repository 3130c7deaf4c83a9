#pragma once
// The NTI DRB30/DRB32 USB adapter ("DRB USB ADP", FTDI, bit-bang mode) as a DDS interface: all
// eight pins are outputs, strobe on pin 0, data on pin 1, clock on pin 2, the receiver's reset on
// pin 3 and its IP3 mode on pin 4 (low for high IP3); pins 5 to 7 carry PortState.

#include "hwif/FTDIBitBangIF.h"

class clsFTDIDRB30 : public FTDIBitBangIF {
public:
    // On the libftdi layer.
    clsFTDIDRB30();
    explicit clsFTDIDRB30(std::shared_ptr<FtdiBackend> backend);

    // Sets the IP3 line in PortState for the next transfer; reads false.
    bool HighIPMode() const { return false; }
    void HighIPMode(bool value);
    int32_t GetEncoderBits() override { return 0; }
    // Drops the buffered states and sends the reset pulse alone: 100 states low, 1001 high, 100
    // low, the other lines held at PortState.
    int32_t ResetDevice() override;
};
