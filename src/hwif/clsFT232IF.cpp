/*
 * Drives an I2C bus over an FTDI adapter: line levels become port states in the inherited buffer,
 * and a later transfer sends them. Initialise loads the settings before it fixes the two pins, and
 * Release closes the adapter before saving.
 */
#include "hwif/clsFT232IF.h"

#include "app/ErrorPolicy.h"
#include "app/modTiming.h"

namespace {
constexpr int32_t SCLPin = 1;
constexpr int32_t SDAPin = 0;
}  // namespace

clsFT232IF::clsFT232IF() : clsFT232IF(LibFtdiBackend()) {}

clsFT232IF::clsFT232IF(std::shared_ptr<FtdiBackend> backend)
    : FTDIAdapterIF(QStringLiteral("clsFT232IF"), SerialBitTime, QStringLiteral("FT232R USB UART"), 0xFF,
                    StateCapacity, std::move(backend)) {
    driver_.Name = QStringLiteral("FT232IF_USB");
    modTiming::InitTiming();
}

void clsFT232IF::I2CSCL(int32_t level) {
    i2cSCL_ = level;
    ChangeLines(scl_.Mask(), level != 0);
}

void clsFT232IF::I2CSDA(int32_t level) { ChangeLines(sda_.Mask(), level != 0); }

int32_t clsFT232IF::I2CSendSeq(const std::vector<uint8_t>& Sequ, int32_t NumBytes) {
    return Transaction(Sequ, NumBytes, "clsFT232IF.I2CSendSeq");
}

int32_t clsFT232IF::OpenPort(bool*) { return 0; }

int32_t clsFT232IF::ClosePort() {
    driver_.Close_USB_Device();
    return 0;
}

int32_t clsFT232IF::Initialise() {
    modTiming::InitTiming();
    RestoreSettings();
    // The pins are not in the settings table, so numbers set earlier through SCLBitNo or SDABitNo
    // end here.
    SCLBitNo(SCLPin);
    SDABitNo(SDAPin);
    initialised_ = true;
    return 0;
}

const SettingsTable<clsFT232IF>& clsFT232IF::Settings() {
    // The upper limit of 255 matters because SavedPortState casts to a byte: 256 would wrap to 0.
    static const SettingsTable<clsFT232IF> table{
        {"SerialWaitTime", &clsFT232IF::WaitTime, &clsFT232IF::WaitTime, 0.0, MaxLineDelay},
        {"PortState", &clsFT232IF::SavedPortState, &clsFT232IF::SavedPortState, 0, 255},
    };
    return table;
}

void clsFT232IF::SaveSettings() {
    // Without Initialise nothing is written, so stored settings are not replaced by values that
    // were never restored.
    if (!rxName_.isEmpty() && initialised_) Settings().Save(*this, rxName_);
}

void clsFT232IF::RestoreSettings() {
    if (!rxName_.isEmpty()) Settings().Restore(*this, rxName_);
}

void clsFT232IF::Release() {
    // Each step runs on its own, so a failed close still lets the settings be saved and the handle
    // go.
    const ErrorPolicy::Steps steps("clsFT232IF.Release", ErrorPolicy::Skip::Always);
    steps.Run([this] { ClosePort(); });
    steps.Run([this] { SaveSettings(); });
    steps.Run([this] { driver_.Release(); });
}

void clsFT232IF::TraceTransfer(const QString& text) {
    ErrorPolicy::TraceLine(name_ + QStringLiteral(".UpdateDevice") + text);
}
