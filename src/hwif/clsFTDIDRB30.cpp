/*
 * Switches the receiver's IP3 and reset lines through spare bits of the port state.
 */
#include "hwif/clsFTDIDRB30.h"

#include <utility>

namespace {
constexpr uint8_t ResetMask = 0x08;
constexpr uint8_t IP3Mask = 0x10;
}  // namespace

clsFTDIDRB30::clsFTDIDRB30() : clsFTDIDRB30(LibFtdiBackend()) {}

clsFTDIDRB30::clsFTDIDRB30(std::shared_ptr<FtdiBackend> backend)
    : FTDIBitBangIF(QStringLiteral("clsFTDIDRB30"), {"DRB USB ADP", 0xFF, 1, 2, 0}, std::move(backend)) {}

void clsFTDIDRB30::HighIPMode(bool value) {
    // The line is active low: from 0xFF, true gives 0xEF and false gives 0xFF.
    PortState(static_cast<uint8_t>(value ? PortState() & ~IP3Mask : PortState() | IP3Mask));
}

int32_t clsFTDIDRB30::ResetDevice() {
    DropStates();
    const uint8_t low = static_cast<uint8_t>(PortState() & ~ResetMask);
    const uint8_t high = static_cast<uint8_t>(PortState() | ResetMask);
    // The pulse is 1201 states in all and ends low even when PortState has the reset bit set.
    for (const auto& [state, count] : {std::pair{low, 100}, std::pair{high, 1001}, std::pair{low, 100}}) {
        for (int i = 0; i < count; ++i) Append(state);
    }
    UpdateDevice();
    return 0;
}
