// The sound card over libpulse, the sound server's own client library. Capture and playback are
// streams whose fragments are one notification block long, so the server wakes the program once
// per block each way. The library's thread (a threaded main loop) only moves bytes between the
// streams and the looping buffers and queues the notifications passed; they reach the event
// handler through a call queued to the GUI thread, never from the library's thread.
//
// Playback asks the server for no pre-buffering, so that its play position runs on from the
// moment the stream starts, as a card's does. Playback notifications follow that position, not
// the bytes handed over: what the server holds is counted inside the looping buffer, as a card's
// hardware buffer would be (so PlaybackBytesHeld stays 0), and a stall of the server holds the
// notifications back for as long as it lasts. The play position never passes what has been
// handed over, so a block is never written over before the server has it; and the stream hands
// over each written frame once: where it comes to frames not written since, it hands silence and
// waits there, and the play position waits with it once the server plays that silence. Drift
// between capture and playback is taken up by the stream's rate (a variable-rate stream, which
// the server resamples), never by frames left out.
//
// Each notification carries when the card passed it: a playback one from the play position, a
// capture one from the capture's frame count (CaptureClock), not from when the server handed the
// bytes over.

#include "platform/SoundDevice.h"

#include "platform/CaptureClock.h"
#include "platform/Clock.h"
#include "platform/LoopBuffer.h"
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

double GainFromAttenuation(int32_t hundredthsDb) {
    return std::pow(10.0, std::clamp(hundredthsDb, -10000, 0) / 2000.0);
}

