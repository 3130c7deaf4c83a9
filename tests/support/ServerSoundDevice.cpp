#include "support/ServerSoundDevice.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double StepMs = 0.25;       // test time a step moves on, at most
constexpr double AskAfterMs = 2;      // a new stream's first bytes are asked for this late
constexpr int32_t ServerBlocks = 4;   // what the server keeps of the stream

}  // namespace

void ServerSoundDevice::OpenCapture(int32_t, const SoundFormat& format, int32_t bufferBytes) {
    capture_.Reset(bufferBytes);
    captureFrameBytes_ = format.channels * format.bitsPerSample / 8;
    rate_ = format.sampleRate;
}

void ServerSoundDevice::SetCaptureNotifications(std::vector<SoundNotification> table) {
    captureBlocks_ = int32_t(table.size());
    capture_.SetNotifications(std::move(table));
}

void ServerSoundDevice::OpenPlayback(int32_t, const SoundFormat& format, int32_t bufferBytes) {
    frameBytes_ = format.channels * format.bitsPerSample / 8;
    clock_.Open(bufferBytes, frameBytes_, format.sampleRate);
}

void ServerSoundDevice::SetPlaybackNotifications(std::vector<SoundNotification> table) {
    clock_.SetNotifications(std::move(table));
}

void ServerSoundDevice::ReadCapture(int32_t startByte, std::span<int16_t> destination) {
    capture_.CopyOut(size_t(startByte), reinterpret_cast<char*>(destination.data()), destination.size_bytes());
}

void ServerSoundDevice::WritePlayback(int32_t startByte, std::span<const int16_t> source) {
    clock_.Write(startByte, {reinterpret_cast<const char*>(source.data()), source.size_bytes()});
}

PlaybackClock::Time ServerSoundDevice::At(double ms) const {
    return PlaybackClock::Time(std::chrono::duration_cast<PlaybackClock::Time::duration>(std::chrono::duration<double, std::milli>(ms)));
}

void ServerSoundDevice::StartPlayback(BlockSource first) {
    clock_.Start(At(now_), first);
    stoppedAt_.reset();
    stream_ = Stream{now_ + AskAfterMs, now_ + AskAfterMs + sink_.lateMs, handed_.size(), now_};
}

// As the sound device stops a stream: the stop reaches the server a request's time later, the
// stream playing on meanwhile (the notifications it passes come after the stop, to none); the
// server lets go of what its sink has not taken, and the device plays out what it took, which
// is what the listener hears.
void ServerSoundDevice::StopPlayback() {
    if (!stream_) return;
    for (const double end = now_ + sink_.requestMs; now_ < end;) Step(std::min(end, now_ + StepMs), false);
    Stream& s = *stream_;
    s.streamed = s.played;
    stoppedAt_ = clock_.KeptTo(int64_t(s.played) * frameBytes_);
    for (; s.heard < size_t(s.played); ++s.heard) heard_.push_back(handed_[s.handedAt + s.heard]);
    clock_.Stop();
    stream_.reset();
}

std::optional<PlaybackClock::Account> ServerSoundDevice::Account() const {
    if (!stream_ || !stream_->asked) return std::nullopt;
    const double latency = sink_.latencyMs + (stream_->streamed - stream_->played) * 1000 / rate_;
    // In whole microseconds, not less than it is: the frames it comes to are the frames it is.
    return PlaybackClock::Account{std::chrono::microseconds(std::llround(std::ceil(latency * 1000))), rate_, now_ > stream_->playsFrom};
}

// What the listener has heard of the stream by now: the frames its device has played out.
void ServerSoundDevice::HearUpTo(Stream& stream) {
    const auto heard = size_t(std::clamp(stream.played - sink_.latencyMs * rate_ / 1000, 0.0, stream.streamed));
    for (; stream.heard < heard; ++stream.heard) heard_.push_back(handed_[stream.handedAt + stream.heard]);
}

void ServerSoundDevice::Run(double ms) {
    const double end = now_ + ms;
    while (now_ < end) Step(std::min(end, now_ + StepMs));
}

void ServerSoundDevice::Step(double to, bool deliver) {
    if (stream_ && stream_->asked && to > stream_->playsFrom) {
        // Whole frames of the sink's clock.
        Stream& s = *stream_;
        const auto frames = [&](double ms) { return std::floor(std::max(ms - s.playsFrom, 0.0) * rate_ / 1000); };
        s.played = std::min(s.streamed, s.played + frames(to) - frames(now_));
    }
    now_ = to;
    fakeClock_.now = std::llround(now_ * Clock::TicksPerSecond / 1000);
    std::vector<int32_t> ids;
    const auto passed = [&ids](const SoundNotification& note) { ids.push_back(note.eventId); };
    if (capturing_ && now_ >= nextCapture_) {
        const std::vector<char> silence(size_t(capture_.Size() / std::max(captureBlocks_, 1)), 0);
        capture_.StreamIn(silence.data(), silence.size(), passed);
        nextCapture_ += double(silence.size()) / captureFrameBytes_ * 1000 / rate_;
    }
    if (stream_) {
        Stream& s = *stream_;
        const double blockFrames = double(clock_.BlockBytes()) / frameBytes_;
        if (now_ >= s.asksAt && (!s.asked || s.streamed - s.played <= (ServerBlocks - 1) * blockFrames)) {
            const auto frames = int64_t(ServerBlocks * blockFrames - std::ceil(s.streamed - s.played));
            std::vector<char> data(size_t(frames * frameBytes_));
            clock_.HandOver(data, At(now_));
            for (size_t f = 0; f < size_t(frames); ++f) {
                handed_.push_back(int16_t(uint8_t(data[f * size_t(frameBytes_)]) | uint8_t(data[f * size_t(frameBytes_) + 1]) << 8));
            }
            s.streamed += double(frames);
            s.asked = true;
        }
        if (now_ >= s.nextLook) {
            std::vector<PassedNote> notes;
            clock_.Heard(At(now_), Account(), notes);
            for (const PassedNote& note : notes) ids.push_back(note.note.eventId);
            s.nextLook = now_ + double(clock_.NextLook().count()) / 1000;
        }
        HearUpTo(s);
    }
    if (deliver) Deliver(std::move(ids));
}

void ServerSoundDevice::Deliver(std::vector<int32_t> ids) {
    for (int32_t id : ids) {
        if (handler_) handler_(id);
    }
}
