#pragma once
// An I2C bus master bit-banged on a clock and a data line, over a handler's own line writes,
// data-line read and wait. A handler offers its interface's I2CInit and I2CSendSeq through BusIdle
// and Transaction.

#include <cstdint>
#include <vector>

class I2CBitBang {
public:
    virtual ~I2CBitBang() = default;

    virtual void I2CSCL(int32_t level) = 0;
    virtual void I2CSDA(int32_t level) = 0;
    // The data line as read back.
    virtual int32_t I2CSDA() = 0;
    virtual void I2CWait() = 0;

    // Data low, wait, clock low: the start condition.
    void I2CStart();
    // Clock low, data low, wait, clock high, wait, data high: the stop condition.
    void I2CStop();
    // The byte from the most significant bit, then the acknowledge clock with the data line
    // released: 27 line changes. True when the line did not read 1 at the ninth clock (the slave
    // pulled it low).
    bool I2COutByte(uint8_t ByteToSend);

protected:
    // Clock high, then data high: the idle bus.
    void BusIdle();
    // The idle bus, Settle, start, Sequ[0 .. NumBytes - 1], stop; 0, acknowledged or not.
    // NumBytes is taken as a 16-bit count: OverflowError beyond it, SubscriptError (named `where`)
    // beyond Sequ, with no line touched.
    int32_t Transaction(const std::vector<uint8_t>& Sequ, int32_t NumBytes, const char* where);
    // Between the idle bus and the start condition of a transaction.
    virtual void Settle() {}
};
