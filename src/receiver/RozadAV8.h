#pragma once
// The sound card: captures blocks of SamplesPerEvent frames from the capture device and plays
// the processed blocks back through an output ring. Every captured block raises
// DataReady with the block split into its two channels; the owner processes it and calls Output
// from within that event. Every block the playback device consumes raises DataOut. Playback
// starts NoBlocksInBuffer x Inp2OutpBufferRatio - 1 capture blocks after StartSound, when that
// many blocks wait in the ring. The ring's arithmetic is OutputRing's; this is its wiring to the
// device, the trace and the user.

#include "platform/SoundDevice.h"
#include "platform/VBError.h"
#include "receiver/OutputRing.h"

#include <QObject>
#include <QTimer>
#include <QStringList>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class RozadAV8 : public QObject {
    Q_OBJECT
public:
    // Playback reads the ring seven blocks behind the writer (NoBlocksInBuffer x
    // Inp2OutpBufferRatio - 1 with the receiver's geometry).
    static constexpr int32_t OutSlots = OutputRing::Slots;

    explicit RozadAV8(std::unique_ptr<SoundDevice> device = CreateSoundDevice(), QObject* parent = nullptr);
    ~RozadAV8() override;

    // The output ring's read or write index wrapped to 0 at its last step.
    bool OutBufferReadPtrWrap = false;
    bool OutBufferWritePtrWrap = false;
    int32_t OutDelay = 0;   // capture blocks still to come before playback starts
    bool Prepared = false;  // devices opened and notifications set

    int32_t BitsPerSample() const { return bitsPerSample_; }
    void BitsPerSample(int32_t value) { bitsPerSample_ = value; }
    int32_t LastErr() const { return lastErr_; }
    void LastErr(int32_t value) { lastErr_ = value; }
    bool InAction() const { return inAction_; }
    void InAction(bool value) { inAction_ = value; }
    int32_t CurrentPlaybackDevice() const { return currentPlaybackDevice_; }
    void CurrentPlaybackDevice(int32_t value) { currentPlaybackDevice_ = value; }
    int32_t CurrentCaptureDevice() const { return currentCaptureDevice_; }
    void CurrentCaptureDevice(int32_t value) { currentCaptureDevice_ = value; }
    // Hundredths of a dB; negative attenuates, below -10000 is stored as -10000. The getter gives
    // a negative value in whole dB.
    int32_t OutputAttenuation() const;
    void OutputAttenuation(int32_t value);
    int32_t Inp2OutpBufferRatio() const { return inp2OutpBufferRatio_; }
    void Inp2OutpBufferRatio(int32_t value) { inp2OutpBufferRatio_ = value; }
    int32_t NoBlocksInBuffer() const { return noBlocksInBuffer_; }
    void NoBlocksInBuffer(int32_t value) { noBlocksInBuffer_ = value; }
    int32_t NoChannelsOut() const { return noChannelsOut_; }
    void NoChannelsOut(int32_t value) { noChannelsOut_ = value; }
    int32_t NoChannelsIn() const { return noChannelsIn_; }
    void NoChannelsIn(int32_t value) { noChannelsIn_ = value; }
    // Sizes the capture block and the output ring from NoChannelsIn and NoChannelsOut, so those
    // are set first.
    int32_t SamplesPerEvent() const { return samplesPerEvent_; }
    void SamplesPerEvent(int32_t value);
    int32_t FSampling() const { return fSampling_; }
    void FSampling(int32_t value) { fSampling_ = value; }

    // Since the sound last started: blocks captured and handed on. What a listener lost: blocks
    // lost once the sound was heard (capture the device lost, blocks the ring let go after a
    // stall), and gaps heard in the output (a played slot holding no new block, the sound server
    // run dry or lost, playback waiting for a block). Apart from those, what was repaired
    // unheard: blocks let go before any was heard (a late start), waits for a block before the
    // sound was heard (the start's delay kept), and blocks dropped or played twice to hold the
    // ring at its distance.
    int64_t CapturedBlocks() const { return capturedBlocks_; }
    int64_t LostBlocks() const;
    int64_t UnderrunsHeard() const { return ring_.UnderrunsHeard() + deviceUnderruns_; }
    int64_t LetGoUnheard() const { return ring_.LetGoUnheard(); }
    int64_t WaitsBeforeSound() const { return ring_.WaitsBeforeSound() + deviceWaitsBeforeSound_; }
    int64_t DriftCorrections() const { return ring_.DriftCorrections(); }
    // The steps of the playback rate taken to hold the delay where the clocks drift apart (no
    // gap, nothing left out), and the rate they came to.
    int64_t RateSteps() const { return ring_.RateSteps(); }
    int32_t PlaybackRateNow() const { return ring_.Rate(); }
    // Blocks put into the output ring, and those the playback device has played to the end: a
    // block goes to the device at its notification and is heard once the device's whole buffer,
    // and what the sound server holds from it, has played after it.
    int64_t OutputBlocks() const { return ring_.Blocks(); }
    int64_t HeardBlocks() const;
    // Frames of the blocks put into the output ring since the sound started that the listener has
    // not heard: from the first frame the playback device has not played on (to the frame where
    // the device tells its play position, else in whole blocks). Once the sound has stopped, what
    // the stop left unheard.
    int64_t UnheardFrames() const;

    // Opens the devices and sets the notifications, once; false (reported to the user once, in
    // LastErr) when a device cannot be opened.
    bool PrepareDevices();
    void ReleaseDevices();

    // Fill the list with the device descriptions (index k is device k + 1) and return its upper
    // bound, -1 when there is no device.
    int32_t GetPlayDeviceNames(QStringList& DeviceNames);
    int32_t GetCapDeviceNames(QStringList& DeviceNames);

    void StopSound();
    // Starts capturing (once); false when the devices could not be opened or started.
    bool StartSound();

    // Splits the last captured block into the two channels (a mono block goes to both).
    void Capture(std::span<int16_t> Channel1, std::span<int16_t> Channel2);
    using BlockSource = ::BlockSource;
    // Puts one processed block into the output ring; NoSamples is not used. A full ring lets its
    // oldest blocks go, so a played file's block is put in only while the ring has room.
    void Output(std::span<const int16_t> Channel1, std::span<const int16_t> Channel2, int32_t NoSamples,
                BlockSource source = BlockSource::Live);
    // The output ring holds all it can until the next playback notification.
    bool OutputFull() const { return ring_.Full(); }
    // Handles one device notification; true for a capture notification.
    bool EventHandler(int32_t eventid);

