#pragma once
// The FTDI FT232R adapter ("FT232R USB UART", bit-bang mode, all eight pins outputs) as an I2C
// bus master: clock on pin 1, data on pin 0; pins 2 to 7 carry the front panel's switching lines,
// set through PortState, in every state. No three-wire bus. Each step of a transfer is traced,
// prefixed with Name & ".UpdateDevice".
//
// Settings, in the section RxName: "SerialWaitTime" (seconds) and "PortState".

#include "hwif/FTDIAdapterIF.h"
#include "hwif/I2CBitBang.h"

#include <QVariant>

class clsFT232IF : public FTDIAdapterIF, public I2CBitBang {
public:
    // Every state the buffer holds between two transfers: more than the 615 of the largest
    // frequency update.
    static constexpr int32_t StateCapacity = 1025;

    // On the libftdi layer.
    clsFT232IF();
    explicit clsFT232IF(std::shared_ptr<FtdiBackend> backend);

    QString USB_Device_Name() const { return description_; }
    void USB_Device_Name(const QString& value) { description_ = value; }
    // Untyped: empty (false) until written.
    QVariant CloseUSBPortAlways() const { return closeUSBPortAlways_; }
    void CloseUSBPortAlways(const QVariant& value) { closeUSBPortAlways_ = value; }
    int32_t SCLBitNo() const { return scl_.Number(); }
    void SCLBitNo(int32_t value) { scl_.Number(value); }
    int32_t SDABitNo() const { return sda_.Number(); }
    void SDABitNo(int32_t value) { sda_.Number(value); }

    // A non-zero level sets the line; each write appends a state.
    int32_t I2CSCL() const { return i2cSCL_; }
    void I2CSCL(int32_t level) override;
    void I2CSDA(int32_t level) override;
    // The data line is not read back: always 0, so every byte counts as acknowledged.
    int32_t I2CSDA() override { return 0; }
    // The pin timing is the adapter's bit-bang rate.
    void I2CWait() override {}
    // 2 states.
    void I2CInit() override { BusIdle(); }
    // 8 + 27 x NumBytes states, sent by the next UpdateDevice.
    int32_t I2CSendSeq(const std::vector<uint8_t>& Sequ, int32_t NumBytes) override;

    int32_t StartSequence() { return 0; }
    int32_t EndSequence() { return 0; }
    int32_t ResetDevice() override { return 0; }
    // Opens nothing: the first transfer does.
    int32_t OpenPort(bool* EventMode = nullptr) override;
    // Closes the adapter, open or not; the next transfer opens it again.
    int32_t ClosePort() override;
    // Restores the settings and fixes the pins. Opens and appends nothing.
    int32_t Initialise() override;
    void SaveSettings() override;
    void RestoreSettings();

    // Termination at shutdown, each step's errors skipped: the adapter closed, the settings saved
    // when initialised, the adapter's handle let go.
    void Release();

private:
    static const SettingsTable<clsFT232IF>& Settings();
    void TraceTransfer(const QString& text) override;
    bool CloseAfterTransfer() const override { return closeUSBPortAlways_.toBool(); }
    // PortState as a setting: a byte, anything else leaves it as it is.
    int32_t SavedPortState() const { return PortState(); }
    void SavedPortState(int32_t value) { PortState(uint8_t(value)); }

    PortBit scl_{1};
    PortBit sda_{0};
    int32_t i2cSCL_ = 0;
    QVariant closeUSBPortAlways_;
};
