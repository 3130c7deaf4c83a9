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
// The sound breaking up this often for want of a block is told: a busy moment does it once.
constexpr size_t BreakUps = 3;
constexpr int64_t BreakUpTicks = 60 * Clock::TicksPerSecond;
// How often the sound server's connection is looked at while the sound runs, and a lost
// server tried again.
constexpr int ServerWatchMs = 500;
// What to do about a sound server that is gone or does not answer.
const QString RestartServer = QStringLiteral("start it again (for example \"systemctl --user restart pipewire-pulse\" or "
                                             "\"pulseaudio --start\")");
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
    ring_.Listen([this](const OutputRing::Event& event) { RingEvent(event); });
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
    SizeRing();
    channelArrays_.clear();
    ArraysForDepth(0);
}

void RozadAV8::SizeRing() {
    ring_.Size({.slotValues = std::max(samplesPerEvent_, 0) * std::max(noChannelsOut_, 0),
                .blockFrames = samplesPerEvent_,
                .distance = noBlocksInBuffer_ * inp2OutpBufferRatio_ - 1,
                .blockTicks = Clock::TicksPerSecond * samplesPerEvent_ / std::max(fSampling_, 1),
                .playbackRate = PlaybackRate});
    silence_.assign(ring_.SlotValues(), 0);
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
        names = DeviceNames(playback);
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
    // A server that does not answer is said once, here or before.
    if (!device_->ServerUnanswered().isEmpty() && std::exchange(unansweredTold_, true)) return;
    Dialogs().Notice(text, App::Title());
}

// A sound server that did not answer a wait within its bound: said once (a trace line and a
// notice) until it answers again. What waited went on without it.
void RozadAV8::TellUnanswered() {
    const QString unanswered = device_->ServerUnanswered();
    if (unanswered.isEmpty() || unansweredTold_) {
        unansweredTold_ = !unanswered.isEmpty();
        return;
    }
    unansweredTold_ = true;
    TraceDisturbance(QStringLiteral("%1: the sound card went on without its answer").arg(unanswered));
    Dialogs().Notice(QStringLiteral("The sound card gets no answer from its sound server: %1.\n\nThe server may be "
                                    "stopped or hung. If it does not answer again, %2.")
                         .arg(unanswered, RestartServer),
                     App::Title());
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
    DeviceNames = this->DeviceNames(true);
    return int32_t(DeviceNames.size()) - 1;
}

int32_t RozadAV8::GetCapDeviceNames(QStringList& DeviceNames) {
    DeviceNames = this->DeviceNames(false);
    return int32_t(DeviceNames.size()) - 1;
}

QStringList RozadAV8::DeviceNames(bool playback) {
    try {
        QStringList names = playback ? device_->PlaybackDeviceNames() : device_->CaptureDeviceNames();
        TellUnanswered();
        return names;
    } catch (const VBError&) {
        TellUnanswered();
        throw;
    }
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
    if (user) {
        capturedBlocks_ = deviceUnderruns_ = deviceWaitsBeforeSound_ = 0;
        underrunTicks_.clear();
        breakingUpTold_ = false;
        gapsAtStart_ = device_->Gaps();
        tracedGaps_ = {};
        startTicks_ = CurrentClock().NowTicks();
    }
    SizeRing();
    ring_.Start(user);
    OutBufferReadPtrWrap = false;
    OutBufferWritePtrWrap = false;
    // Nothing of an earlier run is played again: the ring and the device's buffer start silent.
    bufferBlocks_.assign(playbackNotify_.size(), -1);
    SilencePlayback();
    inAction_ = true;
    restartPlayback_ = false;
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
    TellUnanswered();
    if (!serverLostAt_) ring_.Look(CurrentClock().NowTicks());
    if (serverLostAt_) {
        if (!Start(false)) return;
        TraceDisturbance(QStringLiteral("the sound server is back after %1 s")
                             .arg(double(CurrentClock().NowTicks() - *serverLostAt_) / Clock::TicksPerSecond, 0, 'f', 1));
        serverLostAt_.reset();
        emit SoundBack();
        return;
    }
    const QString lost = device_->ServerLost();
    if (lost.isEmpty()) return;
    serverLostAt_ = CurrentClock().NowTicks();
    ++deviceUnderruns_;  // the silence until it is back
    TraceDisturbance(QStringLiteral("the sound server was lost: %1").arg(lost));
    Dialogs().Notice(QStringLiteral("The sound server was lost: %1.\n\nThe receiver plays again by itself as soon as the "
                                    "server is back. If it does not come back, %2.")
                         .arg(lost, RestartServer),
                     App::Title());
    Halt();
    CloseDevices();
}

