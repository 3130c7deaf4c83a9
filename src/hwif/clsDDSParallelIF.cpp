#include "hwif/clsDDSParallelIF.h"

#include "app/ErrorPolicy.h"
#include "app/modTiming.h"
#include "platform/ParallelPort.h"

namespace {
// Each half of the reset pulse, microseconds.
constexpr float ResetHold = 3000;
}  // namespace

clsDDSParallelIF::clsDDSParallelIF() : clsDDSParallelIF(CreatePpdevParallelPort(ErrorPolicy::TraceLine)) {}

clsDDSParallelIF::clsDDSParallelIF(std::unique_ptr<ParallelPort> port)
    : DDSInterfaceCommon(QStringLiteral("clsDDSParallelIF"), 5e-6), BitLineSettings(0, 1, 2), port_(std::move(port)) {
    modTiming::InitTiming();
}

clsDDSParallelIF::~clsDDSParallelIF() = default;

int32_t clsDDSParallelIF::Initialise() {
    modTiming::InitTiming();
    RestoreSettings();
    IOUPD(1);
    sData(0);
    SCLCK(1);
    initialised_ = true;
    return 0;
}

int32_t clsDDSParallelIF::OpenPort(bool*) { return 1; }

int32_t clsDDSParallelIF::ClosePort() {
    port_->Close();
    return 0;
}

void clsDDSParallelIF::SaveSettings() {
    if (!rxName_.isEmpty() && initialised_) BitLineKeys<clsDDSParallelIF>().Save(*this, rxName_);
}

void clsDDSParallelIF::RestoreSettings() {
    if (!rxName_.isEmpty()) BitLineKeys<clsDDSParallelIF>().Restore(*this, rxName_);
}

int32_t clsDDSParallelIF::ResetDevice() {
    SetBit(reset_.Mask(), !Inverting());
    port_->Write(PortAddress(), portState_);
    modTiming::DelayMicrosecondsWithoutPumping(ResetHold);
    SetBit(reset_.Mask(), Inverting());
    port_->Write(PortAddress(), portState_);
    modTiming::DelayMicrosecondsWithoutPumping(ResetHold);
    return 0;
}

void clsDDSParallelIF::sData(int32_t State) { SetLine(SDATAMask(), State != 0); }
void clsDDSParallelIF::SCLCK(int32_t State) { SetLine(SCLCKMask(), State > 0); }
void clsDDSParallelIF::IOUPD(int32_t State) { SetLine(IOUPDMask(), State > 0); }

int32_t clsDDSParallelIF::Send(uint8_t ByteToSend) {
    Out8(ByteToSend);
    return 0;
}

void clsDDSParallelIF::Out8(uint8_t value) { ClockOutByte(value, BitOrder::MSBFirst); }
void clsDDSParallelIF::Out8LSB(uint8_t value) { ClockOutByte(value, BitOrder::LSBFirst); }
void clsDDSParallelIF::Out16(uint16_t value) { ClockOutWord(value); }

int32_t clsDDSParallelIF::SendSeqMSB(const std::vector<uint8_t>& Buffer, int16_t NumBytes) {
    return initialised_ ? SendFrame(Buffer, NumBytes, BitOrder::MSBFirst) : 0;
}

int32_t clsDDSParallelIF::SendSeqLSB(const std::vector<uint8_t>& Buffer, int16_t NumBytes) {
    return initialised_ ? SendFrame(Buffer, NumBytes, BitOrder::LSBFirst) : 0;
}

void clsDDSParallelIF::Release() {
    SaveSettings();
    ClosePort();
}

void clsDDSParallelIF::SetLine(uint8_t mask, bool level) {
    SetBit(mask, level != Inverting());
    WriteRegister();
}

void clsDDSParallelIF::SetBit(uint8_t mask, bool set) {
    portState_ = static_cast<uint8_t>(set ? portState_ | mask : portState_ & ~mask);
}

void clsDDSParallelIF::WriteRegister() {
    port_->Write(PortAddress(), portState_);
    modTiming::DelayMicroseconds(static_cast<float>(waitMicroseconds_));
}
