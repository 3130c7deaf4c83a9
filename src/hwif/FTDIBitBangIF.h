#pragma once
// An FTDI adapter in asynchronous bit-bang mode as a DDS interface. Line operations touch no
// pin: each appends the whole new output byte (PortState) to a state buffer, and UpdateDevice
// sends the buffer in one write, which the adapter puts on its pins one byte after another. The
// adapter is opened (with its pin mask and 38400 baud) by the first transfer and kept open until a
// transfer step fails or the port is closed.
//
// Settings, in the section RxName: the parallel handler's keys are read, but only "PortAddress"
// and "ParallelWaitTime" are written, since the bit numbers and polarity are forced here and
// would otherwise overwrite the parallel port's. "FTDIDevice" ("vid:pid", read only) names an
// adapter with its own USB IDs.

#include "hwif/DDSInterfaceCommon.h"
#include "hwif/clsD2XX.h"

class FTDIBitBangIF : public DDSInterfaceCommon, public BitLineSettings {
public:
    // Every state the buffer holds between two transfers.
    static constexpr int32_t StateCapacity = 65537;

    // The adapter's output byte as the last line operation left it; a write appends nothing.
    uint8_t PortState() const override { return portState_; }
    void PortState(uint8_t value) override { portState_ = value; }
    bool FT_Error_Report() const { return driver_.FT_Enable_Error_Report(); }
    void FT_Error_Report(bool value) { driver_.FT_Enable_Error_Report(value); }
    // The states waiting for UpdateDevice, oldest first.
    std::vector<uint8_t> PendingStates() const;

    // Restores the settings, then forces the bit numbers and polarity. Opens nothing.
    int32_t Initialise() override;
    // Opens nothing.
    int32_t OpenPort(bool* EventMode = nullptr) override;
    // Closes the adapter if it is open; the next transfer opens it again.
    int32_t ClosePort() override;
    void SaveSettings() override;
    void RestoreSettings();
    // Sends the buffered states in one write, opening the adapter first if needed. On a failing
    // step the adapter is closed; the buffer is emptied either way. 0 or the failing status.
    int32_t UpdateDevice() override;

    // A non-zero State is high.
    void sData(int32_t State) override;
    // A positive State is high.
    void SCLCK(int32_t State) override;
    void IOUPD(int32_t State) override;
    // Appends PortState as it is.
    void UpdatePortState() { Append(portState_); }
    int32_t Send(uint8_t ByteToSend) override;
    void Out8(uint8_t value) override;
    void Out8LSB(uint8_t value) override;
    void Out16(uint16_t value) override;
    // Nothing is buffered, and 0 returned, until Initialise has run.
    int32_t SendSeqMSB(const std::vector<uint8_t>& Buffer, int16_t NumBytes) override;
    int32_t SendSeqLSB(const std::vector<uint8_t>& Buffer, int16_t NumBytes) override;

    // Termination at shutdown: the settings saved, the adapter closed.
    void Release();

protected:
    struct Adapter {
        const char* description;  // USB product description
        uint8_t pinMask;          // a 1 for each output pin
        int32_t sdata, sclck, ioupd;
    };
    FTDIBitBangIF(const QString& name, const Adapter& adapter, std::shared_ptr<FtdiBackend> backend);

    // Appends one state; a full buffer is first sent, so nothing is ever lost or overrun.
    void Append(uint8_t state);
    void DropStates() { count_ = 0; }

    std::shared_ptr<FtdiBackend> backend_;
    clsD2XX driver_;

private:
    void SetLine(uint8_t mask, bool level);
    void ForceLines();

    Adapter adapter_;
    uint8_t portState_ = 0;
    std::vector<uint8_t> states_ = std::vector<uint8_t>(StateCapacity);
    int32_t count_ = 0;
};
