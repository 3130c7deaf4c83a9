#include "cy27ee16/clsCY27EE16.h"

#include "app/ErrorPolicy.h"
#include "app/VB.h"
#include "cy27ee16/PLLTable.h"
#include "platform/VBError.h"
#include "tuning/clsVFO.h"
#include "tuning/DDSInterface.h"

#include <algorithm>

namespace {

constexpr uint8_t Device = 0xD2;  // bus address 0x69, write
// The table sets the chip on a 1 kHz grid of the LO, whatever the model's TuneResolution says
// (one model has 0).
constexpr int32_t Resolution = 1000;

clsCY27EE16::Setting FromPQ(int32_t p, int32_t q, int32_t d) {
    const int32_t odd = p & 1;
    const int32_t pb = (p - odd) / 2 - 4;
    return {{uint8_t(0xC0 | (PLLTable::ChargePump(p) << 2) | ((pb / 256) & 3)), uint8_t(pb & 0xFF),
             uint8_t(((q - 2) & 0x7F) | (odd << 7))},
            uint8_t(d)};
}

clsCY27EE16::Setting FromEntry(int32_t entry) {
    return {{uint8_t((entry >> 16) | 0xC0), uint8_t(entry >> 8), uint8_t(entry)}, uint8_t((entry >> 24) & 0x7F)};
}

}  // namespace

clsCY27EE16::clsCY27EE16()
    : DDSChipCommon({.name = QStringLiteral("clsCY27EE16"),
                     .clkIn = 100000000,
                     .limits = DDSChipVariant::Limits::Float,
                     .clamp = DDSChipVariant::Clamp::None,
                     .clockTest = false,
                     .restoresOnInitialise = true,
                     .sendsLateRequest = true,
                     .settings = &DDSChipKeys::ClockBaseAutoRefreshXtalCap()}) {}

void clsCY27EE16::XtalCap(int32_t value) {
    xtalCap_ = value;
    SetXtalCap(value);
}

void clsCY27EE16::SetXtalCap(int32_t XtalCap) {
    // After a change of model the handler's lines may drive another oscillator, which must not
    // receive this chip's bytes; the next initialisation sends the value.
    const clsVFO* vfo = Parent();
    if (!initialised_ || (vfo != nullptr && vfo->OscType().get() != this)) return;
    const ErrorPolicy::Steps steps("clsCY27EE16.SetXtalCap", ErrorPolicy::Skip::Always);
    steps.Run([&] { Handler()->I2CSendSeq({Device, 0x13, uint8_t(XtalCap)}, 3); });
    steps.Run([&] { Handler()->UpdateDevice(); });
}

void clsCY27EE16::Refresh() { SetFrequency(lastRequest_); }

void clsCY27EE16::RestoreSettings() {
    if (rxName_.isEmpty()) return;
    xtalCap_ = 0;  // the default the stored key is read with
    DDSChipCommon::RestoreSettings();
}

void clsCY27EE16::BuildLUT() {
    header_ = {.RefClk = 10000000,
               .FStart = 448000,
               .FEnd = 120048000,
               .NumEntries = 29901,
               .FStep = 4000,
               .Offset = 48000};
    std::copy(PLLTable::Settings.begin(), PLLTable::Settings.end(), lut_.begin());
}

// Clock and data high, then sent: the FT232R handler only buffers line states until
// UpdateDevice.
void clsCY27EE16::InitialiseDevice() {
    BuildLUT();
    const std::shared_ptr<DDSInterface> handler = Handler();
    handler->I2CInit();
    handler->UpdateDevice();
}

void clsCY27EE16::AfterInitialise() { SetXtalCap(xtalCap_); }

clsCY27EE16::Split clsCY27EE16::SplitFrequency(int32_t FrequencyToSet) {
    const int32_t f = VB::CLng(FrequencyToSet / 10.0);
    const int32_t r = f % (4 * Resolution);
    return {.k = (f - r) / 4 / Resolution, .fine = VB::CLng(r / 4.0)};
}

std::optional<clsCY27EE16::Setting> clsCY27EE16::Plan(int32_t k) const {
    // 10 MHz / N straight from the reference, the PLL parked at 250 MHz.
    if (k >= 20 && k <= 59) return FromPQ(1000, 40, 128 + (2 * 2500 + k) / (2 * k));
    // 10 MHz x 2k / 40 / 125: exactly 4000 x k Hz.
    if (k >= 60 && k <= 111) return FromPQ(2 * k, 40, 125);
    if (k < 112) return std::nullopt;
    const int32_t entry = k - (header_.FStart - header_.Offset) / 4 / 1000 - header_.Offset / 4000;
    if (entry < 0 || entry >= header_.NumEntries) return std::nullopt;
    return FromEntry(lut_[size_t(entry)]);
}

std::vector<std::vector<uint8_t>> clsCY27EE16::Transactions(const Setting& setting, bool calibMode) {
    std::vector<std::vector<uint8_t>> sequences{
        {Device, 0x09, uint8_t(calibMode ? 0x24 : 0x20)},
        {Device, 0x40, setting.pll[0], setting.pll[1], setting.pll[2]},
    };
    // Dividers of 2 and 3 have register codes of their own, with their own 0x46 value.
    const uint8_t d = setting.divider;
    if (d > 3) sequences.insert(sequences.end(), {{Device, 0x0C, d}, {Device, 0x45, 0x8E, 0x47}});
    if (d == 2) sequences.insert(sequences.end(), {{Device, 0x0C, 0x04}, {Device, 0x45, 0x8E, 0x87}});
    if (d == 3) sequences.insert(sequences.end(), {{Device, 0x0C, 0x06}, {Device, 0x45, 0x8E, 0xC7}});
    sequences.insert(sequences.end(), {{Device, 0x44, 0x02}, {Device, 0x47, 0x80}});
    return sequences;
}

// The remainder is left to the software oscillator; every register is sent, also when the
// setting has not changed, and the handler sends them in one transfer.
std::optional<int32_t> clsCY27EE16::SendFrequency(int32_t f) {
    const Split split = SplitFrequency(f);
    const std::optional<Setting> setting = Plan(split.k);
    if (!setting) {
        ErrorPolicy::TraceLine(QStringLiteral("clsCY27EE16.SetFrequency: no setting for an LO of %1 kHz, "
                                              "the chip keeps its frequency")
                                   .arg(split.k));
        return f;
    }
    const ErrorPolicy::Steps steps("clsCY27EE16.SetFrequency", ErrorPolicy::Skip::Always);
    fineTuning_ = FineTuning{FineTuning::Kind::Remainder, split.fine};
    for (const std::vector<uint8_t>& sequence : Transactions(*setting, calibMode_)) {
        steps.Run([&] { Handler()->I2CSendSeq(sequence, int32_t(sequence.size())); });
    }
    steps.Run([&] { Handler()->UpdateDevice(); });
    return f;
}
