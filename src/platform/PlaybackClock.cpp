#include "platform/PlaybackClock.h"

#include <algorithm>
#include <utility>

namespace {

// For moves of the buffer whose notifications nobody is told of.
constexpr auto NonePassed = [](const SoundNotification&) {};

// The server's account is looked at this long after a block's end, so that it has passed it.
constexpr std::chrono::microseconds LookAfterBlock{500};
// Until it gives one.
constexpr std::chrono::microseconds LookUntimed{5000};
// The accounts whose furthest place is taken (Furthest): enough for a server's step to have
// been seen at every point.
constexpr std::chrono::seconds AccountsKept{2};
// An account this far behind the others tells a move back of the server's own (its latency grew,
// it stopped without saying so), not a step.
constexpr std::chrono::milliseconds MovedBack{250};
// An account this far behind the furthest tells a server that moves in steps; one seen this
// recently, that it still does. PulseAudio's accounts lag by up to some 2 ms (measured: 7 % of
// them by 1 ms or more, none by 3), PipeWire's by up to its quantum (two thirds by 5 ms or more);
// a step shorter than this, missed, costs less than it.
constexpr std::chrono::milliseconds StepLag{3};
constexpr std::chrono::seconds StepsSeen{10};

}  // namespace

void PlaybackClock::Open(int32_t bufferBytes, int32_t frameBytes, int32_t rate) {
    frame_ = std::max(frameBytes, 1);
    rate_ = std::max(rate, 1);
    notes_ = 0;
    bytes_.Reset(bufferBytes);
    cursor_.Reset(bufferBytes);
    unread_.assign(size_t(std::max(bufferBytes, 0)) / size_t(frame_), Filled);  // its silence, to play once
    cardStart_.reset();
    written_ = false;
}

void PlaybackClock::SetNotifications(std::vector<SoundNotification> table) {
    notes_ = int32_t(table.size());
    cursor_.SetNotifications(std::move(table));
}

int32_t PlaybackClock::BlockBytes() const {
    if (notes_ <= 0 || bytes_.Size() <= 0) return int32_t(Bytes(std::chrono::milliseconds(20), rate_));
    return bytes_.Size() / notes_ / frame_ * frame_;
}

std::chrono::microseconds PlaybackClock::Since(Time then, Time now) {
    return std::chrono::duration_cast<std::chrono::microseconds>(now - then);
}

// Whole frames of `span` at `rate`.
int64_t PlaybackClock::Bytes(std::chrono::microseconds span, int32_t rate) const {
    return std::max<int64_t>(span.count(), 0) * rate / 1000000 * frame_;
}

void PlaybackClock::Write(int32_t start, std::span<const char> bytes) {
    if (unread_.empty()) return;
    bytes_.CopyIn(size_t(start), bytes.data(), bytes.size());
    bool overwrote = false;
    // Until the stream's first bytes have gone out, the buffer is still being filled.
    const Unread mark = written_ ? Written : Filled;
    for (size_t f = size_t(start) / size_t(frame_), n = 0; n < bytes.size() / size_t(frame_); ++n) {
        uint8_t& unread = unread_[(f + n) % unread_.size()];
        overwrote |= unread == Written;
        unread = mark;
    }
    if (overwrote && written_) ++overwrites_;
}

PlaybackClock::Time PlaybackClock::CardStart(std::optional<Time> captured, Time::duration span, Time now) {
    if (!captured || *captured > now || span.count() <= 0) return now;
    return *captured + (now - *captured) / span * span;
}

void PlaybackClock::Start(Time told, BlockSource first) {
    cardStart_ = told;
    live_ = first == BlockSource::Live;
    const int64_t size = bytes_.Size();
    if (size > 0) {
        // The card starts from the start of the block its play position stopped in, as at the
        // first start: the notifications keep their place against the capture's, and the delay
        // is the start's. (It stopped as far into the block as the server's account was last
        // looked at after the block's end; started from there, each switch-on left the delay
        // that much shorter, a block's worth over a few dozen.)
        const int64_t block = std::max<int64_t>(BlockBytes(), 1);
        cursor_.Skip(size_t(size - cursor_.Position() % block), NonePassed);
        // The stream reads on from there, not from where the last stream's bytes ended (what the
        // server held then was never played): a block written at a notification is a whole lap
        // ahead of the read, as at the first start.
        bytes_.Skip(size_t(((cursor_.Position() - bytes_.Position()) % size + size) % size), NonePassed);
    }
    written_ = startAligned_ = timed_ = blockHanded_ = false;
    startOffset_ = played_ = readAt_ = streamed_ = owed_ = 0;
    holds_.clear();
    accounts_.clear();
}

void PlaybackClock::Stop() {
    cardStart_.reset();
    written_ = false;
}