signals:
    // One captured block. The arrays belong to this block alone (a block that arrives while the
    // owner pumps messages gets arrays of its own) and the owner may work on them in place.
    void DataReady(std::span<int16_t> Channel1, std::span<int16_t> Channel2, int32_t NoSamples);
    // One block consumed by the playback device; Offset is the ring's read index of the block
    // about to be sent, NoBytes the bytes of a playback block.
    void DataOut(std::span<const int16_t> Buffer, int32_t Offset, int32_t NoBytes);
    // The sound started again by itself, the lost server back: what came before the loss is past.
    void SoundBack();

private:
    struct ChannelArrays {
        std::vector<int16_t> channel1;
        std::vector<int16_t> channel2;
    };

    bool Prepare(bool report);
    bool OpenDevices(bool report);
    int32_t DeviceInUse(int32_t chosen, bool playback);
    void SetNotifications();
    void ReportOpenFailure(const VBError& error);
    void TellUnanswered();
    QStringList DeviceNames(bool playback);
    void CloseDevices();
    bool Start(bool user);
    void Halt();
    void WatchServer();
    void StartPlayback();
    void RestartPlayback();
    void SilencePlayback();
    void WaitWhile(bool (SoundDevice::*running)());
    ChannelArrays& ArraysForDepth(size_t depth);
    void SizeRing();
    int64_t NotedAt() const;
    void RingEvent(const OutputRing::Event& event);
    void NoteBreakUp();
    void TraceDisturbance(const QString& what) const;
    void TraceDeviceGaps();

    std::unique_ptr<SoundDevice> device_;
    OutputRing ring_;
    QTimer serverWatch_;  // while the sound runs
    std::optional<int64_t> serverLostAt_;
    bool unansweredTold_ = false;
    bool restartPlayback_ = false;  // once the notification in hand is done  // the server's silence has been told; it has not answered since

    int32_t fSampling_ = 44100;
    int32_t bitsPerSample_ = 16;
    int32_t noChannelsIn_ = 2;
    int32_t noChannelsOut_ = 2;
    int32_t samplesPerEvent_ = 0;
    int32_t noBlocksInBuffer_ = 2;
    int32_t inp2OutpBufferRatio_ = 2;
    int32_t outputAttenuation_ = 5000;
    // The user's choices, kept (and stored) while the server does not list them.
    int32_t currentCaptureDevice_ = 1;
    int32_t currentPlaybackDevice_ = 1;
    std::array<int32_t, 2> goneTold_{};  // the missing playback and capture device last told
    int32_t lastErr_ = 0;
    bool inAction_ = false;

    int32_t bytesPerInBlock_ = 0;
    int32_t bytesPerOutBlock_ = 0;
    std::vector<int16_t> inBuffer_;
    std::vector<int16_t> silence_;  // a playback block's
    SoundDevice::GapCounts gapsAtStart_;
    SoundDevice::GapCounts tracedGaps_;  // since the start, as last traced
    int64_t startTicks_ = 0;
    int64_t capturedBlocks_ = 0;
    int64_t deviceUnderruns_ = 0;         // the server lost, run dry or waited on once heard
    int64_t deviceWaitsBeforeSound_ = 0;  // playback waited on before
    std::deque<int64_t> underrunTicks_;   // this run's, within the last minute
    bool breakingUpTold_ = false;
    std::optional<int64_t> notedAt_;  // when the device passed the notification being handled
    std::vector<SoundNotification> captureNotify_;
    std::vector<SoundNotification> playbackNotify_;
    // Each block of the playback device's buffer: the number (from 0 at the start) of the ring's
    // block last written to it, -1 for silence.
    std::vector<int64_t> bufferBlocks_;
    int32_t nextEventId_ = 1;

    // One pair of channel arrays per nesting depth of capture notifications, kept for reuse.
    std::vector<std::unique_ptr<ChannelArrays>> channelArrays_;
    size_t captureDepth_ = 0;
};
