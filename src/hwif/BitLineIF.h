#pragma once
// A handler whose data, clock and strobe lines are bits of one output byte (the parallel port's
// data register, an FTDI adapter's bit-bang pins): every line operation is one SetLine, and the
// words and frames are the common ones over those lines.

#include "hwif/DDSInterfaceCommon.h"

#include <utility>

template <typename Base>
class BitLineIF : public Base, public BitLineSettings {
public:
    // A non-zero State is high.
    void sData(int32_t State) override { SetLine(SDATAMask(), State != 0); }
    // A positive State is high.
    void SCLCK(int32_t State) override { SetLine(SCLCKMask(), State > 0); }
    void IOUPD(int32_t State) override { SetLine(IOUPDMask(), State > 0); }
    int32_t Send(uint8_t ByteToSend) override {
        Out8(ByteToSend);
        return 0;
    }
    void Out8(uint8_t value) override { this->ClockOutByte(value, Base::BitOrder::MSBFirst); }
    void Out8LSB(uint8_t value) override { this->ClockOutByte(value, Base::BitOrder::LSBFirst); }
    void Out16(uint16_t value) override { this->ClockOutWord(value); }
    // Nothing is sent, and 0 returned, until Initialise has run.
    int32_t SendSeqMSB(const std::vector<uint8_t>& Buffer, int16_t NumBytes) override {
        return this->initialised_ ? this->SendFrame(Buffer, NumBytes, Base::BitOrder::MSBFirst) : 0;
    }
    int32_t SendSeqLSB(const std::vector<uint8_t>& Buffer, int16_t NumBytes) override {
        return this->initialised_ ? this->SendFrame(Buffer, NumBytes, Base::BitOrder::LSBFirst) : 0;
    }

protected:
    // The lines' bit numbers, then Base's own arguments.
    template <typename... Args>
    BitLineIF(int32_t sdata, int32_t sclck, int32_t ioupd, Args&&... args)
        : Base(std::forward<Args>(args)...), BitLineSettings(sdata, sclck, ioupd) {}

    // The line's bit of the output byte to the level, and the byte on its way.
    virtual void SetLine(uint8_t mask, bool level) = 0;
};
