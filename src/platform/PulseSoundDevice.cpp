// The sound card over libpulse, the sound server's own client library. Capture and playback are
// streams whose fragments are one notification block long, so the server wakes the program once
// per block each way. The library's thread (a threaded main loop) only moves bytes between the
// streams and the looping buffers and queues the notifications passed; they reach the event
// handler through a call queued to the GUI thread, never from the library's thread.
//
// Playback asks the server for no pre-buffering, so that its play position runs on from the
// moment the stream starts, as a card's does; the play position, what is handed over and the
// notifications passed are the playback clock's (PlaybackClock), which this feeds with what the
// server asks for and says. What the server holds is counted inside the looping buffer, as a
// card's hardware buffer would be (so PlaybackBytesHeld stays 0). Drift between capture and
// playback is taken up by the stream's rate (a variable-rate stream, which the server
// resamples), never by frames left out.
//
// Each notification carries when the card passed it: a playback one from the play position, a
// capture one from the capture's frame count (CaptureClock), not from when the server handed the
// bytes over.

#include "platform/SoundDevice.h"

#include "platform/CaptureClock.h"
#include "platform/Clock.h"
#include "platform/LoopBuffer.h"
#include "platform/PlaybackClock.h"
#include "platform/VBError.h"

#include <QObject>
#include <QScopedValueRollback>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <mutex>
#include <optional>
#include <pulse/pulseaudio.h>
#include <string>
#include <thread>

double GainFromAttenuation(int32_t hundredthsDb) {
    return std::pow(10.0, std::clamp(hundredthsDb, -10000, 0) / 2000.0);
}

namespace {

using SteadyClock = std::chrono::steady_clock;
using Ticks = std::chrono::duration<int64_t, std::ratio<1, Clock::TicksPerSecond>>;

// The server's playback buffer: four blocks, refilled a block at a time.
constexpr uint32_t PlaybackBufferBlocks = 4;
// Capture blocks kept from when their notification passed until it is handled: a server may hand
// over more at once than the looping buffer holds (PipeWire hands a monitor over in pieces of
// 341 ms), and the desktop thread may be held up meanwhile.
constexpr int64_t KeptBlocks = 64;
// The playback stream's account is asked for this often, out of step with the blocks, until the
// stream plays and where the server moves its read index a step at a time (PipeWire: its graph's
// quantum, up to a block), so that every point of its step is seen (PlaybackClock takes the
// furthest); otherwise once a second, carried on in between. Each ask is a wake-up of the
// library's thread and one of the server's.
constexpr pa_usec_t AccountEveryUs = 63000;
constexpr pa_usec_t AccountCarriedUs = 1000000;
// A stop waits this long at most for the sink to play out what it took.
constexpr pa_usec_t PlayOutMostUs = 500000;
// A wait for the server's answer ends after this long, whatever the server does: one stopped or
// hung keeps its connection and answers nothing.
constexpr pa_usec_t AnswerBoundUs = 1500000;

struct Device {
    std::string name;
    QString description;
};

// Holds the threaded main loop's lock for a scope.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

void Signal(void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }

struct Open {
    std::string device;  // empty: the server's default
    pa_sample_spec sample{};
};

class PulseSoundDevice final : public SoundDevice {
public:
    ~PulseSoundDevice() override {
        Close();
        Disconnect();
    }

    QStringList CaptureDeviceNames() override { return Names(false); }
    QStringList PlaybackDeviceNames() override { return Names(true); }

    void OpenCapture(int32_t index, const SoundFormat& format, int32_t bufferBytes) override {
        const Open open{DeviceName(index, false, "capture device"), SampleFormat(format, "capture format")};
        StopCapture();
        captureOpen_ = open;
        const std::lock_guard lock(mutex_);
        capture_.Reset(bufferBytes);
        captureNotes_.clear();
        keptBlock_ = 0;
        untimed_.clear();
        captureBlockEnd_.reset();
    }

    void OpenPlayback(int32_t index, const SoundFormat& format, int32_t bufferBytes) override {
        const Open open{DeviceName(index, true, "playback device"), SampleFormat(format, "playback format")};
        StopPlayback();
        playbackOpen_ = open;
        const std::lock_guard lock(mutex_);
        playback_.Open(bufferBytes, int32_t(pa_frame_size(&open.sample)), int32_t(open.sample.rate));
        stoppedAt_.reset();
        gain_ = 1.0;
    }

    void Close() override {
        StopCapture();
        StopPlayback();
        captureOpen_.reset();
        playbackOpen_.reset();
        const std::lock_guard lock(mutex_);
        capture_.Reset(0);
        playback_.Open(0, 1, 1);
        pending_.clear();
        captureBlockEnd_.reset();
        lost_.clear();
    }

