#include "receiver/RozadAV8.h"

#include "app/App.h"
#include "app/ErrorPolicy.h"
#include "app/PumpMessages.h"
#include "app/VB.h"
#include "app/frmLog.h"
#include "platform/Clock.h"
#include "platform/UserDialogs.h"
#include "platform/VBError.h"

#include <QScopedValueRollback>
#include <QTime>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

const char* const ChannelsText = "Unknown Number of channels, only Mono or Stereo allowed";
constexpr int32_t ChannelsErr = 1001;
constexpr int32_t PlaybackRate = 48000;
constexpr int64_t StopWaitTicks = 2 * Clock::TicksPerSecond;
// How often the sound server's connection is looked at while the sound runs, and a lost
// server tried again.
constexpr int ServerWatchMs = 500;
// A playback stall this long is told: a sink suspended or held by another program, not a busy
// moment, and not a sink that starts the stream late (up to two seconds).
constexpr int64_t StallNoticeTicks = 5 * Clock::TicksPerSecond;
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
constexpr int32_t MostRateSteps = PlaybackRate / 200;  // half a percent
// Where to take it up: the next block that peaks below an eighth of the window's loudest, or,
// in a signal with no such pause, after this many blocks anyway.
constexpr int32_t QuietDivisor = 8;
constexpr int32_t QuietWaitBlocks = 64;

int32_t Peak(std::span<const int16_t> samples) {
    int32_t peak = 0;
    for (int16_t v : samples) peak = std::max(peak, std::abs(int32_t(v)));
    return peak;
}

void Message(const char* text) {
    Dialogs().MsgBox(QString::fromUtf8(text), MsgBoxStyle::OKOnly, App::Title());
}

// Counts the capture notifications in hand, so each one gets arrays of its own.
class DepthGuard {
public:
    explicit DepthGuard(size_t& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    size_t& depth_;
};

}  // namespace

RozadAV8::RozadAV8(std::unique_ptr<SoundDevice> device, QObject* parent)
    : QObject(parent), device_(std::move(device)) {
    SamplesPerEvent(2048);
    device_->SetEventHandler([this](int32_t eventid) { EventHandler(eventid); });
    serverWatch_.setInterval(ServerWatchMs);
    connect(&serverWatch_, &QTimer::timeout, this, &RozadAV8::WatchServer);
}

RozadAV8::~RozadAV8() {
    if (!Prepared) return;
    try {
        ReleaseDevices();
    } catch (const VBError& error) {
        ErrorPolicy::TraceSkipped("RozadAV8.Terminate", error);
    }
}

int32_t RozadAV8::OutputAttenuation() const {
    return outputAttenuation_ < 0 ? VB::CLng(outputAttenuation_ / 100.0) : outputAttenuation_;
}

void RozadAV8::OutputAttenuation(int32_t value) { outputAttenuation_ = std::max(value, -10000); }

void RozadAV8::SamplesPerEvent(int32_t value) {
    samplesPerEvent_ = value;
    const size_t n = size_t(std::max(value, 0));
    bytesPerInBlock_ = value * noChannelsIn_ * 2;
    bytesPerOutBlock_ = value * noChannelsOut_ * 2;
    inBuffer_.assign(n * size_t(std::max(noChannelsIn_, 0)), 0);
    outBuffer_.assign(OutSlots * n * size_t(std::max(noChannelsOut_, 0)), 0);
    silence_.assign(SlotValues(), 0);
    channelArrays_.clear();
    ArraysForDepth(0);
}

bool RozadAV8::PrepareDevices() { return Prepare(true); }

bool RozadAV8::Prepare(bool report) {
    if (Prepared) return true;
    if (!OpenDevices(report)) return false;
    SetNotifications();
    Prepared = true;
    return true;
}

