/*
 * Collects output bytes for an FTDI adapter and transmits them together. A line change updates
 * portState_ and appends a copy to states_, where count_ marks the filled part. UpdateDevice opens
 * and configures the adapter when no handle is held, writes the filled part and resets count_. One
 * status runs through its steps, so the first failure skips the rest.
 */
#include "hwif/FTDIAdapterIF.h"

#include "app/App.h"
#include "app/ErrorPolicy.h"
#include "platform/UserDialogs.h"

namespace {
constexpr uint8_t AsyncBitBang = 1;
constexpr int32_t BitBangBaud = 38400;
}  // namespace

// The buffer gets its full size here and does not grow afterwards; count_ alone tells how much of
// it is pending.
FTDIAdapterIF::FTDIAdapterIF(const QString& name, double waitTime, const QString& description, uint8_t pinMask,
                             int32_t capacity, std::shared_ptr<FtdiBackend> backend)
    : DDSInterfaceCommon(name, waitTime), backend_(std::move(backend)), driver_(backend_),
      description_(description), pinMask_(pinMask), states_(size_t(capacity)) {}

std::vector<uint8_t> FTDIAdapterIF::PendingStates() const {
    return {states_.begin(), states_.begin() + count_};
}

int32_t FTDIAdapterIF::UpdateDevice() {
    TraceTransfer(QStringLiteral(" Entry, USB Device=") + description_);
    int32_t status = 0;
    const char* failure = nullptr;
    // Bit mode and baud rate are set only after a fresh open; an adapter still held open goes
    // straight to the write.
    if (driver_.FT_Handle() == 0) {
        driver_.FT_Enable_Error_Report(true);
        TraceTransfer(QStringLiteral(" Device Open "));
        status = driver_.Open_USB_Device_By_Device_Description(description_);
        // Assigned before the result is tested: with a non-zero status, failure names the last
        // step attempted, because the later steps are skipped and cannot replace it.
        failure = " Open Failed";
        if (status != 0) ReportAbsent(status);
        else absenceReported_ = false;
        if (status == 0) {
            TraceTransfer(QStringLiteral(" Setting Async Bit Bang Mode"));
            status = driver_.Set_USB_Device_BitMode(pinMask_, AsyncBitBang);
            failure = " Mode Set Failed";
        }
        if (status == 0) {
            TraceTransfer(QStringLiteral(" Setting Baud Rate=%1").arg(BitBangBaud));
            status = driver_.Set_USB_Device_BaudRate(BitBangBaud);
            failure = " Setting Baud Failed";
        }
    }
    if (status == 0) {
        TraceTransfer(QStringLiteral(" Writing Buffer to Device=%1 Bytes").arg(count_));
        status = driver_.Write_USB_Device_Buffer(states_, count_);
        failure = " Buffer Write Failure";
    }
    if (status != 0) {
        driver_.Close_USB_Device();
        TraceTransfer(QString::fromLatin1(failure));
    } else if (CloseAfterTransfer()) {
        driver_.Close_USB_Device();
    }
    // Reset after a failure as well, so those states are dropped and not sent again, and Append,
    // which calls this on a full buffer, can go on at index 0.
    count_ = 0;
    return status;
}

// Every switch and tuning step tries the adapter again; the user hears of its absence once, until
// it has opened again. The message waits for no one: the load, and the tuning, go on behind it.
void FTDIAdapterIF::ReportAbsent(int32_t status) {
    if (absenceReported_) return;
    absenceReported_ = true;
    const QString adapter = QStringLiteral("USB Interface \"") + description_ + u'"';
    const QString text = QStringLiteral("Unable to open ") + adapter +
                         QStringLiteral(": the adapter is not connected, or not accessible");
    ErrorPolicy::TraceLine(Name() + QStringLiteral(".UpdateDevice ") + text);
    const QString cause =
        status == FtdiDeviceNotFound
            ? QStringLiteral("No adapter of that name is plugged in.\nPlug it in; it is tried again at the next "
                             "tuning.")
            : QStringLiteral("The adapter is plugged in but could not be opened (no permission, or another program "
                             "holds it).\nInstall the udev rule scripts/60-rovuvozi-ftdi.rules and join the "
                             "\"plugdev\" group, as the README says, then replug the adapter.");
    Dialogs().Notice(text + QStringLiteral(".\n") + cause +
                         QStringLiteral("\nIf your receiver has no such adapter, pick its model in Config and Apply."),
                     App::Title());
}

void FTDIAdapterIF::Append(uint8_t state) {
    if (count_ == int32_t(states_.size())) UpdateDevice();
    states_[size_t(count_++)] = state;
}

void FTDIAdapterIF::ChangeLines(uint8_t mask, bool set) {
    // With portState_ 0x05 and mask 0x04, clearing gives 0x01 and setting leaves 0x05. The
    // unchanged byte is appended too, so every call takes one place in the buffer.
    portState_ = static_cast<uint8_t>(set ? portState_ | mask : portState_ & ~mask);
    Append(portState_);
}
