#pragma once
// The sound card: captures blocks of SamplesPerEvent frames from the capture device and plays
// the processed blocks back through an output ring. Every captured block raises
// DataReady with the block split into its two channels; the owner processes it and calls Output
// from within that event. Every block the playback device consumes raises DataOut. Playback
// starts NoBlocksInBuffer x Inp2OutpBufferRatio - 1 capture blocks after StartSound, when that
// many blocks wait in the ring.

#include "platform/SoundDevice.h"
#include "platform/VBError.h"
#include "receiver/RateHold.h"

#include <QObject>
#include <QTimer>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class RozadAV8 : public QObject {
    Q_OBJECT
public:
    // Playback reads the ring seven blocks behind the writer (NoBlocksInBuffer x
    // Inp2OutpBufferRatio - 1 with the receiver's geometry). Twice the eight slots that needs leave
    // room for a sound server that delivers several capture blocks before the next playback
    // notification: with eight, two in a row had the writer overwrite a block not yet played.
    static constexpr int32_t OutSlots = 16;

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
    // unheard: blocks let go before any was heard (a late start), and blocks dropped or played
    // twice to hold the ring at its distance.
    int64_t CapturedBlocks() const { return capturedBlocks_; }
    int64_t LostBlocks() const;
    int64_t UnderrunsHeard() const { return underrunsHeard_; }
    int64_t LetGoUnheard() const { return letGoUnheard_; }
    int64_t DriftCorrections() const { return driftCorrections_; }
    // The steps of the playback rate taken to hold the delay where the clocks drift apart (no
    // gap, nothing left out), and the rate they came to.
    int64_t RateSteps() const { return rateSteps_; }
    int32_t PlaybackRateNow() const { return playbackRate_; }
    // Blocks put into the output ring, and those the playback device has played to the end: a
    // block goes to the device at its notification and is heard once the device's whole buffer,
    // and what the sound server holds from it, has played after it.
    int64_t OutputBlocks() const { return outputBlocks_; }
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
    // Where a block put into the output ring comes from. A live block may be let go, or played
    // twice, to hold the delay from capture to playback. A played file's block is never: it waits
    // for the sound card however late that starts, and is played once, in its turn.
    enum class BlockSource { Live, File };
    // Puts one processed block into the output ring; NoSamples is not used. A full ring lets its
    // oldest blocks go, so a played file's block is put in only while the ring has room.
    void Output(std::span<const int16_t> Channel1, std::span<const int16_t> Channel2, int32_t NoSamples,
                BlockSource source = BlockSource::Live);
    // The output ring holds all it can until the next playback notification.
    bool OutputFull() const { return HeldBlocks() >= OutSlots; }
    // Handles one device notification; true for a capture notification.
    bool EventHandler(int32_t eventid);

signals:
    // One captured block. The arrays belong to this block alone (a block that arrives while the
    // owner pumps messages gets arrays of its own) and the owner may work on them in place.
    void DataReady(std::span<int16_t> Channel1, std::span<int16_t> Channel2, int32_t NoSamples);
    // One block consumed by the playback device; Offset is the ring's read index of the block
    // about to be sent, NoBytes the bytes of a playback block.
    void DataOut(std::span<const int16_t> Buffer, int32_t Offset, int32_t NoBytes);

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
    void CloseDevices();
    bool Start(bool user);
    void Halt();
    void WatchServer();
    void StartPlayback();
    void WaitWhile(bool (SoundDevice::*running)());
    ChannelArrays& ArraysForDepth(size_t depth);
    int32_t RingDistance() const { return noBlocksInBuffer_ * inp2OutpBufferRatio_ - 1; }
    int64_t HeldBlocks() const { return outputBlocks_ - readBlocks_; }
    size_t SlotValues() const { return outBuffer_.size() / OutSlots; }  // a ring slot's samples
    size_t ReadSlotIndex() const { return size_t(outBufferReadPtr_) / SlotValues(); }
    std::span<int16_t> ReadSlot();
    void AdvanceReader();
    bool TakeUpDrift();
    void CatchUp();
    void NoteFill();
    void RestartFillWindow();
    void HoldDelay(double mean, int64_t ticks);
    void TraceDisturbance(const QString& what) const;
    void TraceDeviceGaps();
    void LetGo();
    void NoteStall(int64_t letGo);
    void EndStall();

    std::unique_ptr<SoundDevice> device_;
    QTimer serverWatch_;  // while the sound runs
    std::optional<int64_t> serverLostAt_;
    // Playback: when it was last seen to move (started, or a notification passed); since when it
    // has stalled (the output ring found full), the blocks let go since, and whether told.
    int64_t playbackMovedAt_ = 0;
    std::optional<int64_t> stallSince_;
    int64_t stallLetGo_ = 0;
    bool stallTold_ = false;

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
    std::vector<int16_t> outBuffer_;
    std::vector<int16_t> silence_;  // one slot's worth
    SoundDevice::GapCounts gapsAtStart_;
    SoundDevice::GapCounts tracedGaps_;  // since the start, as last traced
    int64_t startTicks_ = 0;
    int32_t playbackRate_ = 0;  // frames a second asked of the playback device
    int64_t rateSteps_ = 0;
    int32_t outBufferWritePtr_ = 0;
    int32_t outBufferReadPtr_ = 0;
    int64_t capturedBlocks_ = 0;
    int64_t outputBlocks_ = 0;
    int64_t readBlocks_ = 0;    // blocks taken out of the ring, played or dropped
    int64_t playedBlocks_ = 0;  // playback notifications
    int64_t underrunsHeard_ = 0;
    int64_t lostBlocks_ = 0;     // let go from the ring once a block had gone to the device
    int64_t letGoUnheard_ = 0;   // before any had
    int64_t sentBlocks_ = 0;     // blocks of the ring written to the device, this start
    int64_t driftCorrections_ = 0;
    bool refilling_ = false;     // after an underrun: silence until the ring holds its distance again
    bool catchUp_ = false;       // the next playback lets go of the blocks held too long (CatchUp)
    std::array<int64_t, OutSlots> capturedAt_{};  // each slot's block: when its capture was passed
    std::array<bool, OutSlots> fromFile_{};       // each slot's block: a played file's, never let go
    int64_t fillTicks_ = 0;      // the ring's fill times the clock ticks it held, this window
    int64_t windowTicks_ = 0;
    int64_t fillSince_ = 0;      // the last notification's time and the fill it left
    int64_t fillHeld_ = 0;
    int32_t distanceCount_ = 0;  // notifications of this window
    std::optional<int64_t> notedAt_;  // when the device passed the notification being handled
    std::optional<double> fillTarget_;  // the mean fill to hold, once playback has settled
    std::optional<double> lastMean_;    // the window before's, until playback settled
    RateHold rateHold_;
    int32_t driftDue_ = 0;       // blocks still to drop (above 0) or repeat (below), from a quiet one on
    int32_t driftWait_ = 0;      // played blocks waited for a quiet one
    int32_t quietLevel_ = 0;     // the loudest sample played since the last correction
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