bool RozadAV8::OpenDevices(bool report) {
    lastErr_ = 0;
    const int32_t playback = DeviceInUse(currentPlaybackDevice_, true);
    const int32_t capture = DeviceInUse(currentCaptureDevice_, false);
    const int32_t inAlign = VB::CLng(bitsPerSample_ * noChannelsIn_ / 8.0);
    bytesPerInBlock_ = inAlign * samplesPerEvent_;
    const int32_t outAlign = VB::CLng(bitsPerSample_ / 8.0 * noChannelsOut_);
    bytesPerOutBlock_ = outAlign * samplesPerEvent_;
    try {
        device_->OpenPlayback(playback, {noChannelsOut_, PlaybackRate, bitsPerSample_},
                              bytesPerOutBlock_ * noBlocksInBuffer_ * inp2OutpBufferRatio_);
        device_->OpenCapture(capture, {noChannelsIn_, fSampling_, bitsPerSample_},
                             bytesPerInBlock_ * noBlocksInBuffer_);
    } catch (const VBError& error) {
        device_->Close();
        if (report) ReportOpenFailure(error);
        lastErr_ = error.Number();
        return false;
    }
    return true;
}

// A device chosen that the sound server no longer lists (an unplugged headset): its default
// device instead, for as long as it is missing, said once. The choice stays, for the next start
// and the configuration's page: the device may be plugged in again.
int32_t RozadAV8::DeviceInUse(int32_t chosen, bool playback) {
    QStringList names;
    try {
        names = playback ? device_->PlaybackDeviceNames() : device_->CaptureDeviceNames();
    } catch (const VBError&) {
        return chosen;  // no server: opening says so
    }
    if (names.isEmpty() || (chosen >= 1 && chosen <= names.size())) return chosen;
    int32_t& told = goneTold_[playback ? 0 : 1];
    if (told == chosen) return 1;
    told = chosen;
    const QString text = QStringLiteral("The %1 device %2 is not there any more (unplugged?): the sound server's "
                                        "default is used instead, %3.\n\nChoose another on the configuration's "
                                        "\"Soundcard\" page.")
                             .arg(playback ? QStringLiteral("playback") : QStringLiteral("capture"),
                                  QString::number(chosen), names[0]);
    ErrorPolicy::TraceLine(QStringLiteral("RozadAV8:") + text);
    Dialogs().Notice(text, App::Title());
    return 1;
}

void RozadAV8::SetNotifications() {
    captureNotify_.clear();
    for (int32_t i = 0; i < noBlocksInBuffer_; ++i) {
        captureNotify_.push_back({(i + 1) * bytesPerInBlock_ - 1, nextEventId_++});
    }
    device_->SetCaptureNotifications(captureNotify_);
    playbackNotify_.clear();
    for (int32_t i = 0; i < noBlocksInBuffer_ * inp2OutpBufferRatio_; ++i) {
        playbackNotify_.push_back({(i + 1) * bytesPerOutBlock_ - 1, nextEventId_++});
    }
    device_->SetPlaybackNotifications(playbackNotify_);
}

// Said without holding anything up (the receiver may be starting with its window).
void RozadAV8::ReportOpenFailure(const VBError& error) {
    lastErr_ = error.Number();
    const auto* device = dynamic_cast<const DeviceError*>(&error);
    const QString text = QStringLiteral("Unable to start the sound card: %1\n\nCheck that the sound server "
                                        "(PulseAudio or PipeWire) runs for this user and that the devices chosen on "
                                        "the configuration's \"Soundcard\" page are there.")
                             .arg(QString::fromStdString(device != nullptr ? device->Where() : error.what()));
    ErrorPolicy::TraceLine(QStringLiteral("RozadAV8:") + text);
    Dialogs().Notice(text, App::Title());
}

void RozadAV8::ReleaseDevices() {
    if (!Prepared) return;
    if (inAction_) StopSound();
    CloseDevices();
}

void RozadAV8::CloseDevices() {
    captureNotify_.clear();
    playbackNotify_.clear();
    device_->Close();
    Prepared = false;
}

