#include "tuning/clsAD9951.h"

#include "app/ErrorPolicy.h"
#include "tuning/DDSInterface.h"

namespace {
constexpr uint8_t CFR1 = 0x00;
constexpr uint8_t CFR2 = 0x01;
constexpr uint8_t FTW0 = 0x04;
}  // namespace

void clsAD9951::InitialiseChip() {
    const std::shared_ptr<DDSInterface> handler = Handler();
    handler->ResetDevice();
    handler->SendSeqMSB({CFR1, 0x00, 0x00, 0x02, 0x02}, 5);
    handler->UpdateDevice();
    // CFR2 0x47: reference multiplier 8, VCO high range, both charge-pump bits; 0x43 the same
    // with the low VCO range. The clock is compared in Hz with 200, so every real clock gives 0x47.
    handler->SendSeqMSB({CFR2, 0x00, 0x00, uint8_t(ClkIn() > 200 ? 0x47 : 0x43)}, 4);
    handler->UpdateDevice();
}

void clsAD9951::InitialiseDevice() {
    const std::shared_ptr<DDSInterface> handler = Handler();
    handler->sData(0);
    handler->SCLCK(0);
    handler->IOUPD(1);
    InitialiseChip();
}

std::optional<int32_t> clsAD9951::SendFrequency(int32_t f) {
    SetTuningWordOrTwo(f);
    const ErrorPolicy::Steps steps("clsAD9951.SetFrequency", ErrorPolicy::Skip::Always);
    steps.Run([&] {
        Handler()->SendSeqMSB(
            {FTW0, TuningWordByte(3), TuningWordByte(2), TuningWordByte(1), TuningWordByte(0)}, 5);
    });
    steps.Run([&] { Handler()->UpdateDevice(); });
    return f;
}

void clsAD9951::Refresh() {
    Initialise();
    SetFrequency(lastRequest_);
}
