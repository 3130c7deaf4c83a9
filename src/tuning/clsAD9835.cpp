#include "tuning/clsAD9835.h"

#include "app/BusyGuard.h"
#include "app/ErrorPolicy.h"
#include "tuning/DDSInterface.h"
#include "tuning/clsVFO.h"

void clsAD9835::InitialiseDevice() {
    const std::shared_ptr<DDSInterface> handler = Handler();
    handler->sData(0);
    handler->SCLCK(0);
    handler->IOUPD(0);
    handler->IOUPD(1);
    handler->sData(0);
    handler->SCLCK(1);
    // The control words, each framed here as two bytes.
    for (const uint16_t control : {0xF800, 0xC000, 0x8000}) {
        handler->IOUPD(0);
        handler->Out8(uint8_t(control >> 8));
        handler->Out8(uint8_t(control));
        handler->IOUPD(1);
    }
}

std::optional<int32_t> clsAD9835::SetFrequency(int32_t FrequencyToSet) {
    std::optional<int32_t> result;
    const bool done = ErrorPolicy::RunStep(
        "clsAD9835.SetFrequency", [&] { result = DDSChipCommon::SetFrequency(FrequencyToSet); },
        ErrorPolicy::Skip::Always);
    // Not `return result` alone: GCC 12 at -O1 and above drops the optional's initial empty
    // state on the throwing path, and a failed call returned a stale value.
    return done ? result : std::nullopt;
}

std::optional<int32_t> clsAD9835::SendFrequency(int32_t f) {
    currentTuningWord_ = TuningWord(f);
    const std::shared_ptr<DDSInterface> handler = ifHandler_;
    if (!handler) return std::nullopt;
    // Two control words, then the word's bytes, most significant first; UpdateDevice sends what
    // a buffering handler holds.
    for (const uint16_t word : {0x8000, 0xC000, 0x3300 | TuningWordByte(3), 0x2200 | TuningWordByte(2),
                                0x3100 | TuningWordByte(1), 0x2000 | TuningWordByte(0)}) {
        handler->Out16(word);
    }
    handler->UpdateDevice();
    return f;
}

void clsAD9835::Refresh() {
    // Dropped when entered again: the words go out now; the VFO keeps a tuning asked meanwhile and refreshes again.
    BusyGuard busy(cmdOutActive_);
    if (!busy) return;
    SetFrequency(SharedVFO().OscOut());
}
