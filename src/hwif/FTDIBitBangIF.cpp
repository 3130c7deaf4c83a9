#include "hwif/FTDIBitBangIF.h"

#include "app/ErrorPolicy.h"
#include "app/modTiming.h"
#include "platform/SettingsStore.h"

namespace {

// What is written back: the port's own values, never the bit numbers and polarity.
const SettingsTable<FTDIBitBangIF>& SavedKeys() {
    static const SettingsTable<FTDIBitBangIF> table{
        {"PortAddress", &FTDIBitBangIF::PortAddress, &FTDIBitBangIF::PortAddress},
        {"ParallelWaitTime", &FTDIBitBangIF::WaitTime, &FTDIBitBangIF::WaitTime},
    };
    return table;
}

}  // namespace

FTDIBitBangIF::FTDIBitBangIF(const QString& name, const Adapter& adapter, std::shared_ptr<FtdiBackend> backend)
    : FTDIAdapterIF(name, 5e-6, QString::fromLatin1(adapter.description), adapter.pinMask, StateCapacity,
                    std::move(backend)),
      BitLineSettings(adapter.sdata, adapter.sclck, adapter.ioupd), adapter_(adapter) {
    modTiming::InitTiming();
}

int32_t FTDIBitBangIF::Initialise() {
    modTiming::InitTiming();
    RestoreSettings();
    ForceLines();
    initialised_ = true;
    return 0;
}

int32_t FTDIBitBangIF::OpenPort(bool*) { return 1; }

int32_t FTDIBitBangIF::ClosePort() {
    driver_.Release();
    return 0;
}

void FTDIBitBangIF::SaveSettings() {
    if (!rxName_.isEmpty() && initialised_) SavedKeys().Save(*this, rxName_);
}

void FTDIBitBangIF::RestoreSettings() {
    if (rxName_.isEmpty()) return;
    BitLineKeys<FTDIBitBangIF>().Restore(*this, rxName_);
    const QString ids = GetSetting(rxName_, QStringLiteral("FTDIDevice"));
    if (ids.isEmpty()) {
        driver_.DeviceIds = {};
    } else if (const std::optional<UsbIds> parsed = ParseUsbIds(ids)) {
        driver_.DeviceIds = *parsed;
    } else {
        driver_.DeviceIds = {};
        ErrorPolicy::TraceLine(name_ + QStringLiteral(".RestoreSettings FTDIDevice=") + ids +
                               QStringLiteral(" is not vid:pid in hexadecimal; FTDI's own IDs used"));
    }
}

void FTDIBitBangIF::sData(int32_t State) { SetLine(SDATAMask(), State != 0); }
void FTDIBitBangIF::SCLCK(int32_t State) { SetLine(SCLCKMask(), State > 0); }
void FTDIBitBangIF::IOUPD(int32_t State) { SetLine(IOUPDMask(), State > 0); }

int32_t FTDIBitBangIF::Send(uint8_t ByteToSend) {
    Out8(ByteToSend);
    return 0;
}

void FTDIBitBangIF::Out8(uint8_t value) { ClockOutByte(value, BitOrder::MSBFirst); }
void FTDIBitBangIF::Out8LSB(uint8_t value) { ClockOutByte(value, BitOrder::LSBFirst); }
void FTDIBitBangIF::Out16(uint16_t value) { ClockOutWord(value); }

int32_t FTDIBitBangIF::SendSeqMSB(const std::vector<uint8_t>& Buffer, int16_t NumBytes) {
    return initialised_ ? SendFrame(Buffer, NumBytes, BitOrder::MSBFirst) : 0;
}

int32_t FTDIBitBangIF::SendSeqLSB(const std::vector<uint8_t>& Buffer, int16_t NumBytes) {
    return initialised_ ? SendFrame(Buffer, NumBytes, BitOrder::LSBFirst) : 0;
}

void FTDIBitBangIF::Release() {
    SaveSettings();
    driver_.Release();
}

void FTDIBitBangIF::SetLine(uint8_t mask, bool level) { ChangeLines(mask, level != Inverting()); }

void FTDIBitBangIF::ForceLines() {
    SDATABitNo(adapter_.sdata);
    SCLCKBitNo(adapter_.sclck);
    IOUPDBitNo(adapter_.ioupd);
    Inverting(false);
}
