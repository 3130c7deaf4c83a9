#pragma once
// The parallel port's data register as a DDS interface: the data, clock and strobe lines are bits
// of the register, and a fourth bit can pulse the receiver's hardware reset. After every line
// change the whole register byte is written, so that its other bits (such as a receiver's mode
// bit kept in PortState) travel along unchanged, and the bit delay follows. The port address,
// delay, polarity and bit numbers take effect at the next line change.

#include "hwif/BitLineIF.h"

#include <memory>

class ParallelPort;

class clsDDSParallelIF : public BitLineIF<DDSInterfaceCommon> {
public:
    // On the ppdev port, failures traced.
    clsDDSParallelIF();
    explicit clsDDSParallelIF(std::unique_ptr<ParallelPort> port);
    ~clsDDSParallelIF() override;

    // Held in microseconds.
    double WaitTime() const override { return waitMicroseconds_ / 1e6; }
    void WaitTime(double seconds) override { waitMicroseconds_ = seconds * 1e6; }
    int32_t RESETBitNo() const { return reset_.Number(); }
    void RESETBitNo(int32_t value) { reset_.Number(value); }
    // The register byte as last written; a write stores it, and the next line change writes it.
    uint8_t PortState() const override { return portState_; }
    void PortState(uint8_t value) override { portState_ = value; }

    // Restores the settings, then the idle levels: strobe high, data low, clock high.
    int32_t Initialise() override;
    // Opens nothing: the port opens at its first write.
    int32_t OpenPort(bool* EventMode = nullptr) override;
    // Releases and closes the port.
    int32_t ClosePort() override;
    // The six keys, once initialised or kept and while RxName is set.
    void SaveSettings() override;
    void RestoreSettings();
    // A 3 ms pulse on the reset bit (active high; low when inverting), then 3 ms for the receiver
    // to settle. Neither wait lets a message handler in: a timer's frame must not reach the lines
    // during the reset.
    int32_t ResetDevice() override;
    int32_t UpdateDevice() override { return 0; }

    int32_t GetEncoderBits() override { return 0; }

    // Termination at shutdown: the settings saved, the port closed.
    void Release();

private:
    // The line's bit set to the level, inverted when Inverting is on; then the register written.
    void SetLine(uint8_t mask, bool level) override;
    void SetBit(uint8_t mask, bool set);
    void WriteRegister();

    std::unique_ptr<ParallelPort> port_;
    double waitMicroseconds_ = 5;
    PortBit reset_{4};
    uint8_t portState_ = 0;
};