int64_t PlaybackClock::CardBytes(Time now) const {
    return Bytes(std::chrono::duration_cast<std::chrono::microseconds>(now - *cardStart_), rate_);
}

void PlaybackClock::HandOver(std::span<char> data, Time now) {
    if (!cardStart_ || unread_.empty()) {
        std::fill(data.begin(), data.end(), char(0));
        return;
    }
    if (!written_) {
        // Where a card would be by now within its block (StartPlace); the play position waits
        // there for the server to play (Heard).
        SkipSilence(live_ ? StartPlace(CardBytes(now)) : 0);
        written_ = true;
    }
    const size_t frames = unread_.size();
    const size_t count = data.size() / size_t(frame_) * size_t(frame_);
    for (size_t done = 0; done < count;) {
        const size_t first = size_t(bytes_.Position()) / size_t(frame_);
        const uint8_t fresh = unread_[first];
        size_t n = 1;
        while (done + (n + 1) * size_t(frame_) <= count && first + n < frames && unread_[first + n] == fresh) ++n;
        const size_t bytes = n * size_t(frame_);
        if (fresh == Written && owed_ > 0) {
            // Passed over, as the silence handed for it before the first block.
            const int64_t skip = std::min<int64_t>(owed_, int64_t(bytes));
            std::fill_n(unread_.begin() + ptrdiff_t(first), skip / frame_, uint8_t(Had));
            bytes_.Skip(size_t(skip), NonePassed);
            readAt_ += skip;
            owed_ -= skip;
            continue;
        }
        if (fresh != Had) {
            bytes_.StreamOut(data.data() + done, bytes, NonePassed);
            std::fill_n(unread_.begin() + ptrdiff_t(first), n, uint8_t(Had));
            readAt_ += int64_t(bytes);
            blockHanded_ |= fresh == Written;
        } else if (live_ && !blockHanded_) {
            // Live sound before its first block: the card would play on, so the silence handed
            // while the block is not yet written stands for as much of it, passed over once it
            // is. The sound starts with the start's delay, no later.
            std::fill_n(data.data() + done, bytes, char(0));
            if (owed_ == 0) ++startWaits_;
            owed_ += int64_t(bytes);
        } else {
            std::fill_n(data.data() + done, bytes, char(0));
            const int64_t at = streamed_ + int64_t(done);
            if (!holds_.empty() && holds_.back().at + holds_.back().bytes == at) {
                holds_.back().bytes += int64_t(bytes);
            } else {
                holds_.push_back({at, int64_t(bytes)});
            }
        }
        done += bytes;
    }
    std::fill(data.begin() + ptrdiff_t(count), data.end(), char(0));
    streamed_ += int64_t(count);
}

// The stream's read position passes over `bytes` of the silence the buffer started with, and
// the play position with it.
void PlaybackClock::SkipSilence(int64_t bytes) {
    const int64_t first = bytes_.Position() / frame_;
    for (int64_t f = first; f < first + bytes / frame_; ++f) unread_[size_t(f) % unread_.size()] = Had;
    bytes_.Skip(size_t(bytes), NonePassed);
    readAt_ += bytes;
    startOffset_ += bytes;
}

// The buffer's place of the stream's byte `heard` (the holds before it played over, the silence
// of one it is in not counted), never past what has been handed over. A hold counts as a wait
// once the play position comes to it: one handed over and let go at a stop was never heard.
int64_t PlaybackClock::PlacePlayed(int64_t heard) {
    while (!holds_.empty() && holds_.front().at < heard) {
        Hold& hold = holds_.front();
        if (!std::exchange(hold.played, true)) ++waits_;
        if (hold.at + hold.bytes > heard) break;
        startOffset_ -= hold.bytes;
        holds_.pop_front();
    }
    const int64_t inHold = !holds_.empty() && holds_.front().at < heard ? heard - holds_.front().at : 0;
    return std::min(readAt_, startOffset_ + heard - inHold);
}

void PlaybackClock::Heard(Time now, std::optional<Account> account, std::vector<PassedNote>& passed) {
    timed_ = account.has_value() && written_;
    if (!timed_) return;
    // What is heard: the bytes handed over less those still ahead of the speaker (the server's
    // buffer and its device's latency), at the stream's present rate. Not its time, which the
    // server counts afresh from a change of rate.
    const int64_t told = std::max<int64_t>(0, streamed_ - Bytes(account->latency, account->rate));
    const int64_t heard = account->playing ? Furthest(told, now, account->rate) : told;
    if (!account->playing) accounts_.clear();
    // While the server does not play the stream (a sink still waking up, or run dry), nothing
    // is heard, whatever its last account carried on says.
    if (!startAligned_ && account->playing && heard > 0) AlignStart(heard, now);
    const int64_t played = PlacePlayed(heard);
    if (account->playing && played > played_) {
        Pass(played - played_, now, passed);
        played_ = played;
    }
}