void RozadAV8::Halt() {
    if (!Prepared || !inAction_) return;
    // A device that has vanished must not keep the sound from stopping.
    ErrorPolicy::RunStep("RozadAV8.StopSound", [this] { device_->StopCapture(); });
    ErrorPolicy::RunStep("RozadAV8.StopSound", [this] { device_->StopPlayback(); });
    TellUnanswered();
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
    if (Channel1.size() < n || Channel2.size() < n || ring_.SlotValues() < n * size_t(noChannelsOut_)) {
        throw SubscriptError("RozadAV8.Output");
    }
    const std::span<int16_t> slot = ring_.Put(source, NotedAt());
    if (noChannelsOut_ == 1) {
        std::copy_n(Channel1.begin(), n, slot.begin());
    } else {
        for (size_t i = 0; i < n; ++i) {
            slot[2 * i] = Channel1[i];
            slot[2 * i + 1] = Channel2[i];
        }
    }
    OutBufferWritePtrWrap = ring_.WriterWrapped();
}

int64_t RozadAV8::HeardBlocks() const {
    int64_t held = int64_t(playbackNotify_.size());
    if (bytesPerOutBlock_ > 0) held += (device_->PlaybackBytesHeld() + bytesPerOutBlock_ - 1) / bytesPerOutBlock_;
    return std::max<int64_t>(0, ring_.Played() - held);
}

int64_t RozadAV8::NotedAt() const { return notedAt_.value_or(CurrentClock().NowTicks()); }

int64_t RozadAV8::UnheardFrames() const {
    const int64_t n = samplesPerEvent_;
    const int32_t heardTo = device_->PlaybackHeardTo();
    const auto blocks = int32_t(bufferBlocks_.size());
    if (heardTo < 0 || bytesPerOutBlock_ <= 0 || blocks == 0) return (ring_.Blocks() - HeardBlocks()) * n;
    // The device's blocks from the play position on, in the order they play: the first that holds
    // a block of the ring is the first not heard, less what of it has played.
    const int32_t playing = heardTo / bytesPerOutBlock_;
    for (int32_t k = 0; k < blocks; ++k) {
        const int64_t block = bufferBlocks_[size_t((playing + k) % blocks)];
        if (block < 0) continue;
        const int64_t played = k == 0 ? int64_t(heardTo % bytesPerOutBlock_) * n / bytesPerOutBlock_ : 0;
        return (ring_.Blocks() - block) * n - played;
    }
    return ring_.Held() * n;  // none sent yet
}

void RozadAV8::StartPlayback() {
    // Now, not when the capture that tells it was captured: after a stall that capture may be
    // many seconds old, and playback still from then.
    ring_.PlaybackStarted(CurrentClock().NowTicks());
    try {
        device_->StartPlayback(ring_.NextSource());
        // A new stream plays at the device's own rate: the drift measured is kept.
        if (ring_.Rate() != PlaybackRate) device_->SetPlaybackRate(ring_.Rate());
    } catch (const VBError& error) {
        ReportOpenFailure(error);
        StopSound();
    }
}

// Back from a stall: whatever the stall did to the play position, the delay is the start's
// again once playback starts afresh at the card's place, at a capture notification once the ring
// holds its distance, as at a start. The device's buffer is silent meanwhile: what it held is
// older than the delay.
void RozadAV8::RestartPlayback() {
    ErrorPolicy::RunStep("RozadAV8.RestartPlayback", [this] { device_->StopPlayback(); });
    TellUnanswered();
    SilencePlayback();
    ++deviceUnderruns_;  // the silent pass of the buffer
    OutDelay = ring_.BlocksBeforeRestart(NotedAt());
    TraceDisturbance(QStringLiteral("playback starts afresh in %1 blocks, the start's delay taken back").arg(OutDelay));
}

// Nothing earlier is played again: the device's buffer is silent.
void RozadAV8::SilencePlayback() {
    std::fill(bufferBlocks_.begin(), bufferBlocks_.end(), -1);
    for (const SoundNotification& note : playbackNotify_) device_->WritePlayback(note.position - bytesPerOutBlock_ + 1, silence_);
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
        // One of a stream stopped before it was delivered.
        if (note.eventId != eventid || OutDelay > 0) continue;
        device_->SetPlaybackVolume(outputAttenuation_ < 0 ? outputAttenuation_ : 0);
        emit DataOut(ring_.Values(), ring_.ReadIndex(), bytesPerOutBlock_);
        const std::span<const int16_t> block = ring_.Next(NotedAt());
        TraceDeviceGaps();
        OutBufferReadPtrWrap = ring_.ReaderWrapped();
        const int32_t target = note.position - bytesPerOutBlock_ + 1;
        device_->WritePlayback(target, block);
        bufferBlocks_[size_t(target / bytesPerOutBlock_) % bufferBlocks_.size()] = ring_.LastSent();
        if (std::exchange(restartPlayback_, false)) RestartPlayback();
        return false;
    }
    return false;
}

// The sound breaking up again and again for want of blocks, told once a run: nothing else
// would show the listener why.
void RozadAV8::NoteBreakUp() {
    const int64_t now = CurrentClock().NowTicks();
    underrunTicks_.push_back(now);
    while (now - underrunTicks_.front() > BreakUpTicks) underrunTicks_.pop_front();
    if (breakingUpTold_ || underrunTicks_.size() < BreakUps) return;
    breakingUpTold_ = true;
    TraceDisturbance(QStringLiteral("the sound broke up %1 times within a minute: told").arg(underrunTicks_.size()));
    Dialogs().Notice(QStringLiteral("The sound breaks up: %1 times within a minute, no received sound was ready to be "
                                    "played.\n\nThe sound server hands the input over late or short (another program "
                                    "recording or playing at a low latency on the same sound device can cause this), or "
                                    "the computer is too busy for the receiver. Close the other program or ease the load; "
                                    "the receiver plays on as the sound comes.")
                         .arg(underrunTicks_.size()),
                     App::Title());
}

