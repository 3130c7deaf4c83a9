#pragma once
// The output ring between the receive chain and the playback device: the writer puts one block
// a capture notification, the reader takes one a playback notification, `distance` blocks behind
// it, so that each block is heard a fixed delay after its capture. It knows nothing of the
// device: it is told the times of the notifications (clock ticks, when the device passed them)
// and answers what to play, and what happened (Event) for its owner to trace, tell or pass on.
//
// What it repairs, each counted: a playback that starts late or stalls fills the ring, and it
// lets its oldest live blocks go (lost where the sound was heard, unheard before), then at the
// next playback the blocks held too long, so that the sound comes back with the delay of a start
// on time (CatchUp). A stall is no drift: as playback comes back from one, its owner starts it
// afresh at the card's place, which takes the delay back whatever the stall did to it, and the
// delay's moves are measured afresh. A reader that finds no block (an underrun, or the writer
// behind at a start) plays silence until the ring holds the distance again.
// Capture and playback on clocks of their own move the ring's mean fill: within a block the
// delay is held by steps of the playback rate (RateHold), beyond it whole blocks are dropped or
// repeated at a quiet one. A played file's block is never let go, dropped or repeated.

#include "platform/BlockSource.h"
#include "receiver/RateHold.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class OutputRing {
public:
    // Twice the eight slots a distance of seven needs: room for a sound server that delivers
    // several capture blocks before the next playback notification.
    static constexpr int32_t Slots = 16;

    struct Geometry {
        int32_t slotValues = 0;      // a block's samples, all channels
        int32_t blockFrames = 0;     // a block's frames
        int32_t distance = 7;        // blocks between writer and reader once playing
        int64_t blockTicks = 0;      // a block's time on the capture's clock
        int32_t playbackRate = 0;    // the playback device's own rate, frames a second
    };

    // What happened, for the owner.
    struct Event {
        enum Kind {
            LateStart,   // full before playback's first notification (a sink starting): `blocks` let go
            Stall,       // full after (playback stopped mid-play): `blocks` let go
            StallLasts,  // playback has not moved for `ticks`: tell the user (once a stall)
            Started,     // the late start's first notification, `ticks` after playback started: `blocks` let go in all
            CameBack,    // the stall's end after `ticks`: `blocks` let go in all; start playback afresh
            CaughtUp,    // `blocks` held too long let go at the first playback after a late start or stall
            Underrun,    // no block for the reader: silence until the ring is back at its distance
            WaitBeforeSound,  // no block for the reader before the first was sent: the same, unheard
            Dropped,     // a block dropped to bring the delay back
            Repeated,    // a block played twice to bring the delay back
            RateStep,    // the playback rate set to `rate`, the delay `frames` off
        };
        Kind kind;
        int64_t blocks = 0;
        int64_t ticks = 0;
        int32_t rate = 0;
        int32_t frames = 0;
    };
    using Listener = std::function<void(const Event&)>;

    // A silent ring of Slots blocks; keeps its values where the slot size stays.
    void Size(const Geometry& geometry);
    void Listen(Listener listener) { listener_ = std::move(listener); }
    // Empty and silent; a new run (not a restart after a lost server) begins the counts.
    void Start(bool newRun);
    // The playback device was told to start at `now` (at the start, or afresh after a stall).
    void PlaybackStarted(int64_t now);
    // Playback stopped at `now`, to be started afresh after a stall: the blocks held too long
    // are let go. Answers the capture blocks to wait for, so that playback starts with the ring
    // at its distance, as at a start (one at least: it starts at a capture notification).
    int32_t BlocksBeforeRestart(int64_t now);
    // The program's own clock at `now`, looked at while the sound runs: a stall is told while it
    // lasts, however little else happens (a sound server stopped hands over no capture either).
    void Look(int64_t now) { TellStallLasts(now); }

    // The writer's next slot, to be filled with the block of `source` captured at `now`. A full
    // ring lets its oldest live blocks go first, so a played file's block is put only while the
    // ring has room (Full).
    std::span<int16_t> Put(BlockSource source, int64_t now);
    bool Full() const { return Held() >= Slots; }
    // The block to play at the playback notification the device passed at `now` (silence where
    // there is none to play); valid until the next call.
    std::span<const int16_t> Next(int64_t now);
    // Where the block the reader takes next comes from (live where none is held).
    BlockSource NextSource() const;

    int64_t Held() const { return put_ - read_; }
    // The number (from 0 at the start) of the block the last Next handed out, -1 for silence.
    int64_t LastSent() const { return lastSent_; }
    size_t SlotValues() const { return out_.size(); }
    // The ring's values and the reader's index into them; whether either index wrapped at its
    // last step.
    std::span<const int16_t> Values() const { return values_; }
    int32_t ReadIndex() const { return int32_t(readSlot_ * size_t(geometry_.slotValues)); }
    bool ReaderWrapped() const { return readerWrapped_; }
    bool WriterWrapped() const { return writerWrapped_; }

    // Since the start: blocks put, playback notifications, blocks sent to the device. Since the
    // run began: blocks let go once one had been sent (lost) and before (unheard), underruns
    // once one had been sent, waits before it, and the delay's corrections.
    int64_t Blocks() const { return put_; }
    int64_t Played() const { return played_; }
    int64_t Sent() const { return sent_; }
    int64_t Lost() const { return lost_; }
    int64_t LetGoUnheard() const { return letGoUnheard_; }
    int64_t UnderrunsHeard() const { return underrunsHeard_; }
    int64_t WaitsBeforeSound() const { return waitsBeforeSound_; }
    int64_t DriftCorrections() const { return driftCorrections_; }
    int64_t RateSteps() const { return rateSteps_; }
    int32_t Rate() const { return rate_; }

