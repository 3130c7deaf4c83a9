#pragma once
// A scripted sound card: the test fills capture blocks and lets playback blocks be consumed, one
// at a time, and the notifications passed are delivered at once, in order. It records what was
// opened, the notification tables, the volume set, every write and every block played.

#include "platform/LoopBuffer.h"
#include "platform/SoundDevice.h"

#include <memory>
#include <optional>
#include <vector>

class FakeSoundDevice final : public SoundDevice {
public:
    struct Opened {
        int32_t index;
        SoundFormat format;
        int32_t bufferBytes;
    };
    struct Write {
        int32_t startByte;
        std::vector<int16_t> samples;
    };

    // Count their reads; the capture list raises a device error while failCaptureNames is set.
    QStringList CaptureDeviceNames() override;
    QStringList PlaybackDeviceNames() override;
    // Fails for an index outside the device list.
    void OpenCapture(int32_t index, const SoundFormat& format, int32_t bufferBytes) override;
    void OpenPlayback(int32_t index, const SoundFormat& format, int32_t bufferBytes) override;
    void Close() override;
    void SetCaptureNotifications(std::vector<SoundNotification> table) override;
    void SetPlaybackNotifications(std::vector<SoundNotification> table) override;
    void SetEventHandler(std::function<void(int32_t)> handler) override { handler_ = std::move(handler); }
    void StartCapture() override;
    void StopCapture() override { capturing = false; }
    bool Capturing() override { return capturing || stuckRunning; }
    // Records where the first block comes from.
    void StartPlayback(BlockSource first) override;
    void StopPlayback() override { playing = false; }
    bool Playing() override { return playing || stuckRunning; }
    int32_t PlaybackBytesHeld() override { return playing ? heldBytes : 0; }
    // Where it stopped playing, less what it holds; -1 before a playback buffer is opened.
    int32_t PlaybackHeardTo() override;
    void SetPlaybackVolume(int32_t hundredthsDb) override { volume = hundredthsDb; }
    // The test's timing follows `rate`.
    void SetPlaybackRate(int32_t framesPerSecond) override {
        rate = framesPerSecond;
        ++rateChanges;
    }
    GapCounts Gaps() override { return {}; }
    QString ServerLost() override { return serverLost; }
    int64_t NotificationAgeTicks() override { return noteAgeTicks; }
    void ReadCapture(int32_t startByte, std::span<int16_t> destination) override;
    void WritePlayback(int32_t startByte, std::span<const int16_t> source) override;

    // A card listing what a desktop's sound server lists: its default and one device.
    static std::unique_ptr<SoundDevice> Desktop() {
        auto card = std::make_unique<FakeSoundDevice>();
        card->captureNames = {"Default device (Built-in Audio Analog Stereo)", "Built-in Audio Analog Stereo"};
        card->playbackNames = card->captureNames;
        return card;
    }

    // Captures one block of interleaved frames (when capturing). False when not capturing.
    bool CaptureBlock(std::span<const int16_t> samples);
    // Consumes one playback block (when playing) into `played`. False when not playing.
    bool PlayBlock();

    QStringList captureNames{"Default device (Fake)", "Fake"};
    QStringList playbackNames{"Default device (Fake)", "Fake"};
    bool failCaptureNames = false;
    int captureNameReads = 0;
    int playbackNameReads = 0;
    bool failStart = false;     // StartCapture and StartPlayback fail
    bool stuckRunning = false;  // the device never reports that it stopped
    int32_t heldBytes = 0;      // taken from the buffer, not yet played (a sound server's)
    int32_t rate = 0;           // the playback rate asked for, 0 until asked
    int rateChanges = 0;
    int64_t noteAgeTicks = 0;   // how long before they are delivered the notifications were passed
    QString serverLost;         // the server gone, until Close

    std::optional<Opened> capture;
    std::optional<Opened> playback;
    std::vector<SoundNotification> captureNotifications;
    std::vector<SoundNotification> playbackNotifications;
    bool capturing = false;
    bool playing = false;
    int captureStarts = 0;
    int playbackStarts = 0;
    BlockSource playbackFirst = BlockSource::Live;
    int closes = 0;
    int32_t volume = 0;
    std::vector<Write> writes;
    std::vector<std::vector<int16_t>> played;

private:
    void Deliver(const std::vector<int32_t>& ids);

    LoopBuffer captureBuffer_;
    LoopBuffer playbackBuffer_;
    std::function<void(int32_t)> handler_;
};