int32_t RozadAV8::GetPlayDeviceNames(QStringList& DeviceNames) {
    DeviceNames = device_->PlaybackDeviceNames();
    return int32_t(DeviceNames.size()) - 1;
}

int32_t RozadAV8::GetCapDeviceNames(QStringList& DeviceNames) {
    DeviceNames = device_->CaptureDeviceNames();
    return int32_t(DeviceNames.size()) - 1;
}

bool RozadAV8::StartSound() {
    if (inAction_) return true;
    if (!Start(true)) return false;
    serverWatch_.start();
    return true;
}

// Starts the sound; a start of the user's begins the run's counts and says why it failed, a
// start again after the server was lost keeps them and waits quietly.
bool RozadAV8::Start(bool user) {
    if (!Prepared && !Prepare(user)) return false;
    outBufferWritePtr_ = 0;
    outBufferReadPtr_ = 0;
    outputBlocks_ = readBlocks_ = playedBlocks_ = sentBlocks_ = 0;
    if (user) {
        capturedBlocks_ = underrunsHeard_ = lostBlocks_ = letGoUnheard_ = driftCorrections_ = 0;
        gapsAtStart_ = device_->Gaps();
        tracedGaps_ = {};
        rateSteps_ = 0;
        startTicks_ = CurrentClock().NowTicks();
    }
    refilling_ = false;
    catchUp_ = true;
    stallSince_.reset();
    fillTicks_ = windowTicks_ = fillSince_ = fillHeld_ = 0;
    distanceCount_ = driftDue_ = driftWait_ = quietLevel_ = 0;
    fillTarget_.reset();
    lastMean_.reset();
    rateHold_ = {};
    playbackRate_ = PlaybackRate;
    OutBufferReadPtrWrap = false;
    OutBufferWritePtrWrap = false;
    // Nothing of an earlier run is played again: the ring and the device's buffer start silent.
    std::fill(outBuffer_.begin(), outBuffer_.end(), int16_t(0));
    for (const SoundNotification& note : playbackNotify_) {
        device_->WritePlayback(note.position - bytesPerOutBlock_ + 1,
                               std::span<const int16_t>(outBuffer_).first(SlotValues()));
    }
    bufferBlocks_.assign(playbackNotify_.size(), -1);
    inAction_ = true;
    OutDelay = noBlocksInBuffer_ * inp2OutpBufferRatio_ - 1;
    try {
        device_->StartCapture();
    } catch (const VBError& error) {
        inAction_ = false;
        CloseDevices();
        if (user) ReportOpenFailure(error);
        lastErr_ = error.Number();
        return false;
    }
    return true;
}

void RozadAV8::StopSound() {
    serverWatch_.stop();
    serverLostAt_.reset();
    Halt();
}

// While the sound runs: a lost sound server is told (within ServerWatchMs), its silence
// counted, and the sound started again as soon as the server is back.
void RozadAV8::WatchServer() {
    if (serverLostAt_) {
        if (!Start(false)) return;
        TraceDisturbance(QStringLiteral("the sound server is back after %1 s")
                             .arg(double(CurrentClock().NowTicks() - *serverLostAt_) / Clock::TicksPerSecond, 0, 'f', 1));
        serverLostAt_.reset();
        return;
    }
    const QString lost = device_->ServerLost();
    if (lost.isEmpty()) return;
    serverLostAt_ = CurrentClock().NowTicks();
    ++underrunsHeard_;  // the silence until it is back
    TraceDisturbance(QStringLiteral("the sound server was lost: %1").arg(lost));
    Dialogs().Notice(QStringLiteral("The sound server was lost: %1.\n\nThe receiver plays again by itself as soon as the "
                                    "server is back. If it does not come back, start it again (for example "
                                    "\"systemctl --user restart pipewire-pulse\" or \"pulseaudio --start\").")
                         .arg(lost),
                     App::Title());
    Halt();
    CloseDevices();
}

