#include "receiver/OutputRing.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// A playback still this long is told: a sink suspended or held by another program, a sound server
// stopped, not a busy moment, and not a sink that starts the stream late (up to two seconds).
constexpr int64_t StallNoticeTicks = 5 * Clock::TicksPerSecond;
// Playback still this long has stalled (a busy moment holds no notification up this long: they
// are timed by when the device passed them): its delay is no longer the start's.
constexpr int64_t StallTicks = Clock::TicksPerSecond / 2;
// The ring's fill between notifications, weighted by how long it held (timed by when the device
// passed each notification, not by when it arrived), over this many of them (about 2.7 s). It
// lies between the distance less one and the distance, by where the playback notifications fall
// between the capture ones: its mean follows the delay from capture to playback to a fraction of
// a block. A mean a whole block or more off the middle (what a stall left) is brought back to
// the distance, the fill a start primes, by dropping or repeating the blocks it is off. Within
// that, the mean playback settles at after a start (two windows in a row within SettledFrames of
// each other) is the delay to hold, by steps of the playback rate where the clocks drift apart
// (RateHold). Weighted by time, two notifications that come together move the mean by nothing,
// in either order.
constexpr int32_t DriftWindow = 128;
constexpr double DriftThreshold = 1.0;
constexpr int32_t SettledFrames = 48;
constexpr int32_t MostRateStepsDivisor = 200;  // half a percent
// Where to take it up: the next block that peaks below an eighth of the window's loudest, or,
// in a signal with no such pause, after this many blocks anyway.
constexpr int32_t QuietDivisor = 8;
constexpr int32_t QuietWaitBlocks = 64;

int32_t Peak(std::span<const int16_t> samples) {
    int32_t peak = 0;
    for (int16_t v : samples) peak = std::max(peak, std::abs(int32_t(v)));
    return peak;
}

}  // namespace

void OutputRing::Size(const Geometry& geometry) {
    geometry_ = geometry;
    const size_t values = size_t(std::max(geometry.slotValues, 0));
    values_.resize(Slots * values);
    out_.resize(values);
}

void OutputRing::Start(bool newRun) {
    readSlot_ = writeSlot_ = 0;
    readerWrapped_ = writerWrapped_ = false;
    put_ = read_ = played_ = sent_ = 0;
    lastSent_ = -1;
    if (newRun) lost_ = letGoUnheard_ = underrunsHeard_ = waitsBeforeSound_ = driftCorrections_ = rateSteps_ = 0;
    refilling_ = false;
    catchUp_ = true;
    playbackStarted_ = false;
    beforeFirst_ = true;
    full_ = stallTold_ = false;
    fillTicks_ = windowTicks_ = fillSince_ = fillHeld_ = 0;
    windowCount_ = driftDue_ = driftWait_ = quietLevel_ = 0;
    fillTarget_.reset();
    lastMean_.reset();
    rateHold_ = {};
    rate_ = geometry_.playbackRate;
    // Nothing of an earlier run is played again.
    std::fill(values_.begin(), values_.end(), int16_t(0));
}

std::span<int16_t> OutputRing::Slot(size_t index) {
    return std::span<int16_t>(values_).subspan(index * size_t(geometry_.slotValues), size_t(geometry_.slotValues));
}

void OutputRing::Tell(const Event& event) const {
    if (listener_) listener_(event);
}

std::span<int16_t> OutputRing::Put(BlockSource source, int64_t now) {
    // A full ring (playback started late or stalled): the writer's slot holds the oldest block,
    // not yet played. The oldest blocks are let go (each counted) down to the distance, the blocks
    // the next playback may want, which then takes up what it finds too old (CatchUp).
    const bool full = Full();
    if (full) {
        const int64_t before = Held();
        while (Held() > geometry_.distance) LetGo();
        catchUp_ = true;
        NoteFull(before - Held(), now);
    }
    const size_t index = writeSlot_;
    capturedAt_[index] = now;
    source_[index] = source;
    writerWrapped_ = ++writeSlot_ == Slots;
    if (writerWrapped_) writeSlot_ = 0;
    ++put_;
    NoteFill(now);
    if (full) RestartFillWindow();  // what the stall held is no part of the delay from here on
    return Slot(index);
}

BlockSource OutputRing::NextSource() const { return Held() > 0 ? source_[readSlot_] : BlockSource::Live; }

