// The sound card over Qt Multimedia. Capture runs in push mode into a looping buffer; playback
// pulls from a looping buffer. Qt may move the bytes on its own threads, so the buffers and the
// queue of notifications are locked, and notifications reach the event handler only through a
// call queued to the GUI thread, never from inside Qt's audio code.

#include "platform/SoundDevice.h"

#include "platform/LoopBuffer.h"
#include "platform/PulseDefaults.h"
#include "platform/VBError.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QObject>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <mutex>
#include <optional>

double GainFromAttenuation(int32_t hundredthsDb) {
    return std::pow(10.0, std::clamp(hundredthsDb, -10000, 0) / 2000.0);
}

namespace {

// Device `index` of the list: 1 is the server's default, 2 on the list in Qt's order. Qt's
// own default is the fallback when the server cannot name its default.
QAudioDevice Pick(const QList<QAudioDevice>& devices, int32_t index, const std::string& serverDefault,
                  const QAudioDevice& qtDefault) {
    if (index == 1) {
        for (const QAudioDevice& d : devices) {
            if (!serverDefault.empty() && d.id() == QByteArray::fromStdString(serverDefault)) return d;
        }
        return qtDefault;
    }
    if (index >= 2 && index - 2 < devices.size()) return devices[index - 2];
    return {};
}

QStringList Names(const QList<QAudioDevice>& devices, const QAudioDevice& defaultDevice) {
    if (devices.isEmpty()) return {};
    QStringList names{QStringLiteral("Default device (%1)").arg(defaultDevice.description())};
    for (const QAudioDevice& d : devices) names << d.description();
    return names;
}

QAudioFormat ToQt(const SoundFormat& format, const char* where) {
    if (format.bitsPerSample != 16) throw DeviceError(format.bitsPerSample, where);
    QAudioFormat qt;
    qt.setSampleRate(format.sampleRate);
    qt.setChannelCount(format.channels);
    qt.setSampleFormat(QAudioFormat::Int16);
    return qt;
}

constexpr int32_t CaptureFragmentMs = 20;

using SteadyClock = std::chrono::steady_clock;

int32_t BytesPerSecond(const QAudioFormat& format) { return format.sampleRate() * format.bytesPerFrame(); }

bool Running(QAudio::State state) { return state == QAudio::ActiveState || state == QAudio::IdleState; }

class QtSoundDevice;

// What the sink pulls: an endless stream out of the looping playback buffer.
class PlaybackStream final : public QIODevice {
public:
    explicit PlaybackStream(QtSoundDevice& owner) : owner_(owner) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QtSoundDevice& owner_;
};

class QtSoundDevice final : public SoundDevice {
public:
    QtSoundDevice() : scratch_(64 * 1024), stream_(*this) {}
    ~QtSoundDevice() override { Close(); }

    QStringList CaptureDeviceNames() override {
        return Names(QMediaDevices::audioInputs(), DefaultDevice(QMediaDevices::audioInputs(), false));
    }
    QStringList PlaybackDeviceNames() override {
        return Names(QMediaDevices::audioOutputs(), DefaultDevice(QMediaDevices::audioOutputs(), true));
    }

    void OpenCapture(int32_t index, const SoundFormat& format, int32_t bufferBytes) override {
        const QAudioDevice device = Device(QMediaDevices::audioInputs(), index, false);
        if (device.isNull()) throw DeviceError(index, "capture device");
        StopCapture();
        source_ = std::make_unique<QAudioSource>(device, ToQt(format, "capture format"));
        // Qt reads the server in fragments of this size, on a timer of the same period, and the
        // last fragment of a block holds up its notification until it is complete. The sound
        // does not wait for it (playback starts from the block's measured end, see StartPlayback):
        // what is left is up to one period of the first block's reading, and each fragment wakes
        // the program and the server. 20 ms rather than the 50 ms Qt asks for otherwise; 10 ms
        // costs a tenth of the program's time in wake-ups for 5 ms less on average.
        // Playback keeps the server's own buffer: it is filled ahead from the looping buffer and
        // delays nothing (the notifications come that much earlier too), and a small one runs dry
        // on a busy machine, which then stops pulling.
        source_->setBufferSize(qsizetype(format.sampleRate) * CaptureFragmentMs / 1000 * format.channels *
                               (format.bitsPerSample / 8));
        const std::lock_guard lock(mutex_);
        capture_.Reset(bufferBytes);
        captureBytesPerSecond_ = BytesPerSecond(source_->format());
        captureNotes_.clear();
        captureBlockEnd_.reset();
    }