void RozadAV8::Halt() {
    if (!Prepared || !inAction_) return;
    // A device that has vanished must not keep the sound from stopping.
    ErrorPolicy::RunStep("RozadAV8.StopSound", [this] { device_->StopCapture(); });
    ErrorPolicy::RunStep("RozadAV8.StopSound", [this] { device_->StopPlayback(); });
    WaitWhile(&SoundDevice::Capturing);
    WaitWhile(&SoundDevice::Playing);
    inAction_ = false;
}

void RozadAV8::WaitWhile(bool (SoundDevice::*running)()) {
    const int64_t deadline = CurrentClock().NowTicks() + StopWaitTicks;
    try {
        while ((device_.get()->*running)()) {
            if (CurrentClock().NowTicks() >= deadline) {
                frmLog::AddLog(QStringLiteral("RozadAV8.StopSound:device did not stop"));
                return;
            }
            PumpMessages();
        }
    } catch (const VBError& error) {
        ErrorPolicy::TraceSkipped("RozadAV8.StopSound", error);
    }
}

RozadAV8::ChannelArrays& RozadAV8::ArraysForDepth(size_t depth) {
    while (channelArrays_.size() <= depth) {
        const size_t n = size_t(std::max(samplesPerEvent_, 0));
        channelArrays_.push_back(std::make_unique<ChannelArrays>(
            ChannelArrays{std::vector<int16_t>(n), std::vector<int16_t>(n)}));
    }
    return *channelArrays_[depth];
}

void RozadAV8::Capture(std::span<int16_t> Channel1, std::span<int16_t> Channel2) {
    const size_t n = size_t(std::max(samplesPerEvent_, 0));
    if (noChannelsIn_ != 1 && noChannelsIn_ != 2) {
        Message(ChannelsText);
        lastErr_ = ChannelsErr;
        return;
    }
    if (Channel1.size() < n || Channel2.size() < n || inBuffer_.size() < n * size_t(noChannelsIn_)) {
        throw SubscriptError("RozadAV8.Capture");
    }
    if (noChannelsIn_ == 1) {
        std::copy_n(inBuffer_.begin(), n, Channel1.begin());
        std::copy_n(inBuffer_.begin(), n, Channel2.begin());
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        Channel1[i] = inBuffer_[2 * i];
        Channel2[i] = inBuffer_[2 * i + 1];
    }
}

void RozadAV8::Output(std::span<const int16_t> Channel1, std::span<const int16_t> Channel2, int32_t,
                      BlockSource source) {
    const size_t n = size_t(std::max(samplesPerEvent_, 0));
    if (noChannelsOut_ != 1 && noChannelsOut_ != 2) {
        Message(ChannelsText);
        lastErr_ = ChannelsErr;
        return;
    }
    const size_t slotValues = SlotValues();
    if (Channel1.size() < n || Channel2.size() < n || slotValues < n * size_t(noChannelsOut_)) {
        throw SubscriptError("RozadAV8.Output");
    }
    // A full ring (playback has stalled): the writer's slot holds the oldest block, not yet
    // played. The oldest blocks are let go (each counted) down to the distance, the blocks the
    // next playback may want, which then takes up what it finds too old (CatchUp).
    const bool full = HeldBlocks() >= OutSlots;
    if (full) {
        const int64_t before = HeldBlocks();
        while (HeldBlocks() > RingDistance()) LetGo();
        catchUp_ = true;
        NoteStall(before - HeldBlocks());
    }
    const size_t slotIndex = size_t(outBufferWritePtr_) / slotValues;
    capturedAt_[slotIndex] = notedAt_.value_or(CurrentClock().NowTicks());
    fromFile_[slotIndex] = source == BlockSource::File;
    int16_t* slot = outBuffer_.data() + outBufferWritePtr_;
    if (noChannelsOut_ == 1) {
        std::copy_n(Channel1.begin(), n, slot);
    } else {
        for (size_t i = 0; i < n; ++i) {
            slot[2 * i] = Channel1[i];
            slot[2 * i + 1] = Channel2[i];
        }
    }
    OutBufferWritePtrWrap = false;
    ++outputBlocks_;
    NoteFill();
    if (full) RestartFillWindow();  // what the stall held is no part of the delay from here on
    outBufferWritePtr_ += int32_t(slotValues);
    if (size_t(outBufferWritePtr_) >= outBuffer_.size()) {
        outBufferWritePtr_ = 0;
        OutBufferWritePtrWrap = true;
    }
}

