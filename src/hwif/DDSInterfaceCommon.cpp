/*
 * Turns bytes and words into data, clock and strobe operations that the derived handler supplies;
 * frames and 16-bit words are bracketed by the strobe, single bytes are not, and all share one bit
 * loop.
 */
#include "hwif/DDSInterfaceCommon.h"

#include "app/BusyGuard.h"
#include "platform/VBError.h"

int32_t DDSInterfaceCommon::SendFrame(const std::vector<uint8_t>& Buffer, int16_t NumBytes, BitOrder order) {
    if (NumBytes > 0 && Buffer.size() < size_t(NumBytes)) throw SubscriptError(name_.toStdString() + ".SendSeq");
    // Dropped when entered again: the frame goes out now; the VFO keeps a tuning asked meanwhile.
    BusyGuard busy(frameBusy_[size_t(order)]);
    if (!busy) return -32767;
    IOUPD(0);
    SCLCK(0);
    for (int16_t i = 0; i < NumBytes; ++i) ClockOut(Buffer[size_t(i)], 8, order);
    IOUPD(1);
    return 0;
}

void DDSInterfaceCommon::ClockOut(uint32_t value, int bits, BitOrder order) {
    for (int bit = 0; bit < bits; ++bit) {
        // For 8 bits MSB first the shift runs from 7 down to 0, so 0x80 sends its 1 first; LSB
        // first sends it last.
        const int shift = order == BitOrder::MSBFirst ? bits - 1 - bit : bit;
        sData(int32_t(value >> shift & 1));
        SCLCK(1);
        SCLCK(0);
    }
}

void DDSInterfaceCommon::ClockOutByte(uint8_t value, BitOrder order) {
    SCLCK(0);
    ClockOut(value, 8, order);
}

void DDSInterfaceCommon::ClockOutWord(uint16_t value) {
    IOUPD(0);
    SCLCK(0);
    ClockOut(value, 16, BitOrder::MSBFirst);
    IOUPD(1);
}