    void OpenPlayback(int32_t index, const SoundFormat& format, int32_t bufferBytes) override {
        const QAudioDevice device = Device(QMediaDevices::audioOutputs(), index, true);
        if (device.isNull()) throw DeviceError(index, "playback device");
        StopPlayback();
        sink_ = std::make_unique<QAudioSink>(device, ToQt(format, "playback format"));
        playbackDevice_ = device;
        playbackFormat_ = sink_->format();
        gain_ = 1.0;
        const std::lock_guard lock(mutex_);
        playback_.Reset(bufferBytes);
    }

    void Close() override {
        StopCapture();
        StopPlayback();
        source_.reset();
        sink_.reset();
        stream_.close();
        const std::lock_guard lock(mutex_);
        capture_.Reset(0);
        playback_.Reset(0);
        pending_.clear();
        captureBlockEnd_.reset();
        playbackStart_.reset();
    }

    void SetCaptureNotifications(std::vector<SoundNotification> table) override {
        const std::lock_guard lock(mutex_);
        captureNotes_ = table;
        capture_.SetNotifications(std::move(table));
    }
    void SetPlaybackNotifications(std::vector<SoundNotification> table) override {
        const std::lock_guard lock(mutex_);
        playback_.SetNotifications(std::move(table));
    }
    void SetEventHandler(std::function<void(int32_t)> handler) override { handler_ = std::move(handler); }

    void StartCapture() override {
        if (!source_) throw DeviceError(0, "capture not open");
        if (Capturing()) return;
        captureIo_ = source_->start();
        if (captureIo_ == nullptr || source_->error() != QAudio::NoError) {
            captureIo_ = nullptr;
            throw DeviceError(source_->error(), "capture start");
        }
        QObject::connect(captureIo_, &QIODevice::readyRead, &context_, [this] { OnCaptured(); });
    }
    void StopCapture() override {
        if (source_) source_->stop();
        captureIo_ = nullptr;
    }
    bool Capturing() override { return source_ && Running(source_->state()); }

    void StartPlayback() override {
        if (!sink_) throw DeviceError(0, "playback not open");
        if (Playing()) return;
        if (!stream_.isOpen()) stream_.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        // A sink started again after a stop may pull a few frames and then no more (seen on
        // PulseAudio): every start gets a sink of its own.
        sink_ = std::make_unique<QAudioSink>(playbackDevice_, playbackFormat_);
        sink_->setVolume(gain_);
        {
            // A card starts playing the moment it is told to, which is the moment the captured
            // block that tells it ended. The sink takes its first bytes a tick later (20 ms with
            // Qt's PulseAudio sink) and the block reached here some milliseconds after it ended:
            // the first pull passes over what the card would have played meanwhile, so that the
            // sound keeps the distance from the capture that the block loop gives it, no more.
            const std::lock_guard lock(mutex_);
            const SteadyClock::time_point now = SteadyClock::now();
            playbackStart_ = captureBlockEnd_ && now - *captureBlockEnd_ < BlockSpan() ? *captureBlockEnd_ : now;
        }
        sink_->start(&stream_);
        if (sink_->error() != QAudio::NoError) throw DeviceError(sink_->error(), "playback start");
    }
    void StopPlayback() override {
        if (sink_) sink_->stop();
        const std::lock_guard lock(mutex_);
        playbackStart_.reset();
    }
    bool Playing() override { return sink_ && Running(sink_->state()); }
    int32_t PlaybackBytesHeld() override {
        return Playing() ? int32_t(std::max<qsizetype>(0, sink_->bufferSize() - sink_->bytesFree())) : 0;
    }

    void SetPlaybackVolume(int32_t hundredthsDb) override {
        const double gain = GainFromAttenuation(hundredthsDb);
        if (sink_ && gain != gain_) sink_->setVolume(gain);
        gain_ = gain;
    }

    void ReadCapture(int32_t startByte, std::span<int16_t> destination) override {
        const std::lock_guard lock(mutex_);
        capture_.CopyOut(size_t(startByte), reinterpret_cast<char*>(destination.data()), destination.size_bytes());
    }
    void WritePlayback(int32_t startByte, std::span<const int16_t> source) override {
        const std::lock_guard lock(mutex_);
        playback_.CopyIn(size_t(startByte), reinterpret_cast<const char*>(source.data()), source.size_bytes());
    }

    qint64 Consume(char* data, qint64 maxSize) {
        {
            const std::lock_guard lock(mutex_);
            if (playback_.Size() == 0) return 0;
            const auto passed = [this](int32_t id) { pending_.push_back(id); };
            if (playbackStart_) {
                playback_.Skip(StartLag(SteadyClock::now() - *playbackStart_), passed);
                playbackStart_.reset();
            }
            playback_.StreamOut(data, size_t(maxSize), passed);
        }
        PostDispatch();
        return maxSize;
    }

private:
    QAudioDevice DefaultDevice(const QList<QAudioDevice>& devices, bool playback) {
        const std::optional<PulseDefaults> server = QueryPulseDefaults();
        const std::string name = server ? (playback ? server->sink : server->source) : std::string();
        return Pick(devices, 1, name,
                    playback ? QMediaDevices::defaultAudioOutput() : QMediaDevices::defaultAudioInput());
    }