// What the ring did, traced; a long stall told; a rate step passed on to the device.
void RozadAV8::RingEvent(const OutputRing::Event& event) {
    using Event = OutputRing::Event;
    const QString seconds = QString::number(double(event.ticks) / Clock::TicksPerSecond, 'f', 2);
    switch (event.kind) {
        case Event::LateStart:
            TraceDisturbance(QStringLiteral("the output ring was full before playback began (its sink still starting): "
                                            "%1 blocks let go, more until it plays").arg(event.blocks));
            return;
        case Event::Stall:
            TraceDisturbance(QStringLiteral("the output ring was full (playback stalled): %1 blocks let go, more while it lasts")
                                 .arg(event.blocks));
            return;
        case Event::StallLasts: {
            const int64_t whole = event.ticks / Clock::TicksPerSecond;
            TraceDisturbance(QStringLiteral("playback has stalled for %1 s: told").arg(whole));
            Dialogs().Notice(QStringLiteral("The sound output has not played for %1 s: the sound server takes no sound from the "
                                            "receiver (its output device may be suspended or held by another program, or the "
                                            "server itself stopped or starved).\n\nThe receiver plays again by itself as soon "
                                            "as the server does.")
                                 .arg(whole),
                             App::Title());
            return;
        }
        case Event::Started:
            TraceDisturbance(QStringLiteral("playback began %1 s after it was started: %2 blocks let go, none heard")
                                 .arg(seconds)
                                 .arg(event.blocks));
            return;
        case Event::CameBack:
            TraceDisturbance(QStringLiteral("playback came back after a stall of %1 s: %2 blocks let go in all")
                                 .arg(seconds)
                                 .arg(event.blocks));
            // A played file is not live: its blocks play on in their turn.
            restartPlayback_ = ring_.NextSource() == BlockSource::Live;
            return;
        case Event::CaughtUp:
            TraceDisturbance(QStringLiteral("playback started or came back late: %1 blocks held too long let go").arg(event.blocks));
            return;
        case Event::Underrun:
            TraceDisturbance(QStringLiteral("no block ready for playback (a stall): silence until the ring refills"));
            NoteBreakUp();
            return;
        case Event::WaitBeforeSound:
            TraceDisturbance(QStringLiteral("no block ready for the first playback (the receiver behind): silence until the ring "
                                            "refills, the start's delay kept"));
            return;
        case Event::Dropped:
            TraceDisturbance(QStringLiteral("a block dropped to bring the delay back"));
            return;
        case Event::Repeated:
            TraceDisturbance(QStringLiteral("a block played twice to bring the delay back"));
            return;
        case Event::RateStep:
            device_->SetPlaybackRate(event.rate);
            TraceDisturbance(QStringLiteral("playback rate %1 Hz, the delay %2 frames off").arg(event.rate).arg(event.frames));
            return;
    }
}

int64_t RozadAV8::LostBlocks() const {
    const int64_t lostBytes = device_->Gaps().captureBytesLost - gapsAtStart_.captureBytesLost;
    const int64_t lostBlocks = bytesPerInBlock_ > 0 ? (lostBytes + bytesPerInBlock_ - 1) / bytesPerInBlock_ : 0;
    return ring_.Lost() + lostBlocks;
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
    // Not a loss of its own: such blocks are older than the ring's distance, and it counts them
    // as it lets them go.
    traceNew(gaps.captureOverwrites - gapsAtStart_.captureOverwrites, tracedGaps_.captureOverwrites,
             "capture handed over faster than read: blocks written over before they were read, let go as too old");
    // The server running dry, or playback waiting for a block, is a gap heard once the sound is
    // (before, it only lengthens the start's silence).
    const bool heard = HeardBlocks() > 0;
    const int64_t dry = traceNew(gaps.playbackUnderflows - gapsAtStart_.playbackUnderflows, tracedGaps_.playbackUnderflows,
                                 "the sound server ran dry and played silence, times");
    if (heard) deviceUnderruns_ += dry;
    const int64_t waits = traceNew(gaps.playbackWaits - gapsAtStart_.playbackWaits, tracedGaps_.playbackWaits,
                                   "playback waited for a block not yet written and played silence, times");
    (heard ? deviceUnderruns_ : deviceWaitsBeforeSound_) += waits;
    deviceWaitsBeforeSound_ += traceNew(gaps.playbackStartWaits - gapsAtStart_.playbackStartWaits, tracedGaps_.playbackStartWaits,
                                        "playback waited for its first block, not yet written: its silence taken back, "
                                        "the start's delay kept, times");
    traceNew(gaps.playbackOverwrites - gapsAtStart_.playbackOverwrites, tracedGaps_.playbackOverwrites,
             "a block was written over before it was played, times");
}
