#pragma once
// The block loop: the main window's handling of the sound card's two events. Every captured
// block goes through the receive chain for the receiver's kind (or, while a recording plays,
// through the audio filter and the level stage only) into the sound card's output ring, with the
// display fed before and after the chain, mute, the recorder's hand-off and the handler's own
// time measured. Every played block arms the display redraw and the post-block work on one-shot
// timers, so that both run outside the audio path.
//
// Errors: the real-input handler always skips a failing step; the I/Q handler skips it outside
// development mode, and in it the error ends the handler. Either way the busy flag is cleared.

#include "receiver/ChainBuffers.h"

#include <array>
#include <cstdint>
#include <span>

class QTimer;
class RozadAV8;

namespace frmMainDSP {

constexpr int32_t StatsRingLength = 47;        // about 2 s of blocks
constexpr float PumpLoad = 0.9f;               // above this share of the period the handler pumps
constexpr int32_t ScopeRedrawDelayMs = 1;
constexpr int32_t PostBlockDelayMs = 10;

// Block-loop state. The statistics rings are written only while PublicVars.PerfStatsOn and
// read by the post-block work; they keep their contents while it is off.
inline bool RealBlockBusy = false;
inline bool IQBlockBusy = false;
inline std::array<int16_t, StatsRingLength + 1> InPeakRing{};   // block peak as it arrives
inline std::array<int16_t, StatsRingLength + 1> OutPeakRing{};  // block peak as it leaves
inline std::array<int32_t, StatsRingLength + 1> BlockTimeRing{};  // handler time, whole µs
inline int32_t InPeakIndex = 0;
inline int32_t OutPeakIndex = 0;
inline int32_t BlockTimeIndex = 0;
alignas(64) inline std::array<int16_t, BlockSize> PhaseBitScratch{};

// A receive chain: (first input, second input, count); the demodulated audio comes back in the
// first input. RealChain serves single-channel receivers (DoDSP), IQChain I/Q receivers
// (DoDSPIQ); tests and benchmarks of the loop alone put in the pass-through chain (the audio is
// the first input as it came).
using ReceiveChain = void (*)(int16_t* first, int16_t* second, int32_t count);
void PassThroughChain(int16_t* first, int16_t* second, int32_t count);
extern ReceiveChain RealChain;
extern ReceiveChain IQChain;

// One captured block (Channel1 left, Channel2 right; NoSamples is not used): PublicVars.IQMode
// picks the handler, PublicVars.FlipIQ ("L<->R") the order of the channels.
void SoundCard_DataReady(std::span<int16_t> Channel1, std::span<int16_t> Channel2, int32_t NoSamples);
// One played block (arguments not used): arms the display redraw at 1 ms and the post-block
// work at 10 ms.
void SoundCard_DataOut(std::span<const int16_t> Buffer, int32_t Offset, int32_t NoBytes);

// The block handlers; each takes the block's two inputs of BlockSize samples, the count is not
// used. A block that arrives while the handler is in hand is dropped.
void ProcessBlockReal(int16_t* first, int16_t* second, int32_t count);
void ProcessBlockIQ(int16_t* first, int16_t* second, int32_t count);

// The receiver's sound-card geometry, set in this order: 48000 Hz, two channels in, one out, four
// capture blocks of 2048 frames, 16 bit, an output ring of twice the capture blocks.
void SetBlockGeometry(RozadAV8& card);

// Makes `card` the loop's sound card (frmMainDSP::SoundCard, cleared when the card goes) and
// connects its DataReady and DataOut to the loop. The two timers become one-shot; their owners
// connect what they run: `scopeRedraw` the display redraw, `tmrPerfStats` the post-block work.
// Both must outlive the card's notifications.
void ConnectSoundCard(RozadAV8& card, QTimer& scopeRedraw, QTimer& tmrPerfStats);

// Clears the rings, indexes, flags and the Q carry, forgets the timers and restores the chains.
void ResetBlockLoopForTest();

}  // namespace frmMainDSP
