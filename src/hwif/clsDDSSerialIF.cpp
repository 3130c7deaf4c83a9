/*
 * Bit-bangs DDS and I2C signals on a serial port's control lines and watches its inputs for the
 * shaft encoder. OpenPort takes one of two paths, through the window's control or straight to the
 * serial lines, and both leave the handle in hComm_, which the line operations test.
 * portIsControls_ records the path taken, so that closing and discarding use the same one. In
 * event mode a timer compares successive modem states and emits the control's OnComm for what
 * changed. The control must be set before an event-mode open and outlast ClosePort.
 */
#include "hwif/clsDDSSerialIF.h"

#include "app/App.h"
#include "app/ErrorPolicy.h"
#include "app/VB.h"
#include "hwif/MSComm.h"
#include "platform/SerialLines.h"
#include "platform/SettingsStore.h"
#include "platform/SettingsTable.h"
#include "platform/UserDialogs.h"
#include "platform/VBError.h"

#include <cerrno>
#include <utility>

namespace {

// The delay passes through WaitTime, so it is stored in seconds although waitTime_ holds
// microseconds.
const SettingsTable<clsDDSSerialIF> serialSettings{
    {"PortNo", &clsDDSSerialIF::PortNo, &clsDDSSerialIF::PortNo, 1, 255},
    {"SerialWaitTime", &clsDDSSerialIF::WaitTime, &clsDDSSerialIF::WaitTime, 0.0, MaxLineDelay},
};

constexpr const char* OpenPortWhere = "clsDDSSerialIF:clsDDSSerialIF:OpenPort";

}  // namespace

// The device, why it did not open and what fixes it, in the words a user can act on. The user
// reads it while the program goes on (on a first start the load finishes behind it).
QString clsDDSSerialIF::UnableToOpen(const QString& device, int error) const {
    // Without a receiver section, the message shows the form of the section name instead.
    const QString section = rxName_.isEmpty() ? QStringLiteral("RXModel.<model name>") : rxName_;
    const QString setDevice = QStringLiteral("Put the port your interface is on in \"SerialDevice\" (SerialDevice=/dev/ttyUSB0, say) "
                                             "in the [") + section + QStringLiteral("] section of ") + SettingsFilePath() +
                              QStringLiteral(", then restart.");
    const QString why = SerialOpenCause(error);
    QString fix = setDevice;
    // For a refused permission another device name would not help, so this advice replaces the
    // setting; for a busy port the setting stays as the alternative.
    if (error == EACCES || error == EPERM) {
        fix = QStringLiteral("Join the \"dialout\" group (sudo usermod -aG dialout $USER), then log in again.");
    } else if (error == EBUSY) {
        fix = QStringLiteral("Close the program that holds it, then restart. Or: ") + setDevice;
    }
    return QStringLiteral("Unable to open the receiver's serial interface on ") + device + QStringLiteral(": ") + why +
           QStringLiteral(".\n") + fix +
           QStringLiteral("\nIf your receiver has no serial interface, pick its model in Config and Apply.");
}

// waitTime_ is in microseconds here.
clsDDSSerialIF::clsDDSSerialIF() : DDSInterfaceCommon(QStringLiteral("clsDDSSerialIF"), SerialBitTime * 1e6) {
    modTiming::InitTiming();
    // A poll sees only the level at that moment, so a line that changes and returns between two
    // polls goes unreported. The precise timer keeps that gap near 1 ms.
    modemPoll.setTimerType(Qt::PreciseTimer);
    modemPoll.setInterval(1);
    // The lambda captures this without a context object; modemPoll is a member, so the connection
    // ends with the handler.
    QObject::connect(&modemPoll, &QTimer::timeout, [this] { PollModemLines(); });
}

int32_t clsDDSSerialIF::Initialise() {
    modTiming::InitTiming();
    // Comes first so that the waits below use the restored delay. With the port still closed, the
    // three calls only wait.
    RestoreSettings();
    sData(0);
    IOUPD(0);
    SCLCK(0);
    initialised_ = true;
    return 0;
}

void clsDDSSerialIF::SaveSettings() {
    // Before initialising, the members may still be defaults, which would overwrite the stored
    // values.
    if (!rxName_.isEmpty() && (initialised_ || keep_)) serialSettings.Save(*this, rxName_);
}

void clsDDSSerialIF::RestoreSettings() {
    if (rxName_.isEmpty()) return;
    serialSettings.Restore(*this, rxName_);
    if (portNo_ <= 0) portNo_ = 1;
}

MSComm& clsDDSSerialIF::Control() const {
    // Null both when the control is gone and when the object is of another type.
    auto* control = qobject_cast<MSComm*>(msCommCtl_.data());
    if (control == nullptr) throw NoObjectError("clsDDSSerialIF.MSCommCtl");
    return *control;
}

QString clsDDSSerialIF::SerialDevice() const {
    return rxName_.isEmpty() ? QString() : GetSetting(rxName_, QStringLiteral("SerialDevice"));
}

