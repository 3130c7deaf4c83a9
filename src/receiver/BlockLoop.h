#pragma once
// The block loop: the main window's handling of the sound card's two events. Every captured
// block goes through the receive chain for the receiver's kind (or, while a recording plays,
// through the audio filter and the level stage only) into the sound card's output ring, with mute,
// the recorder's hand-off, the display loaded once with the block its source shows (DisplayTap)
// and the handler's own time measured. Every played block owes one wake-up of a one-shot timer,
// whose tick redraws the display and then runs the post-block work, both outside the audio path:
// one frame for every block, spread evenly however the sound server groups its pulls.
//
// Errors: the real-input handler always skips a failing step; the I/Q handler skips it outside
// development mode, and in it the error ends the handler. Either way the busy flag is cleared.

#include "dsp/RateChangeFilter.h"
#include "receiver/BlockGeometry.h"
#include "receiver/IQChain.h"
#include "receiver/RealChain.h"

#include <QPointer>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

class RozadAV8;

namespace frmMainDSP {

struct ReceivePath;

constexpr int32_t StatsRingLength = 47;        // about 2 s of blocks
constexpr float PumpLoad = 0.9f;               // above this share of the period the handler pumps
// A played block's one wake-up: its redraw, then its post-block work. The first of a group comes
// at once (at the next pass of the message loop); the ones after it a little under a block
// period apart, so that they keep pace with the sound card's clock wherever it runs a little fast
// against the desktop's, and catch up with a backlog.
constexpr double PlayedBlockSpacing = BlockPeriod * 31 / 32;  // seconds, 41.3 ms
// The most wake-ups owed at once: the playback buffer's blocks, the most a sound server can take
// in one pull. More mean that the desktop thread was held and the notifications queued behind
// it; the display shows only the last block it was given, so the surplus is not drawn.
constexpr int32_t MostPlayedBlocksOwed = 8;

// A receive chain: (path, first input, second input, count); the demodulated audio comes back in
// the first input. DoDSP serves single-channel receivers, DoDSPIQ I/Q receivers; tests and
// benchmarks of the loop alone put in the pass-through chain (the audio is the first input as it
// came).
using ReceiveChain = void (*)(ReceivePath& rx, int16_t* first, int16_t* second, int32_t count);
void PassThroughChain(ReceivePath& rx, int16_t* first, int16_t* second, int32_t count);

// One statistics ring: a value for each of the last StatsRingLength blocks (one spare element).
template <typename T>
using StatsRing = std::array<T, StatsRingLength + 1>;

// The block loop's state. The statistics rings are written only while PublicVars.PerfStatsOn
// and read by the post-block work; they keep their contents while it is off.
struct BlockLoopState {
    ReceiveChain RealChain = DoDSP;
    ReceiveChain IQChain = DoDSPIQ;
    bool RealBlockBusy = false;
    bool IQBlockBusy = false;
    int64_t DroppedBlocks = 0;  // blocks that arrived while the handler was in hand
    StatsRing<int16_t> InPeakRing{};    // block peak as it arrives
    StatsRing<int16_t> OutPeakRing{};   // block peak as it leaves
    StatsRing<int32_t> BlockTimeRing{};  // handler time, whole µs
    int32_t InPeakIndex = 0;
    int32_t OutPeakIndex = 0;
    int32_t BlockTimeIndex = 0;
    // The output block that holds the end of a file's data, until it has been heard; -1 for none.
    int64_t PlaybackEndBlock = -1;
    // Brings a played file of a lower rate, zero-stuffed by the player, back to its level without
    // the images of its spectrum.
    RateChangeFilter PlaybackUpsampling{BlockSize, SampleRate, RateChangeFilter::Use::Upsampling};
    int64_t PlaybackStartsFiltered = 0;  // the player's count of starts the filters' samples belong to
    alignas(64) std::array<int16_t, BlockSize> PhaseBitScratch{};
    int16_t LastQSample = 0;  // the last Q sample of the previous block, for the one-sample delay
    // The one-shot timer of the played blocks' wake-ups; its tick redraws the display and then runs
    // the post-block work.
    QPointer<QTimer> PostBlockTimer;
    QObject TickReceiver;                // the context of the tick's connection: it ends with the loop
    int32_t PlayedBlocksOwed = 0;        // played blocks whose wake-up has not run yet
    int64_t NextTickDue = 0;             // clock ticks: when the armed wake-up is due
    std::optional<int64_t> LastTickDue;  // clock ticks: when the last wake-up was due
};

// One captured block (Channel1 left, Channel2 right; NoSamples is not used): PublicVars.IQMode
// picks the handler, PublicVars.FlipIQ ("L<->R") the order of the channels.
void SoundCard_DataReady(ReceivePath& rx, std::span<int16_t> Channel1, std::span<int16_t> Channel2,
                         int32_t NoSamples);
// One played block (arguments not used): owes one wake-up of the timer whose tick redraws the
// display and then runs the post-block work; arms it unless a wake-up is already pending.
void SoundCard_DataOut(ReceivePath& rx, std::span<const int16_t> Buffer, int32_t Offset, int32_t NoBytes);

// The block handlers; each takes the block's two inputs of BlockSize samples, the count is not
// used. A block that arrives while the handler is in hand is dropped.
void ProcessBlockReal(ReceivePath& rx, int16_t* first, int16_t* second, int32_t count);
void ProcessBlockIQ(ReceivePath& rx, int16_t* first, int16_t* second, int32_t count);

// Frames by which a played file's sound leaves the playback path late: the centre taps of the
// filters it goes through (the upsampling of a lower rate, the audio filter, the notch).
int32_t PlaybackDelay(const ReceivePath& rx);

// The receiver's sound-card geometry, set in this order: 48000 Hz, two channels in, one out, four
// capture blocks of 2048 frames, 16 bit, an output ring of twice the capture blocks.
void SetBlockGeometry(RozadAV8& card);

// Makes `card` the receive path's sound card (cleared when the card goes) and connects its
// DataReady and DataOut to the path's loop. The timer becomes the played blocks' one-shot: each
// tick arms the next wake-up still owed and then runs `playedBlockWork` (the display redraw, then
// the post-block work). Stopping the timer from outside (switching off) cancels the wake-ups owed.
// The path must outlive the card's notifications and the timer.
void ConnectSoundCard(ReceivePath& rx, RozadAV8& card, QTimer& tmrPerfStats, std::function<void()> playedBlockWork);

}  // namespace frmMainDSP
