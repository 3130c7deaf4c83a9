/*
 * Builds I2C transfers from single line changes; the start condition and each byte leave the clock
 * low for whatever follows, and the stop condition raises it again.
 */
#include "hwif/I2CBitBang.h"

#include "app/VB.h"
#include "platform/VBError.h"

void I2CBitBang::BusIdle() {
    I2CSCL(1);
    I2CSDA(1);
}

void I2CBitBang::I2CStart() {
    I2CSDA(0);
    I2CWait();
    I2CSCL(0);
}

void I2CBitBang::I2CStop() {
    I2CSCL(0);
    I2CSDA(0);
    I2CWait();
    I2CSCL(1);
    I2CWait();
    I2CSDA(1);
}

bool I2CBitBang::I2COutByte(uint8_t ByteToSend) {
    for (int mask = 128; mask > 0; mask >>= 1) {
        // Data changes only while the clock is low, since a change during the high phase would
        // signal a start or stop.
        I2CSDA((ByteToSend & mask) != 0 ? 1 : 0);
        I2CSCL(1);
        I2CWait();
        I2CSCL(0);
    }
    I2CSDA(1);
    I2CSCL(1);
    I2CWait();
    const int32_t acknowledge = I2CSDA();
    I2CSCL(0);
    I2CWait();
    return acknowledge != 1;
}

int32_t I2CBitBang::Transaction(const std::vector<uint8_t>& Sequ, int32_t NumBytes, const char* where) {
    const int16_t count = VB::CInt(NumBytes);
    if (count > 0 && Sequ.size() < size_t(count)) throw SubscriptError(where);
    BusIdle();
    Settle();
    I2CStart();
    for (int16_t i = 0; i < count; ++i) I2COutByte(Sequ[size_t(i)]);
    I2CStop();
    return 0;
}
