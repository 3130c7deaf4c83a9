#pragma once
// The main window's block arrays that the two receive chains, the demodulators, the level and
// audio stages and the block loop's playback path share. Each holds one block in 0..2047 and,
// behind it, the working room an FFT filter needs (2048..4095), plus one spare element. They are
// static, so the block path never allocates, and aligned for the vector library.

#include <array>
#include <cstddef>
#include <cstdint>

namespace frmMainDSP {

constexpr int32_t BlockSize = 2048;  // samples of one block at 48000 Hz
constexpr double BlockPeriod = 0.042666666;  // seconds of one block, the handler's time budget
// The share of the block period that work of that many microseconds takes.
constexpr float BlockLoad(double microseconds) { return float(microseconds / 1000000.0 / BlockPeriod); }
using ChainArray = std::array<float, 4097>;

alignas(64) inline ChainArray AudioBuf{};  // the demodulated audio, the chains' output block
alignas(64) inline ChainArray NCOBufA{};   // the chain oscillator's two outputs
alignas(64) inline ChainArray NCOBufB{};
alignas(64) inline ChainArray LMSBlock{};  // the audio decimated by 4; scratch of the playback path

inline void ResetChainBuffersForTest()
{
    AudioBuf.fill(0);
    NCOBufA.fill(0);
    NCOBufB.fill(0);
    LMSBlock.fill(0);
}

}  // namespace frmMainDSP