int64_t RozadAV8::HeardBlocks() const {
    int64_t held = int64_t(playbackNotify_.size());
    if (bytesPerOutBlock_ > 0) held += (device_->PlaybackBytesHeld() + bytesPerOutBlock_ - 1) / bytesPerOutBlock_;
    return std::max<int64_t>(0, playedBlocks_ - held);
}

int64_t RozadAV8::UnheardFrames() const {
    const int64_t n = samplesPerEvent_;
    const int32_t heardTo = device_->PlaybackHeardTo();
    const auto blocks = int32_t(bufferBlocks_.size());
    if (heardTo < 0 || bytesPerOutBlock_ <= 0 || blocks == 0) return (outputBlocks_ - HeardBlocks()) * n;
    // The device's blocks from the play position on, in the order they play: the first that holds
    // a block of the ring is the first not heard, less what of it has played.
    const int32_t playing = heardTo / bytesPerOutBlock_;
    for (int32_t k = 0; k < blocks; ++k) {
        const int64_t block = bufferBlocks_[size_t((playing + k) % blocks)];
        if (block < 0) continue;
        const int64_t played = k == 0 ? int64_t(heardTo % bytesPerOutBlock_) * n / bytesPerOutBlock_ : 0;
        return (outputBlocks_ - block) * n - played;
    }
    return HeldBlocks() * n;  // none sent yet
}

void RozadAV8::StartPlayback() {
    playbackMovedAt_ = notedAt_.value_or(CurrentClock().NowTicks());
    try {
        device_->StartPlayback();
    } catch (const VBError& error) {
        ReportOpenFailure(error);
        StopSound();
    }
}

bool RozadAV8::EventHandler(int32_t eventid) {
    // Notifications still queued when the sound stopped belong to no running sound.
    if (!inAction_) return false;
    // The ring's fill changes when the device passed the notification, not when it arrived here;
    // kept over a notification handled inside this one.
    const QScopedValueRollback<std::optional<int64_t>> noted(
        notedAt_, CurrentClock().NowTicks() - std::max<int64_t>(0, device_->NotificationAgeTicks()));
    for (const SoundNotification& note : captureNotify_) {
        if (note.eventId != eventid) continue;
        device_->ReadCapture(note.position - bytesPerInBlock_ + 1, inBuffer_);
        {
            ChannelArrays& arrays = ArraysForDepth(captureDepth_);
            const DepthGuard depth(captureDepth_);
            Capture(arrays.channel1, arrays.channel2);
            ++capturedBlocks_;
            emit DataReady(arrays.channel1, arrays.channel2, samplesPerEvent_);
        }
        if (OutDelay > 0) {
            --OutDelay;
            if (OutDelay == 0 && inAction_) StartPlayback();
        }
        return true;
    }
    for (const SoundNotification& note : playbackNotify_) {
        if (note.eventId != eventid) continue;
        device_->SetPlaybackVolume(outputAttenuation_ < 0 ? outputAttenuation_ : 0);
        emit DataOut(outBuffer_, outBufferReadPtr_, bytesPerOutBlock_);
        ++playedBlocks_;
        EndStall();
        const int32_t target = note.position - bytesPerOutBlock_ + 1;
        // The reader found no new block: silence, counted once, until the ring holds its distance
        // again (as at the start), so that the gap is not repeated on every pass.
        TraceDeviceGaps();
        if (HeldBlocks() == 0 && !refilling_) {
            ++underrunsHeard_;
            TraceDisturbance(QStringLiteral("no block ready for playback (a stall): silence until the ring refills"));
            refilling_ = true;
            fillTarget_.reset();  // set again once the ring is back at its distance
            lastMean_.reset();
            rateHold_ = {};
        }
        const size_t sentTo = size_t(target / bytesPerOutBlock_) % bufferBlocks_.size();
        if (refilling_ && HeldBlocks() < RingDistance()) {
            device_->WritePlayback(target, silence_);
            bufferBlocks_[sentTo] = -1;
            return false;
        }
        refilling_ = false;
        if (catchUp_) CatchUp();
        const bool repeat = TakeUpDrift();
        const std::span<int16_t> slot = ReadSlot();
        device_->WritePlayback(target, slot);
        bufferBlocks_[sentTo] = readBlocks_;
        ++sentBlocks_;
        if (!repeat) {
            std::fill(slot.begin(), slot.end(), int16_t(0));
            AdvanceReader();
        }
        NoteFill();
        return false;
    }
    return false;
}