// A server tells where it plays in steps of its own and as of moments that slide against them
// (PipeWire moves its read index a graph's quantum at a time, up to a block): an account lags what
// is heard by up to a step, never runs ahead of it. So what is heard by `now` is the furthest place
// any account of the last AccountsKept allows, each carried on at the stream's rate `rate`, and
// never past what the stream was handed. A change of rate, or an account further behind than
// MovedBack, starts the accounts afresh.
int64_t PlaybackClock::Furthest(int64_t told, Time now, int32_t rate) {
    const auto projected = [&](const TimedPlace& account) { return account.place + Bytes(Since(account.at, now), rate); };
    if (!accounts_.empty() && (rate != accountsRate_ || projected(accounts_.front()) - told > Bytes(MovedBack, rate))) {
        accounts_.clear();
    }
    accountsRate_ = rate;
    if (!accounts_.empty() && projected(accounts_.front()) - told >= Bytes(StepLag, rate)) steppedAt_ = now;
    // Carried on at one rate, an account that gives no further place than this one now never will.
    while (!accounts_.empty() && projected(accounts_.back()) <= told) accounts_.pop_back();
    accounts_.push_back({now, told});
    while (accounts_.front().at < now - AccountsKept) accounts_.pop_front();
    return std::min(streamed_, projected(accounts_.front()));
}

bool PlaybackClock::AskOften(Time now) const { return !startAligned_ || (steppedAt_ && now - *steppedAt_ < StepsSeen); }

int32_t PlaybackClock::HeardTo(const std::optional<Account>& account) const {
    if (!account || !account->playing || !startAligned_) return cursor_.Position();
    return PlaceHeard(std::max<int64_t>(0, streamed_ - Bytes(account->latency, account->rate)));
}

int32_t PlaybackClock::KeptTo(int64_t kept) const { return PlaceHeard(std::clamp<int64_t>(kept, 0, streamed_)); }

// The buffer's byte of the stream's byte `heard`, as PlacePlayed places it, the holds left as
// they are; never back before the play position.
int32_t PlaybackClock::PlaceHeard(int64_t heard) const {
    const int32_t at = cursor_.Position();
    if (!written_ || bytes_.Size() <= 0) return at;
    int64_t offset = startOffset_;
    int64_t inHold = 0;
    for (const Hold& hold : holds_) {
        if (hold.at + hold.bytes > heard) {
            inHold = hold.at < heard ? heard - hold.at : 0;
            break;
        }
        offset -= hold.bytes;
    }
    const int64_t played = std::min(readAt_, offset + heard - inHold);
    return int32_t((at + std::max<int64_t>(played - played_, 0)) % bytes_.Size());
}

std::chrono::microseconds PlaybackClock::NextLook() const {
    if (!timed_) return LookUntimed;
    const int64_t block = std::max(BlockBytes(), 1);
    const int64_t wait = block - played_ % block;
    return std::chrono::microseconds(wait / frame_ * 1000000 / rate_) + LookAfterBlock;
}

// Live sound keeps a card's place within a block: of what a card would have played by `late`,
// the part of a block is passed over (of the silence the buffer started with), and the whole
// blocks are the program's output ring's to let go (by their capture's time). Passed over too,
// whole blocks would hand their notifications to the program only as the stream came near them
// a lap on: less time to write them than any other block has, and a busy start waited for one
// not yet written and was late by the wait for its whole period.
int64_t PlaybackClock::StartPlace(int64_t late) const {
    const int64_t block = std::max<int64_t>(BlockBytes(), 1);
    return std::max<int64_t>(late, 0) % block / frame_ * frame_;
}

// Once the server plays the stream, for live sound: where it began later than a card would have
// (a sink waking up, its latency), the play position goes to the card's place within a block.
void PlaybackClock::AlignStart(int64_t heard, Time now) {
    startAligned_ = true;
    if (!live_) return;
    const int64_t room = std::max<int64_t>(0, bytes_.Size() - readAt_);
    const int64_t late = StartPlace(CardBytes(now) - PlacePlayed(heard));
    if (late > 0) SkipSilence(std::min(late, room));
}

// The play position moves on by `bytes`, which the card had played by `reached`.
void PlaybackClock::Pass(int64_t bytes, Time reached, std::vector<PassedNote>& passed) {
    const size_t first = passed.size();
    cursor_.Skip(size_t(bytes), [&passed](const SoundNotification& note) { passed.push_back({note, {}}); });
    TimePassed(passed, first, cursor_, reached, frame_, rate_);
}