std::span<const int16_t> OutputRing::Next(int64_t now) {
    ++played_;
    lastSent_ = -1;
    EndStall(now);
    std::fill(out_.begin(), out_.end(), int16_t(0));
    // No new block: silence, counted once, until the ring holds its distance again (as at the
    // start), so that the gap is not repeated on every pass. Before the first block was sent (the
    // writer behind at a start) it is no gap: the sound starts later, and the first playback
    // after lets go of the blocks held too long, so that it starts with the start's delay.
    if (Held() == 0 && !refilling_) {
        refilling_ = true;
        fillTarget_.reset();  // set again once the ring is back at its distance
        lastMean_.reset();
        SetRate(rate_ + rateHold_.Resume(), 0);  // refilled, the ring is at a start's delay: no return
        ++(sent_ > 0 ? underrunsHeard_ : waitsBeforeSound_);
        Tell({sent_ > 0 ? Event::Underrun : Event::WaitBeforeSound});
    }
    if (refilling_ && Held() < geometry_.distance) return out_;
    refilling_ = false;
    if (catchUp_) CatchUp(now);
    const bool repeat = TakeUpDrift();
    const std::span<int16_t> slot = Slot(readSlot_);
    std::copy(slot.begin(), slot.end(), out_.begin());
    lastSent_ = read_;
    ++sent_;
    if (!repeat) {
        std::fill(slot.begin(), slot.end(), int16_t(0));
        AdvanceReader();
    }
    NoteFill(now);
    return out_;
}

void OutputRing::AdvanceReader() {
    ++read_;
    readerWrapped_ = ++readSlot_ == Slots;
    if (readerWrapped_) readSlot_ = 0;
}

// The oldest block of the ring goes unplayed: lost where blocks before it went to the device,
// and so were heard, before them; otherwise the sound just starts later.
void OutputRing::LetGo() {
    ++(sent_ > 0 ? lost_ : letGoUnheard_);
    AdvanceReader();
}

// The first playback after a start or a full ring: a sink that starts the stream late, or a
// stall, left blocks in the ring longer than the distance, none of them heard yet. Live blocks
// are let go (each counted) by their capture's time, up to the first block of a played file, so
// that the sound starts with the delay of a start on time, the distance, whichever of a capture
// and a playback notification of one moment came first; counting the blocks held could not tell
// those two orders apart. `keep` blocks stay at least (none before a fresh start, which waits for
// blocks to come).
void OutputRing::CatchUp(int64_t now, int64_t keep) {
    catchUp_ = false;
    const int64_t oldest = now - (2 * geometry_.distance + 1) * geometry_.blockTicks / 2;
    const int64_t before = Held();
    while (Held() > keep && source_[readSlot_] == BlockSource::Live && capturedAt_[readSlot_] < oldest) LetGo();
    if (Held() == before) return;
    RestartFillWindow();  // what the start or stall held is no part of the delay from here on
    Tell({Event::CaughtUp, before - Held()});
}

void OutputRing::PlaybackStarted(int64_t now) {
    playbackStarted_ = beforeFirst_ = catchUp_ = true;
    playbackMovedAt_ = now;
}

int32_t OutputRing::BlocksBeforeRestart(int64_t now) {
    CatchUp(now, 0);
    return int32_t(std::max<int64_t>(1, geometry_.distance - Held()));
}

// A full ring: one event as it begins (a late start where playback has not passed a notification
// yet, else a stall), whatever it lets go while it lasts.
void OutputRing::NoteFull(int64_t letGo, int64_t now) {
    if (!full_) {
        full_ = true;
        fullLetGo_ = 0;
        Tell({beforeFirst_ ? Event::LateStart : Event::Stall, letGo});
    }
    fullLetGo_ += letGo;
    TellStallLasts(now);
}

// Once playback has been still for StallNoticeTicks, once.
void OutputRing::TellStallLasts(int64_t now) {
    if (stallTold_ || !playbackStarted_ || now - playbackMovedAt_ < StallNoticeTicks) return;
    stallTold_ = true;
    Tell({Event::StallLasts, 0, now - playbackMovedAt_});
}

// A notification passed: the end of a late start or a stall is told, with its length. Coming
// back from a stall, the return of the delay under way ends (the owner's fresh start takes the
// delay back), the rate keeps the drift measured, and the delay it holds and its moves are
// measured afresh once playback has settled again, as after the start.
void OutputRing::EndStall(int64_t now) {
    const int64_t still = now - playbackMovedAt_;
    if (full_ || (!beforeFirst_ && still >= StallTicks)) {
        Tell({beforeFirst_ ? Event::Started : Event::CameBack, fullLetGo_, still});
        if (!beforeFirst_) {
            driftDue_ = driftWait_ = quietLevel_ = 0;
            fillTarget_.reset();
            lastMean_.reset();
            RestartFillWindow();
            SetRate(rate_ + rateHold_.Resume(), 0);
        }
    }
    full_ = stallTold_ = beforeFirst_ = false;
    fullLetGo_ = 0;
    playbackMovedAt_ = now;
}