// The first playback after a start or a full ring: a sink that starts the stream late, or a
// stall, left blocks in the ring longer than the distance, none of them heard yet. Live blocks
// are let go (each counted) by their capture's time, up to the first block of a played file, so
// that the sound starts with the delay of a start on time, the distance, whichever of a capture
// and a playback notification of one moment came first; counting the blocks held could not tell
// those two orders apart.
void RozadAV8::CatchUp() {
    catchUp_ = false;
    const int64_t now = notedAt_.value_or(CurrentClock().NowTicks());
    const int64_t blockTicks = Clock::TicksPerSecond * samplesPerEvent_ / std::max(fSampling_, 1);
    const int64_t oldest = now - (2 * RingDistance() + 1) * blockTicks / 2;
    const int64_t before = HeldBlocks();
    while (HeldBlocks() > 1 && !fromFile_[ReadSlotIndex()] && capturedAt_[ReadSlotIndex()] < oldest) LetGo();
    if (HeldBlocks() == before) return;
    RestartFillWindow();  // what the start or stall held is no part of the delay from here on
    TraceDisturbance(QStringLiteral("playback started or came back late: %1 blocks held too long let go").arg(before - HeldBlocks()));
}

// A playback stall, found by a full output ring: one trace line as it begins, whatever it lets go
// while it lasts, a notice once it has lasted StallNoticeTicks (as a lost server has one), and
// one line with its length as it ends.
void RozadAV8::NoteStall(int64_t letGo) {
    const int64_t now = notedAt_.value_or(CurrentClock().NowTicks());
    if (!stallSince_) {
        stallSince_ = playbackMovedAt_;
        stallLetGo_ = 0;
        stallTold_ = false;
        TraceDisturbance(QStringLiteral("the output ring was full (playback stalled): %1 blocks let go, more while it lasts").arg(letGo));
    }
    stallLetGo_ += letGo;
    if (stallTold_ || now - *stallSince_ < StallNoticeTicks) return;
    stallTold_ = true;
    const int64_t seconds = (now - *stallSince_) / Clock::TicksPerSecond;
    TraceDisturbance(QStringLiteral("playback has stalled for %1 s: told").arg(seconds));
    Dialogs().Notice(QStringLiteral("The sound output has not played for %1 s: the sound server takes no sound from the "
                                    "receiver (its output device may be suspended or held by another program).\n\nThe "
                                    "receiver plays again by itself as soon as the server does.")
                         .arg(seconds),
                     App::Title());
}

void RozadAV8::EndStall() {
    const int64_t now = notedAt_.value_or(CurrentClock().NowTicks());
    if (stallSince_) {
        TraceDisturbance(QStringLiteral("playback came back after a stall of %1 s: %2 blocks let go in all")
                             .arg(double(now - *stallSince_) / Clock::TicksPerSecond, 0, 'f', 2)
                             .arg(stallLetGo_));
        stallSince_.reset();
    }
    playbackMovedAt_ = now;
}