QString clsDDSSerialIF::DeviceName() const {
    const QString device = SerialDevice();
    return device.isEmpty() ? QString::fromStdString(SerialDeviceName(portNo_)) : device;
}

int32_t clsDDSSerialIF::OpenPort(bool* EventMode) {
    // Recorded even when the port is already open, so EventMode() can differ from the mode in use;
    // portIsControls_ tells the latter.
    eventMode_ = EventMode != nullptr && *EventMode;
    if (hComm_ > 0) return hComm_;
    return eventMode_ ? OpenEventMode() : OpenPollMode();
}

// Each step of the control's set-up is skipped when it fails; the box names the last that did.
int32_t clsDDSSerialIF::OpenEventMode() {
    // With no control set, each step from 50 to 140 fails and the trace names 140; when only the
    // opening fails, it names 130.
    const ErrorPolicy::Steps steps(OpenPortWhere, ErrorPolicy::Skip::Always);
    int32_t failedStep = 0;
    const auto step = [&](int32_t number, auto&& body) {
        if (!steps.Run(body)) failedStep = number;
    };
    int openError = 0;
    step(50, [&] { Control(); });
    step(60, [&] {
        Control().CommPort(portNo_);
        Control().Device(SerialDevice());
    });
    step(70, [&] { Control().Settings(QStringLiteral("1200,n,8,1")); });
    step(80, [&] { Control().DTREnable(false); });
    step(90, [&] { Control().Handshaking(0); });
    step(100, [&] { Control().EOFEnable(false); });
    step(110, [&] { Control().InputMode(1); });
    step(120, [&] { Control().RTSEnable(false); });
    step(130, [&] {
        try {
            Control().PortOpen(true);
        } catch (const DeviceError& error) {
            // The status is kept for the notice, and the rethrow lets the step still count as
            // failed.
            openError = static_cast<int>(error.Status());
            throw;
        }
    });
    // Starts as true so that a failure to read the state counts as not open.
    bool closed = true;
    step(140, [&] { closed = !Control().PortOpen(); });
    if (closed) {
        ErrorPolicy::TraceLine(QString::fromLatin1(OpenPortWhere) + QStringLiteral(":") + QString::number(failedStep) +
                               QStringLiteral(": ") + DeviceName() + QStringLiteral(" did not open"));
        Dialogs().Notice(UnableToOpen(DeviceName(), openError), App::Title());
        return 0;
    }
    hComm_ = Control().CommID();
    portIsControls_ = true;
    modemStatus_ = 0;
    // Takes the starting levels before polling begins. Against a baseline of 0, a CTS line already
    // on would be reported as a change at the first poll.
    CurrentSerialLines().ModemStatus(hComm_, modemStatus_);
    modemPoll.start();
    return hComm_;
}

int32_t clsDDSSerialIF::OpenPollMode() {
    const ErrorPolicy::Steps steps(OpenPortWhere, ErrorPolicy::Skip::Always);
    // The control may hold the device from an earlier opening, so it lets go first. Running both
    // under steps lets poll mode work without a control.
    if (steps.Holds([&] { return Control().PortOpen(); })) steps.Run([&] { Control().PortOpen(false); });
    const QString device = DeviceName();
    int error = 0;
    const int32_t handle = CurrentSerialLines().Open(device.toStdString(), error);
    if (handle <= 0) {
        ErrorPolicy::TraceLine(QString::fromLatin1(OpenPortWhere) + QStringLiteral(" : PollMode : ") + device +
                               QStringLiteral(" did not open"));
        Dialogs().Notice(UnableToOpen(device, error), App::Title());
        return 0;
    }
    hComm_ = handle;
    portIsControls_ = false;
    return hComm_;
}

// Closed in the mode it was opened in, whatever a later OpenPort asked for.
int32_t clsDDSSerialIF::ClosePort() {
    if (hComm_ <= 0) return 0;
    modemPoll.stop();
    // Cleared before the close, so the handler counts as closed even if the close fails.
    const int32_t handle = std::exchange(hComm_, 0);
    if (portIsControls_) {
        // The control may already be gone; the failure is skipped and the handler stays closed.
        ErrorPolicy::RunStep("clsDDSSerialIF.ClosePort", [&] { Control().PortOpen(false); }, ErrorPolicy::Skip::Always);
        return 0;
    }
    return CurrentSerialLines().Close(handle) == 0 ? 1 : 0;
}

void clsDDSSerialIF::DiscardInput() {
    // ClosePort leaves this flag as it was, so the choice is meaningful only while a port is open.
    if (portIsControls_) {
        Control().DiscardInput();
        return;
    }
    if (const int error = CurrentSerialLines().DiscardInput(hComm_); error != 0) {
        throw DeviceError(error, "clsDDSSerialIF.DiscardInput " + DeviceName().toStdString());
    }
}