// Capture and playback run on clocks of their own: where they drift apart, the ring's mean fill
// moves off its distance. The blocks it is off are then dropped (the reader skips one) or
// repeated (the reader stays), from a quiet block on where there is one. True for a repeat.
// A played file's block is neither: the delay it has is the one the sound card took.
bool OutputRing::TakeUpDrift() {
    const int32_t peak = Peak(Slot(readSlot_));
    quietLevel_ = std::max(quietLevel_, peak);
    if (driftDue_ != 0 && source_[readSlot_] == BlockSource::File) driftDue_ = driftWait_ = quietLevel_ = 0;
    if (driftDue_ == 0 || (peak * QuietDivisor > quietLevel_ && ++driftWait_ < QuietWaitBlocks)) return false;
    if (driftDue_ > 0 && Held() < 2) {
        driftDue_ = 0;  // the fill has come back meanwhile
        return false;
    }
    // Once begun, the blocks due go one after the other.
    driftWait_ = QuietWaitBlocks;
    ++driftCorrections_;
    const bool repeat = driftDue_ < 0;
    Tell({repeat ? Event::Repeated : Event::Dropped});
    if (!repeat) {
        --driftDue_;
        const std::span<int16_t> dropped = Slot(readSlot_);
        std::fill(dropped.begin(), dropped.end(), int16_t(0));
        AdvanceReader();
    } else {
        ++driftDue_;
    }
    if (driftDue_ == 0) driftWait_ = quietLevel_ = 0;
    return repeat;
}

void OutputRing::NoteFill(int64_t now) {
    const int64_t held = Held();
    const int64_t since = now - fillSince_;
    const int64_t before = fillHeld_;
    fillSince_ = now;
    fillHeld_ = held;
    if (played_ == 0 || refilling_ || driftDue_ != 0) {
        RestartFillWindow();
        return;
    }
    fillTicks_ += before * since;
    windowTicks_ += since;
    if (++windowCount_ < DriftWindow) return;
    if (windowTicks_ > 0) {
        const double mean = double(fillTicks_) / double(windowTicks_);
        const double offset = mean - (geometry_.distance - 0.5);
        if (std::abs(offset) >= DriftThreshold) {
            // Counted from the distance, not the middle: where the notifications of one clock
            // come together the mean is a whole number of blocks, and half a block off the middle
            // would round a block too far.
            driftDue_ = int32_t(std::lround(mean - geometry_.distance));
            if (driftDue_ > 0) driftDue_ = int32_t(std::min<int64_t>(driftDue_, Held() - 1));
            lastMean_.reset();
            rateHold_.Restart();
        } else {
            HoldDelay(mean, now);
        }
    }
    RestartFillWindow();
}

void OutputRing::RestartFillWindow() { fillTicks_ = windowTicks_ = windowCount_ = 0; }

// Holds a window's mean fill at the one playback settled at, by steps of the playback rate.
void OutputRing::HoldDelay(double mean, int64_t now) {
    const auto framesOff = [this](double from, double to) { return int32_t(std::lround((from - to) * geometry_.blockFrames)); };
    if (!fillTarget_) {
        // Settled: two windows in a row agree. Held half a block or more inside the band where
        // whole blocks are dropped or repeated, so that drift never takes it there.
        const std::optional<double> last = std::exchange(lastMean_, mean);
        const double middle = geometry_.distance - 0.5;
        if (last && std::abs(framesOff(mean, *last)) < SettledFrames) fillTarget_ = std::clamp(mean, middle - 0.5, middle + 0.5);
        return;
    }
    const int32_t off = framesOff(mean, *fillTarget_);
    // A fuller ring: playback runs slow against capture, and is played faster.
    SetRate(rate_ + rateHold_.Step(double(now) / Clock::TicksPerSecond, off), off);
}

// A step of the playback rate, within what may be asked of it, the delay `framesOff`.
void OutputRing::SetRate(int32_t rate, int32_t framesOff) {
    const int32_t most = geometry_.playbackRate / MostRateStepsDivisor;
    rate = std::clamp(rate, geometry_.playbackRate - most, geometry_.playbackRate + most);
    if (rate == rate_) return;
    rate_ = rate;
    ++rateSteps_;
    Tell({Event::RateStep, 0, 0, rate, framesOff});
}