    void SetCaptureNotifications(std::vector<SoundNotification> table) override {
        const std::lock_guard lock(mutex_);
        captureNotes_ = table;
        capture_.SetNotifications(std::move(table));
        keptBlock_ = captureOpen_ && !captureNotes_.empty() ? BlockBytes(capture_, int32_t(captureNotes_.size()), captureOpen_->sample) : 0;
        kept_.assign(size_t(KeptBlocks) * keptBlock_, 0);
        keptPassed_ = 0;
    }
    void SetPlaybackNotifications(std::vector<SoundNotification> table) override {
        const std::lock_guard lock(mutex_);
        playback_.SetNotifications(std::move(table));
    }
    void SetEventHandler(std::function<void(int32_t)> handler) override { handler_ = std::move(handler); }

    void StartCapture() override {
        if (!captureOpen_) throw DeviceError(0, "capture not open");
        if (record_ != nullptr) return;
        uint32_t block;
        {
            const std::lock_guard lock(mutex_);
            block = BlockBytes(capture_, int32_t(captureNotes_.size()), captureOpen_->sample);
            captureClock_.Reset(int32_t(captureOpen_->sample.rate));
            capturedBytes_ = 0;
            untimed_.clear();
        }
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.fragsize = block;
        const LoopLock lock(Connect());
        record_ = NewStream("capture", captureOpen_->sample);
        pa_stream_set_read_callback(record_, [](pa_stream* s, size_t, void* self) {
            static_cast<PulseSoundDevice*>(self)->Captured(s);
        }, this);
        pa_stream_set_overflow_callback(record_, [](pa_stream*, void* self) {
            static_cast<PulseSoundDevice*>(self)->CaptureOverflowed();
        }, this);
        const char* device = captureOpen_->device.empty() ? nullptr : captureOpen_->device.c_str();
        if (pa_stream_connect_record(record_, device, &attr, PA_STREAM_ADJUST_LATENCY) < 0 || !WaitReady(record_)) {
            StartFailed(record_, "capture");
        }
    }
    void StopCapture() override {
        if (loop_ == nullptr) return;
        const LoopLock lock(loop_);
        DropStream(record_);
    }
    bool Capturing() override { return Running(record_); }