private:
    size_t Index(int64_t block) const { return size_t(block % Slots); }
    std::span<int16_t> Slot(size_t index);
    void Tell(const Event& event) const;
    void AdvanceReader();
    void LetGo();
    void CatchUp(int64_t now, int64_t keep = 1);
    bool TakeUpDrift();
    void NoteFill(int64_t now);
    void RestartFillWindow();
    void HoldDelay(double mean, int64_t now);
    void SetRate(int32_t rate, int32_t framesOff);
    void NoteFull(int64_t letGo, int64_t now);
    void TellStallLasts(int64_t now);
    void EndStall(int64_t now);

    Geometry geometry_;
    Listener listener_;
    std::vector<int16_t> values_;
    std::vector<int16_t> out_;  // the block handed to the device
    size_t readSlot_ = 0;
    size_t writeSlot_ = 0;
    bool readerWrapped_ = false;
    bool writerWrapped_ = false;
    std::array<int64_t, Slots> capturedAt_{};  // each slot's block: when its capture was passed
    std::array<BlockSource, Slots> source_{};

    int64_t put_ = 0;
    int64_t read_ = 0;  // taken out, played or let go
    int64_t lastSent_ = -1;
    int64_t played_ = 0;
    int64_t sent_ = 0;
    int64_t lost_ = 0;
    int64_t letGoUnheard_ = 0;
    int64_t underrunsHeard_ = 0;
    int64_t waitsBeforeSound_ = 0;
    int64_t driftCorrections_ = 0;
    int64_t rateSteps_ = 0;
    int32_t rate_ = 0;

    bool refilling_ = false;  // after an underrun: silence until the ring holds its distance again
    bool catchUp_ = true;     // the next playback lets go of the blocks held too long
    // Playback: whether started, whether before its first notification, when it was last seen to
    // move (started, or a notification passed), whether the ring has been full since and what it
    // let go, and whether the stall has been told.
    bool playbackStarted_ = false;
    bool beforeFirst_ = true;
    int64_t playbackMovedAt_ = 0;
    bool full_ = false;
    int64_t fullLetGo_ = 0;
    bool stallTold_ = false;

    // The ring's fill between notifications, weighted by how long it held, over a window.
    int64_t fillTicks_ = 0;
    int64_t windowTicks_ = 0;
    int64_t fillSince_ = 0;
    int64_t fillHeld_ = 0;
    int32_t windowCount_ = 0;
    std::optional<double> fillTarget_;  // the mean fill to hold, once playback has settled
    std::optional<double> lastMean_;    // the window before's, until playback settled
    RateHold rateHold_;
    int32_t driftDue_ = 0;    // blocks still to drop (above 0) or repeat (below), from a quiet one on
    int32_t driftWait_ = 0;   // played blocks waited for a quiet one
    int32_t quietLevel_ = 0;  // the loudest sample played since the last correction
};
