/*
 * Maps the three bus lines onto the adapter's state buffer, using the wiring that the derived
 * handler passes as an Adapter record. Initialise loads the stored settings first and then puts
 * that wiring over them, so the two steps cannot be swapped. rxName_ has to be set beforehand,
 * because with an empty name nothing is restored or saved.
 */
#include "hwif/FTDIBitBangIF.h"

#include "app/ErrorPolicy.h"
#include "app/modTiming.h"
#include "platform/SettingsStore.h"

namespace {

// What is written back: the port's own values, never the bit numbers and polarity.
const SettingsTable<FTDIBitBangIF>& SavedKeys() {
    static const SettingsTable<FTDIBitBangIF> table{
        {"PortAddress", &FTDIBitBangIF::PortAddress, &FTDIBitBangIF::PortAddress, 0, MaxPortAddress},
        {"ParallelWaitTime", &FTDIBitBangIF::WaitTime, &FTDIBitBangIF::WaitTime, 0.0, MaxLineDelay},
    };
    return table;
}

}  // namespace

FTDIBitBangIF::FTDIBitBangIF(const QString& name, const Adapter& adapter, std::shared_ptr<FtdiBackend> backend)
    : BitLineIF(adapter.sdata, adapter.sclck, adapter.ioupd, name, 5e-6, QString::fromLatin1(adapter.description),
                adapter.pinMask, StateCapacity, std::move(backend)),
      adapter_(adapter) {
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
    // Before Initialise the members need not match the stored settings, and saving them would
    // overwrite the user's values.
    if (!rxName_.isEmpty() && initialised_) SavedKeys().Save(*this, rxName_);
}

void FTDIBitBangIF::RestoreSettings() {
    if (rxName_.isEmpty()) return;
    BitLineKeys<FTDIBitBangIF>().Restore(*this, rxName_);
    const QString ids = GetSetting(rxName_, QStringLiteral("FTDIDevice"));
    if (ids.isEmpty()) {
        // Cleared so that a repeated restore does not keep the IDs read from an earlier section.
        driver_.DeviceIds = {};
    } else if (const std::optional<UsbIds> parsed = ParseUsbIds(ids)) {
        driver_.DeviceIds = *parsed;
    } else {
        driver_.DeviceIds = {};
        ErrorPolicy::TraceLine(name_ + QStringLiteral(".RestoreSettings FTDIDevice=") + ids +
                               QStringLiteral(" is not vid:pid in hexadecimal; FTDI's own IDs used"));
    }
}

void FTDIBitBangIF::Release() {
    SaveSettings();
    driver_.Release();
}

// Acts as an exclusive or: a high level sets the bit when not inverting and clears it when
// inverting.
void FTDIBitBangIF::SetLine(uint8_t mask, bool level) { ChangeLines(mask, level != Inverting()); }

void FTDIBitBangIF::ForceLines() {
    SDATABitNo(adapter_.sdata);
    SCLCKBitNo(adapter_.sclck);
    IOUPDBitNo(adapter_.ioupd);
    Inverting(false);
}