// The oldest block of the ring goes unplayed: lost where blocks before it went to the device,
// and so were heard, before them; otherwise the sound just starts later.
void RozadAV8::LetGo() {
    ++(sentBlocks_ > 0 ? lostBlocks_ : letGoUnheard_);
    AdvanceReader();
}

std::span<int16_t> RozadAV8::ReadSlot() {
    return std::span<int16_t>(outBuffer_).subspan(size_t(outBufferReadPtr_), SlotValues());
}

void RozadAV8::AdvanceReader() {
    ++readBlocks_;
    OutBufferReadPtrWrap = false;
    outBufferReadPtr_ += int32_t(SlotValues());
    if (size_t(outBufferReadPtr_) >= outBuffer_.size()) {
        outBufferReadPtr_ = 0;
        OutBufferReadPtrWrap = true;
    }
}

// Capture and playback run on clocks of their own: where they drift apart, the ring's mean fill
// moves off its distance. The blocks it is off are then dropped (the reader skips one) or
// repeated (the reader stays), from a quiet block on where there is one. True for a repeat.
// A played file's block is neither: the delay it has is the one the sound card took.
bool RozadAV8::TakeUpDrift() {
    const int32_t peak = Peak(ReadSlot());
    quietLevel_ = std::max(quietLevel_, peak);
    if (driftDue_ != 0 && fromFile_[ReadSlotIndex()]) driftDue_ = driftWait_ = quietLevel_ = 0;
    if (driftDue_ == 0 || (peak * QuietDivisor > quietLevel_ && ++driftWait_ < QuietWaitBlocks)) return false;
    if (driftDue_ > 0 && HeldBlocks() < 2) {
        driftDue_ = 0;  // the fill has come back meanwhile
        return false;
    }
    // Once begun, the blocks due go one after the other.
    driftWait_ = QuietWaitBlocks;
    ++driftCorrections_;
    const bool repeat = driftDue_ < 0;
    TraceDisturbance(repeat ? QStringLiteral("a block played twice to bring the delay back")
                            : QStringLiteral("a block dropped to bring the delay back"));
    if (!repeat) {
        --driftDue_;
        const std::span<int16_t> dropped = ReadSlot();
        std::fill(dropped.begin(), dropped.end(), int16_t(0));
        AdvanceReader();
    } else {
        ++driftDue_;
    }
    if (driftDue_ == 0) driftWait_ = quietLevel_ = 0;
    return repeat;
}

void RozadAV8::NoteFill() {
    const int64_t now = notedAt_.value_or(CurrentClock().NowTicks());
    const int64_t held = HeldBlocks();
    const int64_t since = now - fillSince_;
    const int64_t before = fillHeld_;
    fillSince_ = now;
    fillHeld_ = held;
    if (playedBlocks_ == 0 || refilling_ || driftDue_ != 0) {
        RestartFillWindow();
        return;
    }
    fillTicks_ += before * since;
    windowTicks_ += since;
    if (++distanceCount_ < DriftWindow) return;
    if (windowTicks_ > 0) {
        const double mean = double(fillTicks_) / double(windowTicks_);
        const double offset = mean - (RingDistance() - 0.5);
        if (std::abs(offset) >= DriftThreshold) {
            // Counted from the distance, not the middle: where the notifications of one clock
            // come together the mean is a whole number of blocks, and half a block off the middle
            // would round a block too far.
            driftDue_ = int32_t(std::lround(mean - RingDistance()));
            if (driftDue_ > 0) driftDue_ = int32_t(std::min<int64_t>(driftDue_, HeldBlocks() - 1));
            lastMean_.reset();
            rateHold_.Restart();
        } else {
            HoldDelay(mean, now);
        }
    }
    RestartFillWindow();
}

