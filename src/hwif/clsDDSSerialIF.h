#pragma once
// The serial port's modem-control lines as a DDS interface; no serial data is sent. The clock is
// the transmit line held in break, the data RTS and the strobe DTR, both inverted (a 1 clears the
// line); as an I2C master the clock is RTS and the data DTR, not inverted. CTS and DSR are the
// shaft encoder's inputs.
//
// The port opens in poll mode on the handler's own descriptor, or in event mode through the main
// window's serial control (MSCommCtl), whose OnComm then reports each CTS or DSR change: the
// handler reads the modem lines every millisecond on the GUI thread while that port is open.
// Port number n is /dev/ttyS(n - 1), unless the receiver's section names a "SerialDevice".
// Line operations on a closed port wait but change nothing.

#include "app/modTiming.h"
#include "hwif/DDSInterfaceCommon.h"
#include "hwif/I2CBitBang.h"

#include <QPointer>
#include <QTimer>

class MSComm;
enum class SerialLine;

class clsDDSSerialIF : public DDSInterfaceCommon, public I2CBitBang {
public:
    clsDDSSerialIF();

    // Seconds at the interface, held in microseconds.
    double WaitTime() const override { return waitTime_ / 1e6; }
    void WaitTime(double seconds) override { waitTime_ = seconds * 1e6; }
    int32_t PortNo() const override { return portNo_; }
    void PortNo(int32_t value) override { portNo_ = value; }
    QObject* MSCommCtl() const override { return msCommCtl_; }
    void MSCommCtl(QObject* control) override { msCommCtl_ = control; }
    // The open port's handle; 0 while closed.
    int32_t hComm() const { return hComm_; }
    // The mode the last OpenPort asked for.
    bool EventMode() const { return eventMode_; }

    // Restores the settings, then data, strobe and clock low; 0.
    int32_t Initialise() override;
    // The port's handle, or 0 after a message box when it does not open. An open port is kept,
    // whatever the mode asked for. EventMode null: poll mode.
    int32_t OpenPort(bool* EventMode = nullptr) override;
    // Poll mode: 1 when the descriptor closed cleanly, else 0. Event mode, or nothing open: 0.
    int32_t ClosePort() override;
    // Reads and drops what the port received: the encoder's port carries no data. DeviceError
    // when the port refuses.
    void DiscardInput();
    // "PortNo" and "SerialWaitTime" (seconds), once initialised or kept and while RxName is set.
    void SaveSettings() override;
    // A stored "PortNo" of 0 or less restores as 1.
    void RestoreSettings();
    int32_t ResetDevice() override { return 0; }
    int32_t UpdateDevice() override { return 0; }

    // Clock: break on for non-zero (only bit 0 counts), off for 0.
    void SCLCK(int32_t State) override;
    void SCLCKNoWait(int32_t State);
    // Data: RTS cleared for non-zero, set for 0.
    void sData(int32_t State) override;
    // Strobe: DTR cleared for a level above 0, set otherwise.
    void IOUPD(int32_t State) override;
    void IOUPDNoWait(int32_t State);
    void StartSequence();  // DTR set
    void EndSequence();    // DTR cleared

    // 1 without sending while the port is closed; else Out8 and 0.
    int32_t Send(uint8_t ByteToSend) override;
    // Clock low, then the bits from the most significant down; the strobe is not touched.
    void Out8(uint8_t ByteToSend) override;
    // As Out8 over 16 bits, between the strobe going low and high; the strobe and the first
    // clock change do not wait.
    void Out16(uint16_t value) override;
    // As Out8 over 32 bits, between the strobe going low and high.
    void Out32(int32_t value);
    // 0 without touching a line until initialised.
    int32_t SendSeqMSB(const std::vector<uint8_t>& Buffer, int16_t NumBytes) override;

    // The I2C lines: a level above 0 sets the line, no wait. Reading SDA reads CTS().
    int16_t I2CSCL() const { return i2cSCL_; }
    void I2CSCL(int32_t level) override;
    int32_t I2CSDA() override;
    void I2CSDA(int32_t level) override;
    void I2CInit() override;
    // Start, Sequ[0 .. NumBytes - 1], stop, 1 us after the idle bus; 0, acknowledged or not.
    // NumBytes is taken as a 16-bit count: OverflowError beyond it, SubscriptError beyond Sequ,
    // with no line touched.
    int32_t I2CSendSeq(const std::vector<uint8_t>& Sequ, int32_t NumBytes) override;
    void I2CWait() override;
    // Queries the modem status and answers 1 whatever it holds: no acknowledge is ever seen.
    int32_t CTS();

    // The modem status (ModemStatusBit values); 0 while closed or when the query fails.
    int32_t GetEncoderBits() override;
    int32_t GetEncoderB0() { return GetEncoderBits() & 1; }
    int32_t GetEncoderB1() { return GetEncoderBits() & 2; }

    // Termination: the port closed, the settings saved when initialised, the control let go.
    void Release();

    // Runs every millisecond while a port is open in event mode.
    QTimer modemPoll;

private:
    void Line(SerialLine line, bool on);
    void Wait() const { modTiming::DelayMicroseconds(static_cast<float>(waitTime_)); }
    // The control as the serial control it must be; NoObjectError when it is not.
    MSComm& Control() const;
    // The receiver's "SerialDevice"; empty when it names none.
    QString SerialDevice() const;
    // The device to open: the receiver's "SerialDevice", else the device of PortNo.
    QString DeviceName() const;
    // The message for a port that did not open with `error` (an errno, ConsoleRefused or 0).
    QString UnableToOpen(const QString& device, int error) const;
    int32_t OpenEventMode();
    int32_t OpenPollMode();
    void PollModemLines();
    void Settle() override;

    int32_t portNo_ = 1;
    QPointer<QObject> msCommCtl_;  // the main window's; null once it is gone
    int32_t hComm_ = 0;
    bool eventMode_ = false;
    bool portIsControls_ = false;  // the open port is the control's
    int32_t modemStatus_ = 0;      // as last read by the poll
    int16_t i2cSCL_ = 0;
};
