/*
 * Loads the chip with a five-byte frame through whichever handler is attached. A new frequency
 * computes the word and sends the frame in one SendSeqLSB call; a refresh repeats the stored word
 * byte by byte and works the strobe itself.
 */
#include "tuning/AD985xDriver.h"

#include "app/BusyGuard.h"
#include "tuning/DDSInterface.h"

#include <vector>

void AD985xDriver::InitialiseDevice() {
    const std::shared_ptr<DDSInterface> handler = Handler();
    handler->sData(0);
    handler->SCLCK(0);
    handler->IOUPD(0);
    handler->IOUPD(1);
    handler->IOUPD(0);
    SetFrequency(0);
}

std::optional<int32_t> AD985xDriver::SendFrequency(int32_t f) {
    SetTuningWordOrTwo(f);
    // Frame reads currentTuningWord_, so the word has to be set before this line.
    const std::array<uint8_t, 5> frame = Frame();
    const std::shared_ptr<DDSInterface> handler = Handler();
    handler->SendSeqLSB(std::vector<uint8_t>(frame.begin(), frame.end()), int16_t(frame.size()));
    handler->UpdateDevice();
    return f;
}

void AD985xDriver::Refresh() {
    // Dropped when entered again: the words go out now; the VFO keeps a tuning asked meanwhile and refreshes again.
    BusyGuard sending(cmdOutActive_);
    // A missing handler ends a refresh quietly, whereas Handler() would throw NoObjectError.
    if (!sending || !ifHandler_) return;
    const std::shared_ptr<DDSInterface> handler = ifHandler_;
    for (const uint8_t byte : Frame()) handler->Out8LSB(byte);
    handler->IOUPD(1);
    handler->IOUPD(0);
    handler->IOUPD(1);
    handler->UpdateDevice();
}

std::array<uint8_t, 5> AD985xDriver::Frame() const {
    return {TuningWordByte(0), TuningWordByte(1), TuningWordByte(2), TuningWordByte(3), controlByte_};
}
