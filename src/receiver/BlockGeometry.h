#pragma once
// The receive path's block: 2048 samples at 48000 Hz. The block arrays of the chains hold one
// block in 0..2047 and, behind it, the working room an FFT filter needs (2048..4095), plus one
// spare element; they are aligned for the vector library.

#include <array>
#include <cstdint>

namespace frmMainDSP {

constexpr int32_t SampleRate = 48000;
constexpr int32_t BlockSize = 2048;
constexpr double BlocksPerSecond = double(SampleRate) / BlockSize;  // 23.4375
// Seconds of one block (1 / BlocksPerSecond, to nine places as the timing figures state it): the
// handler's time budget.
constexpr double BlockPeriod = 0.042666666;
// The share of the block period that work of that many microseconds takes.
constexpr float BlockLoad(double microseconds) { return float(microseconds / 1000000.0 / BlockPeriod); }

using ChainArray = std::array<float, 4097>;

}  // namespace frmMainDSP
