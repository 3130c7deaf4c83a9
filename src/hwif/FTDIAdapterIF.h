#pragma once
// An FTDI adapter in asynchronous bit-bang mode as a DDS interface. Line operations touch no pin:
// each appends the whole new output byte (PortState) to a state buffer, and UpdateDevice sends the
// buffer in one write, which the adapter puts on its pins one byte after another. The adapter is
// opened (with its pin mask and 38400 baud) by the first transfer and kept open until a transfer
// step fails, the port is closed or, for a handler that asks for it, the transfer is done.

#include "hwif/DDSInterfaceCommon.h"
#include "hwif/clsD2XX.h"

class FTDIAdapterIF : public DDSInterfaceCommon {
public:
    // The adapter's output byte as the last line operation left it; a write appends nothing.
    uint8_t PortState() const override { return portState_; }
    void PortState(uint8_t value) override { portState_ = value; }
    bool FT_Error_Report() const { return driver_.FT_Enable_Error_Report(); }
    void FT_Error_Report(bool value) { driver_.FT_Enable_Error_Report(value); }
    // The states waiting for UpdateDevice, oldest first.
    std::vector<uint8_t> PendingStates() const;

    // Appends PortState as it is.
    void UpdatePortState() { Append(portState_); }
    // Sends the buffered states in one write, opening the adapter first if needed. On a failing
    // step the adapter is closed; the buffer is emptied either way. 0 or the failing status.
    int32_t UpdateDevice() override;

protected:
    // The adapter by its USB product description, with a 1 in `pinMask` for each output pin and
    // room for `capacity` states between two transfers.
    FTDIAdapterIF(const QString& name, double waitTime, const QString& description, uint8_t pinMask,
                  int32_t capacity, std::shared_ptr<FtdiBackend> backend);

    // Appends one state; a full buffer is first sent, so nothing is ever written past its end.
    void Append(uint8_t state);
    void DropStates() { count_ = 0; }
    // Sets or clears the mask's bits of PortState, then appends it.
    void ChangeLines(uint8_t mask, bool set);

    // Each step of UpdateDevice as it begins, and the failure text of the step that failed, for a
    // handler that traces its transfers.
    virtual void TraceTransfer(const QString&) {}
    // Closes the adapter after each successful transfer.
    virtual bool CloseAfterTransfer() const { return false; }

    std::shared_ptr<FtdiBackend> backend_;
    clsD2XX driver_;
    QString description_;

private:
    // The trace line and the message that the adapter did not open, once until it opens.
    void ReportAbsent(int32_t status);

    uint8_t pinMask_;
    bool absenceReported_ = false;
    uint8_t portState_ = 0;
    std::vector<uint8_t> states_;
    int32_t count_ = 0;
};