    void StartPlayback(BlockSource first) override {
        if (!playbackOpen_) throw DeviceError(0, "playback not open");
        if (play_ != nullptr) return;
        uint32_t block;
        {
            // A card starts playing the moment it is told to, which is the moment the captured
            // block that tells it ended; the block reached here some milliseconds after that.
            const std::lock_guard lock(mutex_);
            block = uint32_t(playback_.BlockBytes());
            playback_.Start(PlaybackClock::CardStart(captureBlockEnd_, BlockSpan(), SteadyClock::now()), first);
            stoppedAt_.reset();
            rate_ = playbackOpen_->sample.rate;
        }
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.tlength = PlaybackBufferBlocks * block;
        attr.prebuf = 0;
        attr.minreq = block;
        attr.fragsize = uint32_t(-1);
        const LoopLock lock(Connect());
        play_ = NewStream("playback", playbackOpen_->sample);
        pa_stream_set_write_callback(play_, [](pa_stream* s, size_t bytes, void* self) {
            static_cast<PulseSoundDevice*>(self)->Play(s, bytes);
        }, this);
        pa_stream_set_underflow_callback(play_, [](pa_stream*, void* self) {
            static_cast<PulseSoundDevice*>(self)->PlaybackUnderflowed();
        }, this);
        const char* device = playbackOpen_->device.empty() ? nullptr : playbackOpen_->device.c_str();
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_VARIABLE_RATE);
        if (pa_stream_connect_playback(play_, device, &attr, flags, nullptr, nullptr) < 0 || !WaitReady(play_)) {
            StartFailed(play_, "playback");
        }
        playTimer_ = pa_context_rttime_new(context_, pa_rtclock_now(), [](pa_mainloop_api*, pa_time_event* e, const timeval*, void* self) {
            static_cast<PulseSoundDevice*>(self)->PlayTick(e);
        }, this);
        accountTimer_ = pa_context_rttime_new(context_, pa_rtclock_now(), [](pa_mainloop_api*, pa_time_event* e, const timeval*, void* self) {
            static_cast<PulseSoundDevice*>(self)->AskAccount(e);
        }, this);
    }
    void StopPlayback() override {
        if (loop_ != nullptr) {
            const LoopLock lock(loop_);
            StopPlayTimer();
            // What is heard, to the frame: nothing more is handed over, the server lets go of
            // what it holds that its sink has not taken, and its sink plays out what it took,
            // as a card plays out its hardware buffer. What the sink took (the stream's bytes up
            // to where the let-go queue began) is what the listener hears, however long the stop
            // took to reach the server. A stream left or corked while its sink holds some of it
            // would have the sink take that back, which not every sink does: what it played of
            // it anyway would be heard again at the next start.
            // A server that does not answer: what is heard is as the last account said.
            if (play_ != nullptr) {
                const auto done = [](pa_stream*, int, void* loop) { Signal(loop); };
                pa_stream_set_write_callback(play_, nullptr, nullptr);
                pa_stream_set_underflow_callback(play_, nullptr, nullptr);
                const bool answered = Wait(pa_stream_flush(play_, done, loop_)) &&
                                      Wait(pa_stream_update_timing_info(play_, done, loop_));
                const pa_timing_info* timing = pa_stream_get_timing_info(play_);
                // Its write index, not its read index, which goes on over the silence played
                // since.
                const bool taken = answered && timing != nullptr && timing->write_index_corrupt == 0;
                const std::optional<PlaybackClock::Account> account = PlayAccount();
                {
                    const std::lock_guard guard(mutex_);
                    stoppedAt_ = taken ? playback_.KeptTo(timing->write_index) : playback_.HeardTo(account);
                }
                if (taken && timing->playing != 0) {
                    const auto playOut = std::chrono::microseconds(std::min<pa_usec_t>(timing->sink_usec, PlayOutMostUs));
                    pa_threaded_mainloop_unlock(loop_);
                    std::this_thread::sleep_for(playOut);
                    pa_threaded_mainloop_lock(loop_);
                }
            }
            DropStream(play_);
        }
        const std::lock_guard lock(mutex_);
        playback_.Stop();
        // Its notifications not yet delivered belong to no stream now.
        std::erase_if(pending_, [this](const PassedNote& passed) {
            return std::ranges::none_of(captureNotes_, [&](const SoundNotification& note) { return note.eventId == passed.note.eventId; });
        });
    }
    bool Playing() override { return Running(play_); }

    int32_t PlaybackHeardTo() override {
        const std::lock_guard lock(mutex_);
        if (!playbackOpen_) return -1;
        return stoppedAt_.value_or(playback_.HeardTo());
    }

    int64_t NotificationAgeTicks() override {
        return handling_ ? std::chrono::duration_cast<Ticks>(SteadyClock::now() - handling_->at).count() : 0;
    }

    QString ServerLost() override {
        const std::lock_guard lock(mutex_);
        return lost_;
    }

    QString ServerUnanswered() override {
        const std::lock_guard lock(mutex_);
        return unanswered_;
    }

    GapCounts Gaps() override {
        const std::lock_guard lock(mutex_);
        GapCounts gaps = gaps_;
        gaps.playbackWaits = playback_.Waits();
        gaps.playbackStartWaits = playback_.StartWaits();
        gaps.playbackOverwrites = playback_.Overwrites();
        return gaps;
    }

    void SetPlaybackRate(int32_t framesPerSecond) override {
        if (loop_ == nullptr || framesPerSecond <= 0) return;
        const LoopLock lock(loop_);
        if (play_ == nullptr || uint32_t(framesPerSecond) == rate_) return;
        rate_ = uint32_t(framesPerSecond);
        if (pa_operation* o = pa_stream_update_sample_rate(play_, rate_, nullptr, nullptr)) pa_operation_unref(o);
        // The server's account of the stream starts afresh at the new rate: asked for at once,
        // so that the play position does not wait for the next regular update.
        if (pa_operation* o = pa_stream_update_timing_info(play_, nullptr, nullptr)) pa_operation_unref(o);
    }

    void SetPlaybackVolume(int32_t hundredthsDb) override {
        const std::lock_guard lock(mutex_);
        gain_ = GainFromAttenuation(hundredthsDb);
    }