    QAudioDevice Device(const QList<QAudioDevice>& devices, int32_t index, bool playback) {
        return index == 1 ? DefaultDevice(devices, playback) : Pick(devices, index, {}, {});
    }

    void OnCaptured() {
        if (captureIo_ == nullptr) return;
        qint64 n;
        while ((n = captureIo_->read(scratch_.data(), qint64(scratch_.size()))) > 0) {
            const std::lock_guard lock(mutex_);
            int32_t last = 0;
            capture_.StreamIn(scratch_.data(), size_t(n), [&](int32_t id) {
                pending_.push_back(id);
                last = id;
            });
            if (last != 0) NoteBlockEnd(last);
        }
        PostDispatch();
    }

    // When the block of notification `id` ended: now, less the bytes captured since its end.
    void NoteBlockEnd(int32_t id) {
        const auto note = std::find_if(captureNotes_.begin(), captureNotes_.end(),
                                       [id](const SoundNotification& n) { return n.eventId == id; });
        if (note == captureNotes_.end() || capture_.Size() == 0 || captureBytesPerSecond_ <= 0) return;
        const int64_t after = ((int64_t(capture_.Position()) - note->position - 1) % capture_.Size() + capture_.Size()) %
                              capture_.Size();
        captureBlockEnd_ = SteadyClock::now() - std::chrono::microseconds(after * 1000000 / captureBytesPerSecond_);
    }

    // One capture block's time (a quarter of the buffer with the block loop's geometry), bounding
    // how far back a playback start may reach.
    SteadyClock::duration BlockSpan() const {
        if (captureNotes_.empty() || captureBytesPerSecond_ <= 0) return {};
        return std::chrono::microseconds(int64_t(capture_.Size()) / int64_t(captureNotes_.size()) * 1000000 /
                                         captureBytesPerSecond_);
    }

    // The whole frames of playback in `lag`, at most half the buffer.
    size_t StartLag(SteadyClock::duration lag) const {
        const int32_t frame = playbackFormat_.bytesPerFrame();
        if (frame <= 0 || lag <= SteadyClock::duration::zero()) return 0;
        const int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(lag).count();
        const int64_t frames = us * playbackFormat_.sampleRate() / 1000000;
        return size_t(std::min<int64_t>(frames * frame, playback_.Size() / 2 / frame * frame));
    }

    void PostDispatch() {
        {
            const std::lock_guard lock(mutex_);
            if (dispatchPosted_ || pending_.empty()) return;
            dispatchPosted_ = true;
        }
        QMetaObject::invokeMethod(&context_, [this] { Dispatch(); }, Qt::QueuedConnection);
    }

    // Delivers the queued notifications in order. A handler that pumps messages lets a later
    // dispatch deliver the next ones inside it, as a message loop would.
    void Dispatch() {
        {
            const std::lock_guard lock(mutex_);
            dispatchPosted_ = false;
        }
        for (;;) {
            int32_t id;
            {
                const std::lock_guard lock(mutex_);
                if (pending_.empty()) return;
                id = pending_.front();
                pending_.pop_front();
            }
            if (handler_) handler_(id);
        }
    }

    QObject context_;  // the GUI thread's receiver of queued dispatches and capture signals
    std::mutex mutex_;
    LoopBuffer capture_;
    LoopBuffer playback_;
    std::deque<int32_t> pending_;
    std::vector<SoundNotification> captureNotes_;
    int32_t captureBytesPerSecond_ = 0;
    std::optional<SteadyClock::time_point> captureBlockEnd_;  // the last captured block's end
    std::optional<SteadyClock::time_point> playbackStart_;    // until the sink's first pull
    bool dispatchPosted_ = false;
    std::function<void(int32_t)> handler_;
    std::vector<char> scratch_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* captureIo_ = nullptr;
    PlaybackStream stream_;
    std::unique_ptr<QAudioSink> sink_;
    QAudioDevice playbackDevice_;
    QAudioFormat playbackFormat_;
    double gain_ = 1.0;
};

qint64 PlaybackStream::readData(char* data, qint64 maxSize) { return owner_.Consume(data, maxSize); }

}  // namespace

std::unique_ptr<SoundDevice> CreateQtSoundDevice() { return std::make_unique<QtSoundDevice>(); }