void RozadAV8::RestartFillWindow() { fillTicks_ = windowTicks_ = distanceCount_ = 0; }

// Holds a window's mean fill at the one playback settled at, by steps of the playback rate.
void RozadAV8::HoldDelay(double mean, int64_t ticks) {
    const auto framesOff = [this](double from, double to) { return int32_t(std::lround((from - to) * samplesPerEvent_)); };
    if (!fillTarget_) {
        // Settled: two windows in a row agree. Held half a block or more inside the band where
        // whole blocks are dropped or repeated, so that drift never takes it there.
        const std::optional<double> last = std::exchange(lastMean_, mean);
        const double middle = RingDistance() - 0.5;
        if (last && std::abs(framesOff(mean, *last)) < SettledFrames) fillTarget_ = std::clamp(mean, middle - 0.5, middle + 0.5);
        return;
    }
    const int32_t off = framesOff(mean, *fillTarget_);
    const int32_t step = rateHold_.Step(double(ticks) / Clock::TicksPerSecond, off);
    // A fuller ring: playback runs slow against capture, and is played faster.
    const int32_t rate = std::clamp(playbackRate_ + step, PlaybackRate - MostRateSteps, PlaybackRate + MostRateSteps);
    if (rate == playbackRate_) return;
    playbackRate_ = rate;
    ++rateSteps_;
    device_->SetPlaybackRate(rate);
    TraceDisturbance(QStringLiteral("playback rate %1 Hz, the delay %2 frames off").arg(rate).arg(off));
}

int64_t RozadAV8::LostBlocks() const {
    const int64_t lostBytes = device_->Gaps().captureBytesLost - gapsAtStart_.captureBytesLost;
    const int64_t lostBlocks = bytesPerInBlock_ > 0 ? (lostBytes + bytesPerInBlock_ - 1) / bytesPerInBlock_ : 0;
    return lostBlocks_ + lostBlocks;
}

void RozadAV8::TraceDisturbance(const QString& what) const {
    ErrorPolicy::TraceLine(QStringLiteral("RozadAV8:%1, %2 s on: %3")
                               .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")))
                               .arg(double(CurrentClock().NowTicks() - startTicks_) / Clock::TicksPerSecond, 0, 'f', 3)
                               .arg(what));
}

// Each disturbance the device counted since the last look, one trace line each.
void RozadAV8::TraceDeviceGaps() {
    const SoundDevice::GapCounts gaps = device_->Gaps();
    const auto traceNew = [this](int64_t now, int64_t& seen, const char* what) {
        const int64_t added = std::max<int64_t>(now - seen, 0);
        if (added > 0) TraceDisturbance(QStringLiteral("%1 (%2 in this run)").arg(QString::fromUtf8(what)).arg(now));
        seen = now;
        return added;
    };
    traceNew(gaps.captureBytesLost - gapsAtStart_.captureBytesLost, tracedGaps_.captureBytesLost,
             "capture lost: the sound server threw captured bytes away, bytes");
    // The server running dry, or playback waiting for a block, is a gap heard once the sound is
    // (before, it only lengthens the start's silence).
    const bool heard = HeardBlocks() > 0;
    const int64_t dry = traceNew(gaps.playbackUnderflows - gapsAtStart_.playbackUnderflows, tracedGaps_.playbackUnderflows,
                                 "the sound server ran dry and played silence, times");
    if (heard) underrunsHeard_ += dry;
    const int64_t waits = traceNew(gaps.playbackWaits - gapsAtStart_.playbackWaits, tracedGaps_.playbackWaits,
                                   "playback waited for a block not yet written and played silence, times");
    if (heard) underrunsHeard_ += waits;
    traceNew(gaps.playbackOverwrites - gapsAtStart_.playbackOverwrites, tracedGaps_.playbackOverwrites,
             "a block was written over before it was played, times");
}