namespace {

using SteadyClock = std::chrono::steady_clock;
using Ticks = std::chrono::duration<int64_t, std::ratio<1, Clock::TicksPerSecond>>;

// For moves of a buffer whose notifications nobody is told of.
constexpr auto NonePassed = [](const SoundNotification&) {};

// The server's playback buffer: four blocks, refilled a block at a time.
constexpr uint32_t PlaybackBufferBlocks = 4;
// A playback frame's state: had by the stream since it was written, written since, or written
// before the stream's first bytes went out (the silence a start fills the buffer with, which a
// stream begun inside a block reaches only a lap later: written over, nothing is lost).
enum Unread : uint8_t { Had = 0, Written = 1, Filled = 2 };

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
        captureBlockEnd_.reset();
    }

    void OpenPlayback(int32_t index, const SoundFormat& format, int32_t bufferBytes) override {
        const Open open{DeviceName(index, true, "playback device"), SampleFormat(format, "playback format")};
        StopPlayback();
        playbackOpen_ = open;
        const std::lock_guard lock(mutex_);
        playback_.Reset(bufferBytes);
        unread_.assign(size_t(std::max(bufferBytes, 0)) / pa_frame_size(&open.sample), Filled);  // its silence, to play once
        playCursor_.Reset(bufferBytes);
        playbackNotes_ = 0;
        gain_ = 1.0;
    }

    void Close() override {
        StopCapture();
        StopPlayback();
        captureOpen_.reset();
        playbackOpen_.reset();
        const std::lock_guard lock(mutex_);
        capture_.Reset(0);
        playback_.Reset(0);
        unread_.clear();
        playCursor_.Reset(0);
        pending_.clear();
        captureBlockEnd_.reset();
        cardStart_.reset();
        lost_.clear();
    }

    void SetCaptureNotifications(std::vector<SoundNotification> table) override {
        const std::lock_guard lock(mutex_);
        captureNotes_ = table;
        capture_.SetNotifications(std::move(table));
    }
    void SetPlaybackNotifications(std::vector<SoundNotification> table) override {
        const std::lock_guard lock(mutex_);
        playbackNotes_ = int32_t(table.size());
        playCursor_.SetNotifications(std::move(table));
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
            const int error = pa_context_errno(context_);
            DropStream(record_);
            throw DeviceError(error, std::string("the capture did not start on the sound server (") + pa_strerror(error) + ").");
        }
    }
    void StopCapture() override {
        if (loop_ == nullptr) return;
        const LoopLock lock(loop_);
        DropStream(record_);
    }
    bool Capturing() override { return Running(record_); }

    void StartPlayback() override {
        if (!playbackOpen_) throw DeviceError(0, "playback not open");
        if (play_ != nullptr) return;
        uint32_t block;
        {
            // A card starts playing the moment it is told to, which is the moment the captured
            // block that tells it ended. The stream's first bytes are asked for a little later
            // and the block reached here some milliseconds after it ended: the first write
            // passes over what the card would have played meanwhile, so that the sound keeps the
            // distance from the capture that the block loop gives it, no more.
            const std::lock_guard lock(mutex_);
            block = BlockBytes(playback_, playbackNotes_, playbackOpen_->sample);
            const SteadyClock::time_point now = SteadyClock::now();
            cardStart_ = captureBlockEnd_ && now - *captureBlockEnd_ < BlockSpan() ? *captureBlockEnd_ : now;
            // The stream reads on from where the card's play position stopped, not from where
            // the last stream's bytes ended (what the server held then was never played): a
            // block written at a notification is a whole lap ahead of the read, as at the first
            // start.
            const int64_t size = playback_.Size();
            if (size > 0) playback_.Skip(size_t(((playCursor_.Position() - playback_.Position()) % size + size) % size), NonePassed);
            written_ = false;
            startOffset_ = played_ = readAt_ = streamed_ = 0;
            holds_.clear();
            startAligned_ = false;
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
        playBlock_ = block;
        const char* device = playbackOpen_->device.empty() ? nullptr : playbackOpen_->device.c_str();
        // Not monotonic: where the server starts playing later than its first timing said, the
        // stream's time falls back to what is heard, not held until that catches up.
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                             PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_NOT_MONOTONIC |
                                             PA_STREAM_VARIABLE_RATE);
        if (pa_stream_connect_playback(play_, device, &attr, flags, nullptr, nullptr) < 0 || !WaitReady(play_)) {
            const int error = pa_context_errno(context_);
            DropStream(play_);
            throw DeviceError(error, std::string("the playback did not start on the sound server (") + pa_strerror(error) + ").");
        }
        playTimer_ = pa_context_rttime_new(context_, pa_rtclock_now(), [](pa_mainloop_api*, pa_time_event* e, const timeval*, void* self) {
            static_cast<PulseSoundDevice*>(self)->PlayTick(e);
        }, this);
    }
    void StopPlayback() override {
        if (loop_ != nullptr) {
            const LoopLock lock(loop_);
            StopPlayTimer();
            DropStream(play_);
        }
        const std::lock_guard lock(mutex_);
        cardStart_.reset();
        written_ = false;  // what is written now is for the next stream
    }
    bool Playing() override { return Running(play_); }

    int64_t NotificationAgeTicks() override {
        return handling_ ? std::chrono::duration_cast<Ticks>(SteadyClock::now() - *handling_).count() : 0;
    }

    QString ServerLost() override {
        const std::lock_guard lock(mutex_);
        return lost_;
    }

    GapCounts Gaps() override {
        const std::lock_guard lock(mutex_);
        return gaps_;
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

    void ReadCapture(int32_t startByte, std::span<int16_t> destination) override {
        const std::lock_guard lock(mutex_);
        capture_.CopyOut(size_t(startByte), reinterpret_cast<char*>(destination.data()), destination.size_bytes());
    }
    void WritePlayback(int32_t startByte, std::span<const int16_t> source) override {
        const std::lock_guard lock(mutex_);
        playback_.CopyIn(size_t(startByte), reinterpret_cast<const char*>(source.data()), source.size_bytes());
        if (unread_.empty()) return;
        const size_t frame = PlaybackFrame();
        bool overwrote = false;
        // Until the stream's first bytes have gone out, the buffer is still being filled.
        const Unread mark = written_ ? Written : Filled;
        for (size_t f = size_t(startByte) / frame, n = 0; n < source.size_bytes() / frame; ++n) {
            uint8_t& unread = unread_[(f + n) % unread_.size()];
            overwrote |= unread == Written;
            unread = mark;
        }
        if (overwrote && written_) ++gaps_.playbackOverwrites;
    }

private:
    // The main loop and the server connection, made at the first need and kept; a connection the
    // server has ended is made again.
    pa_threaded_mainloop* Connect() {
        if (loop_ != nullptr && PA_CONTEXT_IS_GOOD(ContextState())) return loop_;
        Disconnect();
        loop_ = pa_threaded_mainloop_new();
        if (loop_ == nullptr || pa_threaded_mainloop_start(loop_) < 0) throw DeviceError(-1, "sound server: no main loop");
        const LoopLock lock(loop_);
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "RovuvOZI");
        if (context_ == nullptr) throw DeviceError(-1, "sound server: no context");
        pa_context_set_state_callback(context_, [](pa_context* context, void* self) {
            static_cast<PulseSoundDevice*>(self)->ContextChanged(context);
        }, this);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
            for (pa_context_state_t state; PA_CONTEXT_IS_GOOD(state = pa_context_get_state(context_));) {
                if (state == PA_CONTEXT_READY) return loop_;
                pa_threaded_mainloop_wait(loop_);
            }
        }
        const int error = pa_context_errno(context_);
        throw DeviceError(error, std::string("no sound server answers (") + pa_strerror(error) +
                                     "): is PulseAudio or PipeWire running for this user?");
    }

    // The library's thread: the server connection's state moved.
    void ContextChanged(pa_context* context) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) && (record_ != nullptr || play_ != nullptr)) {
            const char* server = pa_context_get_server(context);
            const std::lock_guard lock(mutex_);
            if (lost_.isEmpty()) {
                lost_ = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(server != nullptr ? server : "the default server"),
                                                      QString::fromUtf8(pa_strerror(pa_context_errno(context))));
            }
        }
        Signal(loop_);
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
        }
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
    }

    pa_context_state_t ContextState() {
        const LoopLock lock(loop_);
        return context_ != nullptr ? pa_context_get_state(context_) : PA_CONTEXT_FAILED;
    }

    // Waits for an operation of the server (with the loop locked) and lets it go.
    void Wait(pa_operation* operation) {
        if (operation == nullptr) return;
        while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(loop_);
        pa_operation_unref(operation);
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
        Wait(pa_context_get_server_info(context_, [](pa_context*, const pa_server_info* info, void* data) {
            auto* q = static_cast<Query*>(data);
            const char* name = info == nullptr ? nullptr : q->playback ? info->default_sink_name : info->default_source_name;
            if (name != nullptr) q->defaultName = name;
            Signal(q->loop);
        }, &query));
        if (playback) {
            Wait(pa_context_get_sink_info_list(context_, [](pa_context*, const pa_sink_info* info, int, void* data) {
                auto* q = static_cast<Query*>(data);
                if (info != nullptr) q->devices.push_back({info->name, QString::fromUtf8(info->description)});
                Signal(q->loop);
            }, &query));
        } else {
            Wait(pa_context_get_source_info_list(context_, [](pa_context*, const pa_source_info* info, int, void* data) {
                auto* q = static_cast<Query*>(data);
                if (info != nullptr && info->monitor_of_sink == PA_INVALID_INDEX) {
                    q->devices.push_back({info->name, QString::fromUtf8(info->description)});
                }
                Signal(q->loop);
            }, &query));
        }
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
        for (pa_stream_state_t state; PA_STREAM_IS_GOOD(state = pa_stream_get_state(stream));) {
            if (state == PA_STREAM_READY) return true;
            pa_threaded_mainloop_wait(loop_);
        }
        return false;
    }

    // With the loop locked.
    void StopPlayTimer() {
        if (playTimer_ == nullptr) return;
        pa_threaded_mainloop_get_api(loop_)->time_free(playTimer_);
        playTimer_ = nullptr;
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

    // With the mutex held: a callback that queues each notification passed, its time still to set.
    auto Queue() {
        return [this](const SoundNotification& note) { pending_.push_back({note, {}}); };
    }

    // With the mutex held: the play position moves on by `bytes`, which the card had played by
    // `reached`; the notifications it passes are queued and timed.
    void PassPlayed(size_t bytes, SteadyClock::time_point reached) {
        const size_t first = pending_.size();
        playCursor_.Skip(bytes, Queue());
        TimePassed(first, playCursor_, reached, playbackOpen_->sample);
    }

    // The library's thread: a fragment of capture into the looping buffer.
    void Captured(pa_stream* stream) {
        const pa_sample_spec& sample = captureOpen_->sample;
        const auto frame = int64_t(pa_frame_size(&sample));
        const size_t waiting = pa_stream_readable_size(stream);
        {
            const std::lock_guard lock(mutex_);
            if (waiting != size_t(-1)) captureClock_.Arrived((capturedBytes_ + int64_t(waiting)) / frame, SteadyClock::now());
        }
        const void* data = nullptr;
        size_t count = 0;
        while (pa_stream_peek(stream, &data, &count) == 0 && count > 0) {
            {
                const std::lock_guard lock(mutex_);
                const size_t first = pending_.size();
                const auto passed = Queue();
                if (data != nullptr) {
                    capture_.StreamIn(static_cast<const char*>(data), count, passed);
                } else {
                    // A hole the server reports: silence in its place, counted as lost.
                    gaps_.captureBytesLost += int64_t(count);
                    for (size_t done = 0; done < count; done += silence_.size()) {
                        capture_.StreamIn(silence_.data(), std::min(silence_.size(), count - done), passed);
                    }
                }
                capturedBytes_ += int64_t(count);
                TimePassed(first, capture_, captureClock_.FrameTime(capturedBytes_ / frame), sample);
                if (pending_.size() > first) captureBlockEnd_ = pending_.back().at;
            }
            pa_stream_drop(stream);
        }
        PostDispatch();
    }

    void CaptureOverflowed() {
        const std::lock_guard lock(mutex_);
        gaps_.captureBytesLost += int64_t(capture_.Size()) / std::max<int64_t>(1, int64_t(captureNotes_.size()));
        // The frames the server let go no longer count time.
        captureClock_.Reset(int32_t(captureOpen_->sample.rate));
    }

    void PlaybackUnderflowed() {
        const std::lock_guard lock(mutex_);
        ++gaps_.playbackUnderflows;
    }

    // The library's thread: the bytes the server asks for, out of the looping buffer.
    void Play(pa_stream* stream, size_t bytes) {
        const size_t frame = PlaybackFrame();
        {
            const std::lock_guard lock(mutex_);
            if (!written_) {
                // Where a card would be by now: what it has played since it was told to start
                // (notifications included) is passed over, at most half the buffer.
                const auto skip = std::min<int64_t>(CardBytes(), playback_.Size() / 2) / int64_t(frame) * int64_t(frame);
                SkipSilence(skip);
                PassPlayed(size_t(skip), SteadyClock::now());
                played_ = skip;
                written_ = true;
            }
        }
        while (bytes >= frame) {
            void* data = nullptr;
            size_t count = bytes;
            if (pa_stream_begin_write(stream, &data, &count) < 0 || data == nullptr) break;
            count = std::min(count, bytes) / frame * frame;
            {
                const std::lock_guard lock(mutex_);
                StreamOutOnce(static_cast<char*>(data), count, frame);
                if (gain_ != 1.0) {
                    auto* samples = static_cast<int16_t*>(data);
                    for (size_t i = 0; i < count / 2; ++i) samples[i] = int16_t(std::lround(samples[i] * gain_));
                }
            }
            if (pa_stream_write(stream, data, count, nullptr, 0, PA_SEEK_RELATIVE) < 0) break;
            {
                const std::lock_guard lock(mutex_);
                streamed_ += int64_t(count);
            }
            bytes -= count;
        }
    }

    // Bytes a frame of the playback opened.
    size_t PlaybackFrame() const { return pa_frame_size(&playbackOpen_->sample); }

    // With the mutex held: `count` bytes of playback out to `data`, each frame written since it
    // last went out; where the stream comes to one that was not, silence until it is, the stream
    // waiting there (a hold, which the play position waits for too).
    void StreamOutOnce(char* data, size_t count, size_t frame) {
        const size_t frames = unread_.size();
        for (size_t done = 0; done < count;) {
            const size_t first = size_t(playback_.Position()) / frame;
            const uint8_t fresh = unread_[first];
            size_t n = 1;
            while (done + (n + 1) * frame <= count && first + n < frames && unread_[first + n] == fresh) ++n;
            const size_t bytes = n * frame;
            if (fresh != Had) {
                playback_.StreamOut(data + done, bytes, NonePassed);
                std::fill_n(unread_.begin() + ptrdiff_t(first), n, uint8_t(Had));
                readAt_ += int64_t(bytes);
            } else {
                std::fill_n(data + done, bytes, char(0));
                const int64_t at = streamed_ + int64_t(done);
                if (!holds_.empty() && holds_.back().at + holds_.back().bytes == at) {
                    holds_.back().bytes += int64_t(bytes);
                } else {
                    holds_.push_back({at, int64_t(bytes)});
                    ++gaps_.playbackWaits;

                }
            }
            done += bytes;
        }
    }

    // With the mutex held: the stream's read position passes over `bytes` of the silence the
    // buffer started with, and the play position with it.
    void SkipSilence(int64_t bytes) {
        const auto frame = int64_t(PlaybackFrame());
        const int64_t first = playback_.Position() / frame;
        for (int64_t f = first; f < first + bytes / frame; ++f) unread_[size_t(f) % unread_.size()] = Had;
        playback_.Skip(size_t(bytes), NonePassed);
        readAt_ += bytes;
        startOffset_ += bytes;
    }

    // With the mutex held: the buffer's place of the stream's byte `heard` (the holds before it
    // played over, the silence of one it is in not counted), never past what has been handed over.
    int64_t PlacePlayed(int64_t heard) {
        while (!holds_.empty() && holds_.front().at + holds_.front().bytes <= heard) {
            startOffset_ -= holds_.front().bytes;
            holds_.pop_front();
        }
        const int64_t inHold = !holds_.empty() && holds_.front().at < heard ? heard - holds_.front().at : 0;
        return std::min(readAt_, startOffset_ + heard - inHold);
    }

    // The library's thread, on its timer: the notifications follow what the server has played
    // (its stream time), not what it has been handed (its buffer and its device's latency are
    // still to be heard, as a card's buffer ahead of its play position would be), one at each
    // block's end; the timer is set for the next block's end.
    void PlayTick(pa_time_event* event) {
        pa_usec_t latency = 0;
        int negative = 0;
        const bool timed = play_ != nullptr && pa_stream_get_latency(play_, &latency, &negative) == 0;
        const SteadyClock::time_point now = SteadyClock::now();
        int64_t wait = 0;
        {
            const std::lock_guard lock(mutex_);
            if (timed && written_) {
                // What is heard: the bytes handed over less those still ahead of the speaker (the
                // server's buffer and its device's latency), at the stream's present rate. Not
                // its time, which the server counts afresh from a change of rate.
                const pa_sample_spec* streamFormat = pa_stream_get_sample_spec(play_);
                const auto frame = int64_t(pa_frame_size(streamFormat));
                const int64_t ahead = negative != 0 ? 0 : int64_t(pa_usec_to_bytes(latency, streamFormat)) / frame * frame;
                const int64_t heard = std::max<int64_t>(0, streamed_ - ahead);
                // While the server does not play the stream (a sink still waking up, or run dry),
                // nothing is heard, whatever the library's interpolation says.
                const pa_timing_info* timing = pa_stream_get_timing_info(play_);
                const bool playing = timing != nullptr && timing->playing;
                if (!startAligned_ && playing && heard > 0) AlignStart(heard);
                const int64_t played = PlacePlayed(heard);
                if (playing && played > played_) {
                    PassPlayed(size_t(played - played_), now);
                    played_ = played;
                }
                wait = playBlock_ - played_ % std::max<int64_t>(playBlock_, 1);
            }
        }
        PostDispatch();
        const pa_usec_t delay = wait > 0 ? pa_bytes_to_usec(uint64_t(wait), &playbackOpen_->sample) + 500 : 5000;
        pa_context_rttime_restart(context_, event, pa_rtclock_now() + delay);
    }

    // With the mutex held: where a card started at the same moment would play by now (whole
    // frames).
    int64_t CardBytes() const {
        const auto card = std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - *cardStart_);
        const auto frame = int64_t(PlaybackFrame());
        return int64_t(pa_usec_to_bytes(pa_usec_t(std::max<int64_t>(card.count(), 0)), &playbackOpen_->sample)) / frame * frame;
    }

    // With the mutex held, once the server plays the stream: where it began later than a card
    // would have (a sink waking up, its latency), the play position goes where the card's would
    // be, passing over the silence the buffer started with, never over a block. Where the
    // silence left is too short, it goes there less whole blocks: the play position keeps the
    // card's place within a block, and the output ring lets go of the blocks the start was late.
    void AlignStart(int64_t heard) {
        startAligned_ = true;
        int64_t late = CardBytes() - PlacePlayed(heard);
        const int64_t room = std::max<int64_t>(0, playback_.Size() - readAt_);
        if (late > room && playBlock_ > 0) late %= playBlock_;
        if (late > 0) SkipSilence(std::min(late, room));
    }

    // With the mutex held: times the notifications queued from `first` on, which `buffer`
    // passed on its way to where it is, a place the card reached at `reached`: each one back
    // from there by the bytes streamed after it.
    void TimePassed(size_t first, const LoopBuffer& buffer, SteadyClock::time_point reached, const pa_sample_spec& sample) {
        const int64_t size = buffer.Size();
        int64_t to = buffer.Position();  // where the stretch counted so far begins
        int64_t after = 0;               // its bytes
        for (size_t i = pending_.size(); i-- > first;) {
            const int64_t end = pending_[i].note.position + 1;
            after += ((to - end) % size + size) % size;
            if (i + 1 < pending_.size() && end == to) after += size;  // a whole pass of the buffer
            pending_[i].at = reached - std::chrono::microseconds(pa_bytes_to_usec(uint64_t(after), &sample));
            to = end;
        }
    }

    // One capture block's time, bounding how far back a playback start may reach.
    SteadyClock::duration BlockSpan() const {
        if (captureNotes_.empty() || !captureOpen_) return {};
        return std::chrono::microseconds(
            pa_bytes_to_usec(uint64_t(capture_.Size()) / captureNotes_.size(), &captureOpen_->sample));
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
            Passed passed;
            {
                const std::lock_guard lock(mutex_);
                if (pending_.empty()) return;
                passed = pending_.front();
                pending_.pop_front();
            }
            const QScopedValueRollback<std::optional<SteadyClock::time_point>> handling(handling_, passed.at);
            if (handler_) handler_(passed.note.eventId);
        }
    }

    QObject receiver_;  // the GUI thread's receiver of queued dispatches
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* record_ = nullptr;
    pa_stream* play_ = nullptr;
    pa_time_event* playTimer_ = nullptr;
    int64_t playBlock_ = 0;  // bytes between playback notifications
    std::optional<Open> captureOpen_;
    std::optional<Open> playbackOpen_;

    // Shared with the library's thread.
    std::mutex mutex_;
    LoopBuffer capture_;
    LoopBuffer playback_;    // the bytes, handed to the server
    LoopBuffer playCursor_;  // the notifications, passed as the server plays
    std::vector<uint8_t> unread_;  // per frame of playback_: written since the stream last had it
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
    };
    std::deque<Hold> holds_;  // not yet played over
    std::optional<SteadyClock::time_point> cardStart_;  // when a card would have started playing
    bool written_ = false;                              // the first bytes have gone to the server
    bool startAligned_ = false;
    uint32_t rate_ = 0;  // the stream's rate, its frames a second of the sink's clock
    std::vector<SoundNotification> captureNotes_;
    int32_t playbackNotes_ = 0;
    // A notification passed, and when the card passed it.
    struct Passed {
        SoundNotification note;
        SteadyClock::time_point at;
    };
    std::deque<Passed> pending_;
    CaptureClock captureClock_;
    int64_t capturedBytes_ = 0;  // since the capture stream started
    std::optional<SteadyClock::time_point> captureBlockEnd_;  // the last captured block's end
    GapCounts gaps_;
    QString lost_;  // the server and why its connection ended while streams ran
    double gain_ = 1.0;
    bool dispatchPosted_ = false;
    const std::vector<char> silence_ = std::vector<char>(4096, 0);

    std::function<void(int32_t)> handler_;
    std::optional<SteadyClock::time_point> handling_;  // when the notification being handled was passed
};

}  // namespace

std::unique_ptr<SoundDevice> CreateSoundDevice() { return std::make_unique<PulseSoundDevice>(); }
