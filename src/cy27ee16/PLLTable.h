#pragma once
// The CY27EE16's PLL settings for a 10 MHz reference: one for each 4 kHz of the chip's output
// from 448 kHz (entry 0) to 120.048 MHz (entry 29900), then a closing 0. The values are worked
// out at build time by tablegen/PLLTableGenerator.cpp.
//
// An entry: bits 30..24 the output divider D; bits 20..18 the charge-pump code; bits 17..8 PB;
// bit 7 the odd bit of P; bits 6..0 Q - 2. P = 2 x (PB + 4) + odd bit, and the output is
// 10 MHz x P / Q / D. Bytes 2, 1 and 0 are the values of registers 0x40 (less its two fixed top
// bits), 0x41 and 0x42.

#include <array>
#include <cstdint>

namespace PLLTable {

inline constexpr int Count = 29902;
extern const std::array<int32_t, Count> Settings;

// The charge-pump code that suits feedback multiplier P.
constexpr int32_t ChargePump(int32_t p) {
    if (p <= 44) return 0;
    if (p <= 479) return 1;
    if (p <= 639) return 2;
    if (p <= 799) return 3;
    return 4;
}

}  // namespace PLLTable
