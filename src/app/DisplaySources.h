#pragma once
// The display sources, as PublicVars.ScopeSource holds them and the optSpectrumSource buttons are
// indexed: where in the receive path the block the display shows is taken.

#include <cstdint>

namespace DisplaySource {
inline constexpr int32_t SoundCard = 0;
inline constexpr int32_t BeforeDemod = 1;
inline constexpr int32_t AfterDemod = 2;  // after the mixer: what the demodulator gets
inline constexpr int32_t AudioOut = 3;
inline constexpr int32_t CorrectedIF = 4;  // I/Q receivers: the channels as corrected, before the blanker
}  // namespace DisplaySource
