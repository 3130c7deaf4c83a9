/*
 * Drives the interface lines by editing a kept copy of the port's register and writing the whole
 * byte out. Line changes go through SetLine, SetBit and WriteRegister, while the reset pulse
 * writes the port directly so as to choose its own delay.
 */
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
    : BitLineIF(0, 1, 2, QStringLiteral("clsDDSParallelIF"), 5e-6), port_(std::move(port)) {
    modTiming::InitTiming();
}

clsDDSParallelIF::~clsDDSParallelIF() = default;

int32_t clsDDSParallelIF::Initialise() {
    modTiming::InitTiming();
    // Restored before the lines move, since address, polarity and bit numbers decide what is
    // written.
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
    // The flags keep values that were not yet restored from replacing the stored ones.
    if (!rxName_.isEmpty() && (initialised_ || keep_)) BitLineKeys<clsDDSParallelIF>().Save(*this, rxName_);
}

void clsDDSParallelIF::RestoreSettings() {
    if (!rxName_.isEmpty()) BitLineKeys<clsDDSParallelIF>().Restore(*this, rxName_);
}

int32_t clsDDSParallelIF::ResetDevice() {
    // Both edges skip WriteRegister, whose delay is the bit delay and not the one needed here.
    SetBit(reset_.Mask(), !Inverting());
    port_->Write(PortAddress(), portState_);
    modTiming::DelayMicrosecondsWithoutPumping(ResetHold);
    SetBit(reset_.Mask(), Inverting());
    port_->Write(PortAddress(), portState_);
    modTiming::DelayMicrosecondsWithoutPumping(ResetHold);
    return 0;
}

void clsDDSParallelIF::Release() {
    SaveSettings();
    ClosePort();
}

void clsDDSParallelIF::SetLine(uint8_t mask, bool level) {
    // With Inverting on, a high level clears the bit and a low one sets it.
    SetBit(mask, level != Inverting());
    WriteRegister();
}

void clsDDSParallelIF::SetBit(uint8_t mask, bool set) {
    // With 0x81 held and mask 0x02, setting gives 0x83 and clearing gives 0x81 again.
    portState_ = static_cast<uint8_t>(set ? portState_ | mask : portState_ & ~mask);
}

void clsDDSParallelIF::WriteRegister() {
    port_->Write(PortAddress(), portState_);
    modTiming::DelayMicroseconds(static_cast<float>(waitMicroseconds_));
}
