#pragma once
// A sound card on a simulated sound server, in test time: the capture delivers a block at each
// block's end, and the playback is the real device's playback clock fed by a server that keeps
// four blocks of the stream, refilled a block at a time, and plays them at the rate from when
// its sink is awake. What the listener heard is kept, frame by frame, as the server played it
// out of its device. Time moves only by Run; the notifications passed are delivered at once,
// in order, under a fake clock that follows it.

#include "platform/LoopBuffer.h"
#include "platform/PlaybackClock.h"
#include "platform/SoundDevice.h"
#include "support/FakeClock.h"

#include <optional>
#include <vector>

class ServerSoundDevice final : public SoundDevice {
public:
    // The sink: awake, or asleep and playing a new stream this late; the device's latency; how
    // long the program's stop takes to reach the server, the stream playing on meanwhile.
    struct Sink {
        double lateMs = 0;
        double latencyMs = 5;
        double requestMs = 0;
    };
    explicit ServerSoundDevice(Sink sink) : sink_(sink) {}

    QStringList CaptureDeviceNames() override { return {QStringLiteral("Simulated")}; }
    QStringList PlaybackDeviceNames() override { return {QStringLiteral("Simulated")}; }
    void OpenCapture(int32_t index, const SoundFormat& format, int32_t bufferBytes) override;
    void OpenPlayback(int32_t index, const SoundFormat& format, int32_t bufferBytes) override;
    void Close() override {}
    void SetCaptureNotifications(std::vector<SoundNotification> table) override;
    void SetPlaybackNotifications(std::vector<SoundNotification> table) override;
    void SetEventHandler(std::function<void(int32_t)> handler) override { handler_ = std::move(handler); }
    void StartCapture() override {
        capturing_ = true;
        nextCapture_ = now_ + 1;
    }
    void StopCapture() override { capturing_ = false; }
    bool Capturing() override { return capturing_; }
    void StartPlayback(BlockSource first) override;
    void StopPlayback() override;
    bool Playing() override { return stream_.has_value(); }
    int32_t PlaybackHeardTo() override { return stoppedAt_.value_or(clock_.HeardTo()); }
    void SetPlaybackVolume(int32_t) override {}
    void ReadCapture(int32_t startByte, std::span<int16_t> destination) override;
    void WritePlayback(int32_t startByte, std::span<const int16_t> source) override;

    // Moves test time on by `ms`.
    void Run(double ms);
    // Every frame the listener heard (the first channel), and every frame the server was handed,
    // stream after stream.
    const std::vector<int16_t>& Heard() const { return heard_; }
    const std::vector<int16_t>& Handed() const { return handed_; }

private:
    struct Stream {
        double asksAt;     // ms: its first bytes asked for
        double playsFrom;  // ms: the sink plays it from here
        size_t handedAt;   // its first frame in handed_
        double nextLook;   // ms: the server's account looked at
        double streamed = 0;  // frames handed over
        double played = 0;    // frames played, whole
        size_t heard = 0;     // frames heard
        bool asked = false;
    };
    PlaybackClock::Time At(double ms) const;
    std::optional<PlaybackClock::Account> Account() const;
    void Step(double to, bool deliver = true);
    void HearUpTo(Stream& stream);
    void Deliver(std::vector<int32_t> ids);

    Sink sink_;
    FakeClock fakeClock_;
    double now_ = 0;  // ms
    double nextCapture_ = 0;  // ms: the next capture block ends
    int32_t captureBlocks_ = 0;
    int32_t captureFrameBytes_ = 4;
    int32_t frameBytes_ = 2;
    int32_t rate_ = 48000;
    bool capturing_ = false;
    LoopBuffer capture_;
    PlaybackClock clock_;
    std::optional<Stream> stream_;
    std::optional<int32_t> stoppedAt_;  // where the play position came to as it stopped
    std::vector<int16_t> handed_;
    std::vector<int16_t> heard_;
    std::function<void(int32_t)> handler_;
};
