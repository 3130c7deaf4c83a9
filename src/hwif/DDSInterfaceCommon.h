#pragma once
// The state every interface handler keeps for the common members, the frame its line operations
// make, and the line settings of the handlers that drive bits of a port.

#include "tuning/DDSInterface.h"

#include <array>

class DDSInterfaceCommon : public DDSInterface {
public:
    QString Name() const override { return name_; }
    void Name(const QString& value) override { name_ = value; }
    QString RxName() const override { return rxName_; }
    void RxName(const QString& value) override { rxName_ = value; }
    double WaitTime() const override { return waitTime_; }
    void WaitTime(double seconds) override { waitTime_ = seconds; }
    bool Initialised() const override { return initialised_; }

protected:
    DDSInterfaceCommon(const QString& name, double waitTime) : name_(name), waitTime_(waitTime) {}

    enum class BitOrder { MSBFirst, LSBFirst };
    // One frame over the handler's own line operations: strobe low, clock low; for each of
    // Buffer[0 .. NumBytes - 1] eight bits in the given order, each as data, clock high, clock
    // low; strobe high. 0 when done; -32767, with no line touched, while a frame of the same order
    // is being sent (a line wait let a message handler in). SubscriptError when Buffer is shorter
    // than NumBytes.
    int32_t SendFrame(const std::vector<uint8_t>& Buffer, int16_t NumBytes, BitOrder order);

    QString name_;
    QString rxName_;
    double waitTime_;
    bool initialised_ = false;

private:
    std::array<bool, 2> frameBusy_{};  // per BitOrder
};

// Port address, polarity and the bit numbers of the data, clock and strobe lines.
class BitLineSettings {
public:
    int32_t PortAddress() const { return portAddress_; }
    void PortAddress(int32_t value) { portAddress_ = value; }
    bool Inverting() const { return inverting_; }
    void Inverting(bool value) { inverting_ = value; }
    int32_t SDATABitNo() const { return sdataBitNo_; }
    void SDATABitNo(int32_t value) { sdataBitNo_ = value; }
    int32_t SCLCKBitNo() const { return sclckBitNo_; }
    void SCLCKBitNo(int32_t value) { sclckBitNo_ = value; }
    int32_t IOUPDBitNo() const { return ioupdBitNo_; }
    void IOUPDBitNo(int32_t value) { ioupdBitNo_ = value; }

protected:
    BitLineSettings(int32_t sdata, int32_t sclck, int32_t ioupd)
        : sdataBitNo_(sdata), sclckBitNo_(sclck), ioupdBitNo_(ioupd) {}

private:
    int32_t portAddress_ = 888;
    bool inverting_ = false;
    int32_t sdataBitNo_;
    int32_t sclckBitNo_;
    int32_t ioupdBitNo_;
};

// The bit delay of the serial handlers: one bit time at 230400 baud.
inline constexpr double SerialBitTime = 1.0 / 230400.0;