void clsDDSSerialIF::PollModemLines() {
    int32_t status = 0;
    // A failed query leaves modemStatus_ alone, so a change during the failure is still found at
    // the next good reading.
    if (hComm_ <= 0 || CurrentSerialLines().ModemStatus(hComm_, status) != 0) return;
    // Stores the new state before signalling and keeps the differing bits: going from CTS and DSR
    // on to CTS alone leaves DSR, which emits comEvDSR. If both changed, CTS is signalled first.
    const int32_t changed = std::exchange(modemStatus_, status) ^ status;
    auto* control = qobject_cast<MSComm*>(msCommCtl_.data());
    if (control == nullptr) return;
    if (changed & ModemStatusBit::CTS) emit control->OnComm(MSComm::comEvCTS);
    if (changed & ModemStatusBit::DSR) emit control->OnComm(MSComm::comEvDSR);
}

void clsDDSSerialIF::Release() {
    // Must precede letting the control go, because closing an event-mode port needs it.
    ClosePort();
    SaveSettings();
    msCommCtl_ = nullptr;
}

void clsDDSSerialIF::Line(SerialLine line, bool on) {
    // Only the line change is skipped on a closed port; callers that wait still do so.
    if (hComm_ > 0) CurrentSerialLines().SetLine(hComm_, line, on);
}

void clsDDSSerialIF::SCLCK(int32_t State) {
    SCLCKNoWait(State);
    Wait();
}

// Bit 0 alone decides, so 1 and -1 turn the break on and 2 turns it off.
void clsDDSSerialIF::SCLCKNoWait(int32_t State) { Line(SerialLine::Break, (State & 1) != 0); }

void clsDDSSerialIF::sData(int32_t State) {
    // Any non-zero state counts as a 1 here, unlike the strobe: -1 clears RTS, but IOUPD(-1) sets
    // DTR as 0 does.
    Line(SerialLine::RTS, State == 0);
    Wait();
}

void clsDDSSerialIF::IOUPD(int32_t State) {
    IOUPDNoWait(State);
    Wait();
}

void clsDDSSerialIF::IOUPDNoWait(int32_t State) { Line(SerialLine::DTR, State <= 0); }

// The same level as IOUPDNoWait(0), and EndSequence the same as IOUPDNoWait(1).
void clsDDSSerialIF::StartSequence() { Line(SerialLine::DTR, true); }

void clsDDSSerialIF::EndSequence() { Line(SerialLine::DTR, false); }

int32_t clsDDSSerialIF::Send(uint8_t ByteToSend) {
    if (hComm_ <= 0) return 1;
    Out8(ByteToSend);
    return 0;
}

void clsDDSSerialIF::Out8(uint8_t ByteToSend) {
    SCLCK(0);
    ClockOut(ByteToSend, 8, BitOrder::MSBFirst);
}

void clsDDSSerialIF::Out16(uint16_t value) {
    IOUPDNoWait(0);
    SCLCKNoWait(0);
    ClockOut(value, 16, BitOrder::MSBFirst);
    IOUPDNoWait(1);
}

void clsDDSSerialIF::Out32(int32_t value) {
    IOUPD(0);
    SCLCK(0);
    // The cast keeps the bit pattern of a negative value: -1 goes out as 32 ones.
    ClockOut(static_cast<uint32_t>(value), 32, BitOrder::MSBFirst);
    IOUPD(1);
}

int32_t clsDDSSerialIF::SendSeqMSB(const std::vector<uint8_t>& Buffer, int16_t NumBytes) {
    // The 0 for an uninitialised handler does not tell the caller that nothing was sent.
    return initialised_ ? SendFrame(Buffer, NumBytes, BitOrder::MSBFirst) : 0;
}

void clsDDSSerialIF::I2CSCL(int32_t level) {
    i2cSCL_ = VB::CInt(level);
    // RTS carries the data on the DDS side with the opposite sense: sData(1) clears it, I2CSCL(1)
    // sets it.
    Line(SerialLine::RTS, level > 0);
}

int32_t clsDDSSerialIF::I2CSDA() { return CTS(); }

// Shares DTR with the strobe, again in the opposite sense, so I2C traffic also moves the strobe
// line.
void clsDDSSerialIF::I2CSDA(int32_t level) { Line(SerialLine::DTR, level > 0); }

void clsDDSSerialIF::I2CWait() { Wait(); }

void clsDDSSerialIF::I2CInit() { BusIdle(); }

int32_t clsDDSSerialIF::I2CSendSeq(const std::vector<uint8_t>& Sequ, int32_t NumBytes) {
    return Transaction(Sequ, NumBytes, "clsDDSSerialIF.I2CSendSeq");
}

// A fixed microsecond, independent of the configured wait time.
void clsDDSSerialIF::Settle() { modTiming::DelayMicroseconds(1); }

int32_t clsDDSSerialIF::CTS() {
    GetEncoderBits();
    return 1;
}

int32_t clsDDSSerialIF::GetEncoderBits() {
    int32_t status = 0;
    // The 0 for a closed port or failed query looks the same as all lines off, which the shaft
    // decoder reads as phase 3.
    if (hComm_ <= 0 || CurrentSerialLines().ModemStatus(hComm_, status) != 0) return 0;
    return status;
}
