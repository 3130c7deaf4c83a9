#pragma once
// The state every interface handler keeps for the common members, the frame its line operations
// make, and the line settings of the handlers that drive bits of a port.

#include "platform/SettingsTable.h"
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
    // A handler the receiver does not drive, in the model's section: it saves only settings the
    // user set on it (KeepSettings), at the close or before the model changes.
    void Standby(const QString& rxName) {
        rxName_ = rxName;
        initialised_ = keep_ = false;
    }
    void KeepSettings() { keep_ = true; }

protected:
    DDSInterfaceCommon(const QString& name, double waitTime) : name_(name), waitTime_(waitTime) {}

    enum class BitOrder { MSBFirst, LSBFirst };
    // One frame over the handler's own line operations: strobe low, clock low; for each of
    // Buffer[0 .. NumBytes - 1] eight bits in the given order, each as data, clock high, clock
    // low; strobe high. 0 when done; -32767, with no line touched, while a frame of the same order
    // is being sent (a line wait let a message handler in). SubscriptError when Buffer is shorter
    // than NumBytes.
    int32_t SendFrame(const std::vector<uint8_t>& Buffer, int16_t NumBytes, BitOrder order);
    // The low `bits` bits of value in the given order, each as data, clock high, clock low.
    void ClockOut(uint32_t value, int bits, BitOrder order);
    // Out8 and Out8LSB: clock low, then the byte's eight bits; no strobe.
    void ClockOutByte(uint8_t value, BitOrder order);
    // Out16: strobe low, clock low, the sixteen bits from bit 15 down, strobe high.
    void ClockOutWord(uint16_t value);

    QString name_;
    QString rxName_;
    double waitTime_;
    bool initialised_ = false;
    bool keep_ = false;

private:
    std::array<bool, 2> frameBusy_{};  // per BitOrder
};

// One line's bit of a port's output byte. A write keeps the number And 7 and the mask 2 to
// that power.
class PortBit {
public:
    explicit PortBit(int32_t number) { Number(number); }
    int32_t Number() const { return number_; }
    void Number(int32_t value) {
        number_ = value & 7;
        mask_ = uint8_t(1u << number_);
    }
    uint8_t Mask() const { return mask_; }

private:
    int32_t number_ = 0;
    uint8_t mask_ = 1;
};

// Port address, polarity and the bit numbers of the data, clock and strobe lines.
class BitLineSettings {
public:
    int32_t PortAddress() const { return portAddress_; }
    void PortAddress(int32_t value) { portAddress_ = value; }
    bool Inverting() const { return inverting_; }
    void Inverting(bool value) { inverting_ = value; }
    int32_t SDATABitNo() const { return sdata_.Number(); }
    void SDATABitNo(int32_t value) { sdata_.Number(value); }
    int32_t SCLCKBitNo() const { return sclck_.Number(); }
    void SCLCKBitNo(int32_t value) { sclck_.Number(value); }
    int32_t IOUPDBitNo() const { return ioupd_.Number(); }
    void IOUPDBitNo(int32_t value) { ioupd_.Number(value); }

protected:
    BitLineSettings(int32_t sdata, int32_t sclck, int32_t ioupd) : sdata_(sdata), sclck_(sclck), ioupd_(ioupd) {}

    uint8_t SDATAMask() const { return sdata_.Mask(); }
    uint8_t SCLCKMask() const { return sclck_.Mask(); }
    uint8_t IOUPDMask() const { return ioupd_.Mask(); }

private:
    int32_t portAddress_ = 888;
    bool inverting_ = false;
    PortBit sdata_;
    PortBit sclck_;
    PortBit ioupd_;
};

// The limits of the handlers' keys: a line delay beyond a second would stall every tuning, a port
// address lies in the I/O space, a bit number is a byte.
inline constexpr double MaxLineDelay = 1.0;
inline constexpr int32_t MaxPortAddress = 0xFFFF;
inline constexpr int32_t MaxBitNo = 255;

// The settings of a handler that drives bits of a port, in the section RxName: the port address,
// the bit delay in seconds, the polarity and the strobe, data and clock bit numbers.
template <typename Handler>
const SettingsTable<Handler>& BitLineKeys() {
    static const SettingsTable<Handler> table{
        {"PortAddress", &Handler::PortAddress, &Handler::PortAddress, 0, MaxPortAddress},
        {"ParallelWaitTime", &Handler::WaitTime, &Handler::WaitTime, 0.0, MaxLineDelay},
        {"Inverting", &Handler::Inverting, &Handler::Inverting},
        {"IOUPDBitNo", &Handler::IOUPDBitNo, &Handler::IOUPDBitNo, 0, MaxBitNo},
        {"SDATABitNo", &Handler::SDATABitNo, &Handler::SDATABitNo, 0, MaxBitNo},
        {"SCLCKBitNo", &Handler::SCLCKBitNo, &Handler::SCLCKBitNo, 0, MaxBitNo},
    };
    return table;
}

// The bit delay of the serial handlers: one bit time at 230400 baud.
inline constexpr double SerialBitTime = 1.0 / 230400.0;