    // The block of the capture notification being handled as it was when the notification passed,
    // whatever the server has handed over since; other bytes as they are now.
    void ReadCapture(int32_t startByte, std::span<int16_t> destination) override {
        const std::lock_guard lock(mutex_);
        auto* bytes = reinterpret_cast<char*>(destination.data());
        if (handling_ && handling_->kept >= 0 && destination.size_bytes() == keptBlock_ && capture_.Size() > 0 &&
            startByte == (handling_->note.position + 1 - int32_t(keptBlock_) + capture_.Size()) % capture_.Size()) {
            if (keptPassed_ - handling_->kept <= KeptBlocks) {
                std::copy_n(kept_.begin() + ptrdiff_t(size_t(handling_->kept % KeptBlocks) * keptBlock_), keptBlock_, bytes);
                return;
            }
            ++gaps_.captureOverwrites;  // kept over before it was handled
        }
        capture_.CopyOut(size_t(startByte), bytes, destination.size_bytes());
    }
    void WritePlayback(int32_t startByte, std::span<const int16_t> source) override {
        const std::lock_guard lock(mutex_);
        playback_.Write(startByte, {reinterpret_cast<const char*>(source.data()), source.size_bytes()});
    }

private:
    // The main loop and the server connection, made at the first need and kept; a connection the
    // server has ended is made again. One the server has not taken up within the bound is kept,
    // and not waited on again until it does (Unanswered).
    pa_threaded_mainloop* Connect() {
        if (loop_ == nullptr || !PA_CONTEXT_IS_GOOD(ContextState())) {
            Disconnect();
            loop_ = pa_threaded_mainloop_new();
            if (loop_ == nullptr || pa_threaded_mainloop_start(loop_) < 0) throw DeviceError(-1, "sound server: no main loop");
            const LoopLock lock(loop_);
            context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "RovuvOZI");
            if (context_ == nullptr) throw DeviceError(-1, "sound server: no context");
            pa_context_set_state_callback(context_, [](pa_context* context, void* self) {
                static_cast<PulseSoundDevice*>(self)->ContextChanged(context);
            }, this);
            if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) NoServer();
        }
        const LoopLock lock(loop_);
        const auto state = [this] { return pa_context_get_state(context_); };
        if (Await([&] { return state() == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state()); }) && state() == PA_CONTEXT_READY) {
            return loop_;
        }
        if (PA_CONTEXT_IS_GOOD(state())) throw NotAnswering();
        NoServer();
    }

    // With the loop locked: the connection failed.
    [[noreturn]] void NoServer() {
        const int error = pa_context_errno(context_);
        throw DeviceError(error, "no sound server answers at " + ServerAddress(context_) + " (" + pa_strerror(error) +
                                     "): is PulseAudio or PipeWire running for this user?");
    }

    // With the loop locked: a stream did not start.
    [[noreturn]] void StartFailed(pa_stream*& stream, const char* what) {
        const int error = pa_context_errno(context_);
        DropStream(stream);
        if (silent_) throw NotAnswering();
        throw DeviceError(error, std::string("the ") + what + " did not start on the sound server (" + pa_strerror(error) + ").");
    }

    DeviceError NotAnswering() {
        const std::lock_guard lock(mutex_);
        return DeviceError(PA_ERR_TIMEOUT, unanswered_.toStdString());
    }

    // With the loop locked: the server did not answer a wait in its bound. Said (ServerUnanswered)
    // until it answers again; meanwhile no wait is spent on it. Whatever it answers first, a
    // question asked now or the connection it had not taken up, tells it is back.
    void Unanswered() {
        if (silent_) return;
        silent_ = true;
        {
            const std::lock_guard lock(mutex_);
            unanswered_ = QStringLiteral("the sound server at %1 did not answer within %2 s")
                              .arg(QString::fromStdString(ServerAddress(context_)))
                              .arg(double(AnswerBoundUs) / 1e6);
        }
        Ask();
    }

    // With the loop locked: a question to the server, whose answer ends its silence. One the
    // library gives up on (after half a minute) is asked again.
    void Ask() {
        if (pa_context_get_state(context_) != PA_CONTEXT_READY) return;
        if (pa_operation* o = pa_context_get_server_info(context_, [](pa_context*, const pa_server_info* info, void* self) {
                auto* device = static_cast<PulseSoundDevice*>(self);
                if (info != nullptr) {
                    device->Answered();
                } else if (device->silent_) {
                    device->Ask();
                }
            }, this)) {
            pa_operation_unref(o);
        }
    }

    // The library's thread, or with the loop locked.
    void Answered() {
        silent_ = false;
        const std::lock_guard lock(mutex_);
        unanswered_.clear();
    }

    // With the loop locked: waits until `done` holds, at most AnswerBoundUs; false where it
    // does not by then, or the server has not answered since a wait ran out.
    template <typename Done>
    bool Await(Done done) {
        if (done()) return true;
        if (silent_) return false;
        const pa_usec_t deadline = pa_rtclock_now() + AnswerBoundUs;
        // Wakes the wait at its deadline: the library's thread runs whatever the server does.
        pa_time_event* alarm = pa_context_rttime_new(context_, deadline, [](pa_mainloop_api*, pa_time_event*, const timeval*, void* loop) {
            Signal(loop);
        }, loop_);
        while (!done() && pa_rtclock_now() < deadline) pa_threaded_mainloop_wait(loop_);
        if (alarm != nullptr) pa_threaded_mainloop_get_api(loop_)->time_free(alarm);
        if (done()) return true;
        Unanswered();
        return false;
    }

    // The library's thread: the server connection's state moved.
    void ContextChanged(pa_context* context) {
        if (pa_context_get_state(context) == PA_CONTEXT_READY) Answered();
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) && (record_ != nullptr || play_ != nullptr)) {
            const std::lock_guard lock(mutex_);
            if (lost_.isEmpty()) {
                lost_ = QStringLiteral("%1 (%2)").arg(QString::fromStdString(ServerAddress(context)),
                                                      QString::fromUtf8(pa_strerror(pa_context_errno(context))));
            }
        }
        Signal(loop_);
    }

    // The server the context is connected to, or last tried.
    static std::string ServerAddress(pa_context* context) {
        const char* server = pa_context_get_server(context);
        return server != nullptr ? server : "the default server";
    }

    void Disconnect() {
        if (loop_ == nullptr) return;
        {
            const LoopLock lock(loop_);
            DropStream(record_);
            StopPlayTimer();
            DropStream(play_);
            if (context_ != nullptr) {
                pa_context_disconnect(context_);
                pa_context_unref(context_);
                context_ = nullptr;
            }
            Answered();  // a new connection is waited on afresh
        }
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
    }

    pa_context_state_t ContextState() {
        const LoopLock lock(loop_);
        return context_ != nullptr ? pa_context_get_state(context_) : PA_CONTEXT_FAILED;
    }

    // Waits for an operation of the server (with the loop locked) and lets it go; one cancelled
    // (the connection lost) ends the wait too. False where the server did not answer in the
    // bound: the operation is cancelled, so that its answer never reaches what waited.
    bool Wait(pa_operation* operation) {
        if (operation == nullptr) return true;
        pa_operation_set_state_callback(operation, [](pa_operation*, void* loop) { Signal(loop); }, loop_);
        const bool answered = Await([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
        if (!answered) pa_operation_cancel(operation);
        pa_operation_unref(operation);
        return answered;
    }

    // The server's devices in its order, monitors of playback devices left out, and its default.
    std::vector<Device> List(bool playback, std::string& defaultName) {
        const LoopLock lock(Connect());
        struct Query {
            pa_threaded_mainloop* loop;
            std::vector<Device> devices;
            std::string defaultName;
            bool playback;
        } query{loop_, {}, {}, playback};
        pa_operation* info = pa_context_get_server_info(context_, [](pa_context*, const pa_server_info* info, void* data) {
            auto* q = static_cast<Query*>(data);
            const char* name = info == nullptr ? nullptr : q->playback ? info->default_sink_name : info->default_source_name;
            if (name != nullptr) q->defaultName = name;
            Signal(q->loop);
        }, &query);
        const auto devices = [&]() -> pa_operation* {
            if (playback) {
                return pa_context_get_sink_info_list(context_, [](pa_context*, const pa_sink_info* info, int, void* data) {
                    auto* q = static_cast<Query*>(data);
                    if (info != nullptr) q->devices.push_back({info->name, QString::fromUtf8(info->description)});
                    Signal(q->loop);
                }, &query);
            }
            return pa_context_get_source_info_list(context_, [](pa_context*, const pa_source_info* info, int, void* data) {
                auto* q = static_cast<Query*>(data);
                if (info != nullptr && info->monitor_of_sink == PA_INVALID_INDEX) {
                    q->devices.push_back({info->name, QString::fromUtf8(info->description)});
                }
                Signal(q->loop);
            }, &query);
        };
        if (!Wait(info) || !Wait(devices())) throw NotAnswering();
        defaultName = query.defaultName;
        return query.devices;
    }

    QStringList Names(bool playback) {
        std::string defaultName;
        const std::vector<Device> devices = List(playback, defaultName);
        if (devices.empty()) return {};
        QString defaultDescription = QString::fromStdString(defaultName);
        for (const Device& d : devices) {
            if (d.name == defaultName) defaultDescription = d.description;
        }
        QStringList names{QStringLiteral("Default device (%1)").arg(defaultDescription)};
        for (const Device& d : devices) names << d.description;
        return names;
    }

    // Device 1 is the server's default (named at each start, so that it follows the desktop's
    // choice), then the devices in the server's order.
    std::string DeviceName(int32_t index, bool playback, const char* where) {
        std::string defaultName;
        const std::vector<Device> devices = List(playback, defaultName);
        if (index == 1 && !devices.empty()) return {};
        if (index >= 2 && size_t(index - 2) < devices.size()) return devices[size_t(index - 2)].name;
        throw DeviceError(index, std::string(where) + " " + std::to_string(index) + " is not there: the sound server lists " +
                                     (devices.empty() ? std::string("none.") : "1 to " + std::to_string(devices.size() + 1) + "."));
    }

    static pa_sample_spec SampleFormat(const SoundFormat& format, const char* where) {
        if (format.bitsPerSample != 16) throw DeviceError(format.bitsPerSample, where);
        const pa_sample_spec sample{PA_SAMPLE_S16LE, uint32_t(format.sampleRate), uint8_t(format.channels)};
        if (!pa_sample_spec_valid(&sample)) throw DeviceError(format.channels, where);
        return sample;
    }

    // One notification block of the buffer, in whole frames (20 ms without notifications).
    static uint32_t BlockBytes(const LoopBuffer& buffer, int32_t notes, const pa_sample_spec& sample) {
        const size_t frame = pa_frame_size(&sample);
        if (notes <= 0 || buffer.Size() <= 0) return uint32_t(pa_usec_to_bytes(20000, &sample));
        return uint32_t(size_t(buffer.Size()) / size_t(notes) / frame * frame);
    }

    pa_stream* NewStream(const char* name, const pa_sample_spec& sample) {
        pa_channel_map map;
        pa_channel_map_init_extend(&map, sample.channels, PA_CHANNEL_MAP_DEFAULT);
        pa_stream* stream = pa_stream_new(context_, name, &sample, &map);
        if (stream == nullptr) throw DeviceError(pa_context_errno(context_), name);
        pa_stream_set_state_callback(stream, [](pa_stream*, void* loop) { Signal(loop); }, loop_);
        return stream;
    }

    bool WaitReady(pa_stream* stream) {
        const auto state = [stream] { return pa_stream_get_state(stream); };
        return Await([&] { return !PA_STREAM_IS_GOOD(state()) || state() == PA_STREAM_READY; }) && state() == PA_STREAM_READY;
    }

    // With the loop locked.
    void StopPlayTimer() {
        for (pa_time_event** timer : {&playTimer_, &accountTimer_}) {
            if (*timer == nullptr) continue;
            pa_threaded_mainloop_get_api(loop_)->time_free(*timer);
            *timer = nullptr;
        }
    }

    // With the loop locked.
    static void DropStream(pa_stream*& stream) {
        if (stream == nullptr) return;
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_set_overflow_callback(stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
    }

    bool Running(pa_stream* stream) {
        if (loop_ == nullptr) return false;
        const LoopLock lock(loop_);
        return stream != nullptr && pa_stream_get_state(stream) == PA_STREAM_READY;
    }

    // With the mutex held: the notifications passed, timed, queued for the GUI thread.
    void Queue() {
        pending_.insert(pending_.end(), passed_.begin(), passed_.end());
        passed_.clear();
    }

    // The library's thread: a fragment of capture into the looping buffer, up to a notification
    // at a time, each block kept as its notification passes, timed by the frames captured to it.
    void Captured(pa_stream* stream) {
        const pa_sample_spec& sample = captureOpen_->sample;
        const auto frame = int64_t(pa_frame_size(&sample));
        const size_t waiting = pa_stream_readable_size(stream);
        bool sure = true;
        {
            const std::lock_guard lock(mutex_);
            if (waiting != size_t(-1)) captureClock_.Arrived((capturedBytes_ + int64_t(waiting)) / frame, SteadyClock::now());
            // Notifications that passed while the capture clock was not sure of the time are
            // timed once it is, and handed on then, before any after them.
            sure = !captureClock_.Unsure();
            if (sure) {
                for (auto& [passed, frames] : untimed_) {
                    passed.at = captureClock_.FrameTime(frames);
                    passed_.push_back(passed);
                }
                untimed_.clear();
            }
        }
        const void* data = nullptr;
        size_t count = 0;
        while (pa_stream_peek(stream, &data, &count) == 0 && count > 0) {
            {
                const std::lock_guard lock(mutex_);
                // A hole the server reports: silence in its place, counted as lost.
                if (data == nullptr) gaps_.captureBytesLost += int64_t(count);
                for (size_t done = 0; done < count;) {
                    const size_t n = std::min({count - done, ToNextCaptureNote(), data != nullptr ? count : silence_.size()});
                    const char* bytes = data != nullptr ? static_cast<const char*>(data) + done : silence_.data();
                    const size_t before = passed_.size();
                    capture_.StreamIn(bytes, n, [this](const SoundNotification& note) { passed_.push_back({note, {}}); });
                    capturedBytes_ += int64_t(n);
                    done += n;
                    for (size_t k = before; k < passed_.size(); ++k) Keep(passed_[k], captureClock_.FrameTime(capturedBytes_ / frame));
                    if (!sure) {
                        for (size_t k = before; k < passed_.size(); ++k) untimed_.emplace_back(passed_[k], capturedBytes_ / frame);
                        passed_.resize(before);
                    }
                }
                if (!passed_.empty()) captureBlockEnd_ = passed_.back().at;
                Queue();
            }
            pa_stream_drop(stream);
        }
        PostDispatch();
    }

    // With the mutex held: the capture bytes to the next notification's position, that one
    // included.
    size_t ToNextCaptureNote() const {
        const int32_t size = capture_.Size();
        if (captureNotes_.empty() || size <= 0) return SIZE_MAX;
        const int32_t at = capture_.Position();
        for (const SoundNotification& note : captureNotes_) {
            if (note.position >= at) return size_t(note.position - at + 1);
        }
        return size_t(size - at + captureNotes_.front().position + 1);
    }

    // With the mutex held: a capture notification the looping buffer passed at `at`; its block
    // is kept as it is now.
    void Keep(PassedNote& passed, SteadyClock::time_point at) {
        passed.at = at;
        if (keptBlock_ == 0) return;
        const auto start = size_t((passed.note.position + 1 - int32_t(keptBlock_) + capture_.Size()) % capture_.Size());
        capture_.CopyOut(start, kept_.data() + size_t(keptPassed_ % KeptBlocks) * keptBlock_, keptBlock_);
        passed.kept = keptPassed_++;
    }

    void CaptureOverflowed() {
        const std::lock_guard lock(mutex_);
        gaps_.captureBytesLost += int64_t(capture_.Size()) / std::max<int64_t>(1, int64_t(captureNotes_.size()));
        // The frames the server let go no longer count time.
        captureClock_.Lost();
    }

    void PlaybackUnderflowed() {
        const std::lock_guard lock(mutex_);
        ++gaps_.playbackUnderflows;
    }

    // The library's thread: the bytes the server asks for, out of the looping buffer.
    void Play(pa_stream* stream, size_t bytes) {
        const size_t frame = pa_frame_size(&playbackOpen_->sample);
        while (bytes >= frame) {
            void* data = nullptr;
            size_t count = bytes;
            if (pa_stream_begin_write(stream, &data, &count) < 0 || data == nullptr) break;
            count = std::min(count, bytes) / frame * frame;
            {
                const std::lock_guard lock(mutex_);
                playback_.HandOver({static_cast<char*>(data), count}, SteadyClock::now());
                if (gain_ != 1.0) {
                    auto* samples = static_cast<int16_t*>(data);
                    for (size_t i = 0; i < count / 2; ++i) samples[i] = int16_t(std::lround(samples[i] * gain_));
                }
            }
            if (pa_stream_write(stream, data, count, nullptr, 0, PA_SEEK_RELATIVE) < 0) break;
            bytes -= count;
        }
    }

    // The library's thread, on its timer: the server's account of the stream to the playback
    // clock, which passes the notifications the play position reached; the timer is set for
    // when it should look again.
    void PlayTick(pa_time_event* event) {
        const std::optional<PlaybackClock::Account> account = PlayAccount();
        std::chrono::microseconds next;
        {
            const std::lock_guard lock(mutex_);
            playback_.Heard(SteadyClock::now(), account, passed_);
            Queue();
            next = playback_.NextLook();
        }
        PostDispatch();
        pa_context_rttime_restart(context_, event, pa_rtclock_now() + pa_usec_t(next.count()));
    }

    // The library's thread, on its timer: the server's account of the playback stream asked for.
    void AskAccount(pa_time_event* event) {
        if (pa_operation* o = pa_stream_update_timing_info(play_, nullptr, nullptr)) pa_operation_unref(o);
        bool often = true;
        {
            const std::lock_guard lock(mutex_);
            often = playback_.AskOften(SteadyClock::now());
        }
        pa_context_rttime_restart(context_, event, pa_rtclock_now() + (often ? AccountEveryUs : AccountCarriedUs));
    }

    // With the loop locked: the server's last account of the playback stream, none until it
    // gives one: what it had been handed and had not played then (its queue and its device's
    // latency, less the time its answer took to come), less what it has played since while it
    // plays. Not the library's interpolation, which smooths a server's steps into a wrong rate
    // for seconds (on PipeWire by up to 2.5 %).
    std::optional<PlaybackClock::Account> PlayAccount() {
        const pa_timing_info* timing = play_ != nullptr ? pa_stream_get_timing_info(play_) : nullptr;
        if (timing == nullptr || timing->write_index_corrupt != 0 || timing->read_index_corrupt != 0) return std::nullopt;
        const pa_sample_spec* sample = pa_stream_get_sample_spec(play_);
        const bool playing = timing->playing != 0;
        const int64_t queued = std::max<int64_t>(0, timing->write_index - timing->read_index);
        int64_t latency = int64_t(pa_bytes_to_usec(uint64_t(queued), sample)) + int64_t(timing->sink_usec) - int64_t(timing->transport_usec);
        if (playing) latency -= int64_t(pa_timeval_age(&timing->timestamp));
        return PlaybackClock::Account{std::chrono::microseconds(std::max<int64_t>(latency, 0)), int32_t(sample->rate), playing};
    }

    // One capture block's time, the step of the capture's block ends.
    SteadyClock::duration BlockSpan() const {
        if (captureNotes_.empty() || !captureOpen_) return {};
        const auto frames = int64_t(uint64_t(capture_.Size()) / captureNotes_.size() / pa_frame_size(&captureOpen_->sample));
        return std::chrono::nanoseconds(frames * 1'000'000'000 / int64_t(captureOpen_->sample.rate));
    }

    void PostDispatch() {
        {
            const std::lock_guard lock(mutex_);
            if (dispatchPosted_ || pending_.empty()) return;
            dispatchPosted_ = true;
        }
        QMetaObject::invokeMethod(&receiver_, [this] { Dispatch(); }, Qt::QueuedConnection);
    }

    // The GUI thread: delivers the queued notifications in order. A handler that pumps messages
    // lets a later dispatch deliver the next ones inside it, as a message loop would.
    void Dispatch() {
        {
            const std::lock_guard lock(mutex_);
            dispatchPosted_ = false;
        }
        for (;;) {
            PassedNote passed;
            {
                const std::lock_guard lock(mutex_);
                if (pending_.empty()) return;
                passed = pending_.front();
                pending_.pop_front();
            }
            const QScopedValueRollback<std::optional<PassedNote>> handling(handling_, passed);
            if (handler_) handler_(passed.note.eventId);
        }
    }

    QObject receiver_;  // the GUI thread's receiver of queued dispatches
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* record_ = nullptr;
    pa_stream* play_ = nullptr;
    pa_time_event* playTimer_ = nullptr;
    pa_time_event* accountTimer_ = nullptr;
    bool silent_ = false;  // the server has not answered since a wait ran out (with the loop locked)
    std::optional<Open> captureOpen_;
    std::optional<Open> playbackOpen_;

    // Shared with the library's thread.
    std::mutex mutex_;
    LoopBuffer capture_;
    PlaybackClock playback_;
    std::optional<int32_t> stoppedAt_;  // the playback buffer's byte heard to when it last stopped
    uint32_t rate_ = 0;  // the stream's rate, its frames a second of the sink's clock
    std::vector<SoundNotification> captureNotes_;
    std::vector<char> kept_;  // KeptBlocks capture blocks, each as its notification passed
    size_t keptBlock_ = 0;    // bytes of one
    int64_t keptPassed_ = 0;  // blocks kept since the notifications were set
    std::vector<PassedNote> passed_;  // by the stream in hand, being timed
    std::vector<std::pair<PassedNote, int64_t>> untimed_;  // capture ones and their frames, to be timed
    std::deque<PassedNote> pending_;
    CaptureClock captureClock_;
    int64_t capturedBytes_ = 0;  // since the capture stream started
    std::optional<SteadyClock::time_point> captureBlockEnd_;  // the last captured block's end
    GapCounts gaps_;
    QString lost_;  // the server and why its connection ended while streams ran
    QString unanswered_;  // the server that did not answer a wait in its bound, while it does not
    double gain_ = 1.0;
    bool dispatchPosted_ = false;
    const std::vector<char> silence_ = std::vector<char>(4096, 0);

    std::function<void(int32_t)> handler_;
    std::optional<PassedNote> handling_;  // the notification being handled
};

}  // namespace

std::unique_ptr<SoundDevice> CreateSoundDevice() { return std::make_unique<PulseSoundDevice>(); }
