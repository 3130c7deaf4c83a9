#pragma once
// The play position of a playback stream that a sound server plays, kept as a card's would be:
// the looping buffer the program writes, what of it the stream is handed, and which block
// notifications the position has passed and when. It knows nothing of the server's library: it
// is fed with the bytes the stream asks for, the server's account of the stream (its latency,
// its rate, whether it plays) and the time, and answers what to hand over and what was passed.
//
// The server asks for no pre-buffering, so that the play position runs on from the moment the
// stream starts, as a card's does. The notifications follow that position, not the bytes handed
// over: what the server holds is counted inside the buffer, as a card's hardware buffer would
// be, and a stall of the server holds the notifications back for as long as it lasts. The play
// position never passes what has been handed over, so a block is never written over before the
// server has it; and each written frame is handed over once: where the stream comes to frames
// not written since, it is handed silence and waits there (a hold), and the play position waits
// with it once the server plays that silence. Before live sound's first block nothing is heard
// yet: that silence is taken back instead, as much of the block passed over once it is written.
//
// Live sound keeps the card's place: a card starts playing the moment it is told to, so what it
// would have played within its block by the stream's first bytes, or by the server's late first
// play, is passed over (the silence a start fills the buffer with, never a block), and the whole
// blocks it would have played are the program's to let go. A played file is not live: its blocks
// wait for the server, and nothing is passed over for being late.

#include "platform/BlockSource.h"
#include "platform/LoopBuffer.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

class PlaybackClock {
public:
    using Time = std::chrono::steady_clock::time_point;

    // The server's account of the stream at a moment.
    struct Account {
        std::chrono::microseconds latency;  // of what was handed over, still to be heard
        int32_t rate;                       // the stream's frames a second now
        bool playing;                       // the server plays the stream (not waking up, not run dry)
    };

    // A silent buffer of `bufferBytes` in frames of `frameBytes`, `rate` frames a second.
    void Open(int32_t bufferBytes, int32_t frameBytes, int32_t rate);
    void SetNotifications(std::vector<SoundNotification> table);
    // Bytes between notifications, whole frames (20 ms without notifications).
    int32_t BlockBytes() const;

    // The program writes the buffer from byte `start` on.
    void Write(int32_t start, std::span<const char> bytes);

    // When a card told to start at `now` starts: as the captured block that told it ended
    // (`captured`, the last one's end), or, where that one was handed over late (as after a
    // stall), as many blocks of `span` on as have passed since, so that it keeps its place against
    // the capture; `now` where there is none.
    static Time CardStart(std::optional<Time> captured, Time::duration span, Time now);
    // The card is told to start at `told`, with the block of `first` next to be written; the
    // stream is made.
    void Start(Time told, BlockSource first);
    // The stream is gone; what is written from now on is for the next one.
    void Stop();

    // The stream asks for `data` at `now`: the buffer's bytes, or silence where they were not
    // written since the stream last had them.
    void HandOver(std::span<char> data, Time now);
    // The server's account at `now` (none: it has given none yet): the play position moves to
    // what is heard, the notifications it passes appended to `passed`, each with when the card
    // passed it.
    void Heard(Time now, std::optional<Account> account, std::vector<PassedNote>& passed);
    // When to look at the server's account again: just after the play position's next block end.
    std::chrono::microseconds NextLook() const;
    // Whether the server's account is to be asked for often: until the stream is seen to play,
    // and while the server tells its place in steps (its accounts lagged behind the furthest
    // lately, as PipeWire's do), to be seen at every point of them.
    bool AskOften(Time now) const;
    // The buffer's byte the play position comes to with the server's account at a moment (none:
    // as of the last one looked at), the first one the listener has not heard; it moves nothing.
    int32_t HeardTo(const std::optional<Account>& account = std::nullopt) const;
    // The same once the stream is stopped at the server, from the stream's bytes its sink took
    // (the server's queue let go, its sink playing out what it took): the listener hears all of
    // those and none after, however late the stop reached the server.
    int32_t KeptTo(int64_t kept) const;

    // Since made: the times the stream came to frames not written and was handed silence that
    // was then played (not silence let go at a stop before the play position came to it); apart,
    // those before live sound's first block (its silence taken back, as much of the block passed
    // over); and the writes over frames not yet handed over.
    int64_t Waits() const { return waits_; }
    int64_t StartWaits() const { return startWaits_; }
    int64_t Overwrites() const { return overwrites_; }

private:
    int64_t CardBytes(Time now) const;
    int32_t PlaceHeard(int64_t heard) const;
    int64_t PlacePlayed(int64_t heard);
    void SkipSilence(int64_t bytes);
    int64_t StartPlace(int64_t late) const;
    void AlignStart(int64_t heard, Time now);
    void Pass(int64_t bytes, Time reached, std::vector<PassedNote>& passed);
    int64_t Bytes(std::chrono::microseconds span, int32_t rate) const;
    static std::chrono::microseconds Since(Time then, Time now);
    int64_t Furthest(int64_t told, Time now, int32_t rate);

    // A frame's state: had by the stream since it was written, written since, or written before
    // the stream's first bytes went out (the silence a start fills the buffer with, which a
    // stream begun inside a block reaches only a lap later: written over, nothing is lost).
    enum Unread : uint8_t { Had = 0, Written = 1, Filled = 2 };

    int32_t frame_ = 4;
    int32_t rate_ = 48000;  // the opened rate, the card's
    int32_t notes_ = 0;
    bool live_ = true;  // the stream started with live sound
    LoopBuffer bytes_;   // what is handed to the server
    LoopBuffer cursor_;  // the notifications, passed as the server plays
    std::vector<uint8_t> unread_;  // per frame
    // The stream's bytes and the buffer's, counted from the start: the buffer's place of the
    // stream's first byte (the silence passed over at the start, less the holds played), the play
    // position, where the stream's next byte comes from, and the bytes handed over.
    int64_t startOffset_ = 0;
    int64_t played_ = 0;
    int64_t readAt_ = 0;
    int64_t streamed_ = 0;
    struct Hold {
        int64_t at;     // the stream's byte where its silence began
        int64_t bytes;  // of silence
        bool played = false;  // the play position has come to it
    };
    std::deque<Hold> holds_;         // not yet played over
    struct TimedPlace {
        Time at;
        int64_t place;  // the stream's bytes an account had heard by `at`
    };
    std::deque<TimedPlace> accounts_;  // the furthest first, each further than those after it
    int32_t accountsRate_ = 0;
    std::optional<Time> steppedAt_;    // an account last lagged
    std::optional<Time> cardStart_;  // when a card would have started playing
    bool written_ = false;           // the stream's first bytes have gone out
    bool startAligned_ = false;
    bool timed_ = false;  // the server has given an account since the first bytes
    bool blockHanded_ = false;  // a frame the program wrote has been handed over
    int64_t owed_ = 0;          // bytes of the first block to pass over, their silence handed
    int64_t waits_ = 0;
    int64_t startWaits_ = 0;
    int64_t overwrites_ = 0;
};
