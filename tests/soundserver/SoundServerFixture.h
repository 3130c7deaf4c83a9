#pragma once
// The tests on a sound server of the test process's own (OwnSoundServer.cpp), so that test
// processes run side by side without touching each other's devices: the fixture that skips them
// where the server is not installed, sinks a test loads for itself, and a player that feeds a null
// sink from outside the program.

#include "receiver/RozadAV8.h"
#include "support/FakeUserDialogs.h"
#include "support/Signals.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

// The device number of the device so described (device 1 being the default, the list's first
// entry); 0 when there is none.
inline int32_t DeviceIndex(const QStringList& names, const QString& description) {
    const qsizetype i = names.indexOf(description, 1);
    return i < 1 ? 0 : int32_t(i) + 1;
}

inline QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(QStandardPaths::findExecutable(program), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The server's devices (scripts/soundserver.pa), its defaults: a stereo null sink kept at a low
// latency by a 10 ms reader of its monitor, and a source remapped from the monitor (the program
// lists no monitors among its capture devices). What is played into the sink is captured from
// the source.
inline const QString TestSink = QStringLiteral("rvz_test_sink");
inline const QString TestSinkDescription = QStringLiteral("RovuvOZI_Test_Sink");
inline const QString TestSinkMonitor = TestSink + QStringLiteral(".monitor");
inline const QString TestSource = QStringLiteral("rvz_test_source");
inline const QString TestSourceDescription = QStringLiteral("RovuvOZI_Test_Source");

// Whether the tests run on PipeWire's PulseAudio service (ROVUVOZI_TEST_SOUND_SERVER is "pipewire").
bool TestServerIsPipeWire();
// Whether the server the tests run on (PulseAudio, or PipeWire's PulseAudio service where
// ROVUVOZI_TEST_SOUND_SERVER is "pipewire") and its tools are installed, and what to install where not.
bool SoundServerInstalled();
QString SoundServerNotInstalled();
// Why the process's own server is not there to test on; empty while it and its monitor's reader
// run.
QString OwnSoundServerProblem();

// The process's own server stopped (SIGSTOP) for the scope: it keeps its connections and answers
// nothing, as a hung server, until let go.
class FrozenSoundServer {
public:
    FrozenSoundServer();
    ~FrozenSoundServer();
    FrozenSoundServer(const FrozenSoundServer&) = delete;
    FrozenSoundServer& operator=(const FrozenSoundServer&) = delete;

private:
    std::vector<qint64> pids_;
};

// An idle null sink renders in 2-second blocks until woken.
inline void WakeSink(const QString& name) {
    RunTool(QStringLiteral("pactl"), {QStringLiteral("suspend-sink"), name, QStringLiteral("1")});
    RunTool(QStringLiteral("pactl"), {QStringLiteral("suspend-sink"), name, QStringLiteral("0")});
}

// A null sink of the server's loaded for a test and unloaded after it, idle: nothing reads it at
// a low latency, as a desktop's sink that only the program plays to.
class ExtraSink {
public:
    ExtraSink(const char* name, const char* description, int channels)
        : name_(QString::fromUtf8(name)), description_(QString::fromUtf8(description)) {
        module_ = RunTool(QStringLiteral("pactl"),
                          {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                           QStringLiteral("sink_name=") + name_, QStringLiteral("rate=48000"),
                           QStringLiteral("channels=%1").arg(channels),
                           QStringLiteral("sink_properties=device.description=") + description_});
        WakeSink(name_);
    }
    ~ExtraSink() {
        if (!module_.isEmpty()) RunTool(QStringLiteral("pactl"), {QStringLiteral("unload-module"), module_});
    }
    ExtraSink(const ExtraSink&) = delete;
    ExtraSink& operator=(const ExtraSink&) = delete;
    bool Loaded() const { return !module_.isEmpty(); }
    const QString& Name() const { return name_; }
    const QString& Description() const { return description_; }
    QString Monitor() const { return name_ + QStringLiteral(".monitor"); }

private:
    QString name_;
    QString description_;
    QString module_;
};

// Plays interleaved 48 kHz 16-bit samples into a sink with pacat, read from a file so
// that the player never waits for this process, the server holding `latencyMs` of it. Stopped
// when destroyed.
class SinkPlayer {
public:
    SinkPlayer(const std::vector<int16_t>& samples, int channels, const QString& sink, int latencyMs = 200) {
        if (!file_.open()) return;
        file_.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * 2));
        file_.flush();
        QStringList arguments = {QStringLiteral("--playback"), QStringLiteral("--raw"),
                                 QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
                                 QStringLiteral("--channels=%1").arg(channels),
                                 QStringLiteral("--latency-msec=%1").arg(latencyMs),
                                 QStringLiteral("--device=") + sink};
        if (channels == 2) arguments << QStringLiteral("--channel-map=front-left,front-right");
        player_.start(QStandardPaths::findExecutable(QStringLiteral("pacat")), arguments << file_.fileName());
    }
    ~SinkPlayer() {
        player_.kill();
        player_.waitForFinished(2000);
    }
    bool Started() { return player_.waitForStarted(5000); }

private:
    QTemporaryFile file_;
    QProcess player_;
};

// Records a monitor (one channel unless told) into a file until stopped or destroyed.
class MonitorRecorder {
public:
    MonitorRecorder(const QString& device, const QString& file, int channels = 1)
        : file_(file), bytesPerMs_(2 * channels * 48) {
        recorder_.setStandardOutputFile(file);
        recorder_.start(QStandardPaths::findExecutable(QStringLiteral("parec")),
                        {QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
                         QStringLiteral("--channels=%1").arg(channels), QStringLiteral("--device=") + device});
    }
    ~MonitorRecorder() { Stop(); }
    bool Started() { return recorder_.waitForStarted(5000); }
    // Started and handed its first frames (silence where nothing plays yet): all that is played
    // from now on is in the recording. A sound started before that could have begun, or had a
    // gap, before the recording did.
    bool Recording() {
        if (!Started() || !WaitForBytes(1, 5000)) return false;
        recording_.start();
        return true;
    }
    // Once Recording(): ends the recording only when it holds what the monitor carried until
    // half a second ago, at most ten seconds later. The server may hand a monitor over late
    // (PipeWire, on a busy machine, at times by seconds), and what it still held would be lost.
    void Stop() {
        if (recorder_.state() == QProcess::NotRunning) return;
        if (recording_.isValid()) WaitForBytes(bytesPerMs_ * (recording_.elapsed() - 500), 10000);
        recorder_.terminate();
        if (!recorder_.waitForFinished(3000)) recorder_.kill();
        recorder_.waitForFinished(2000);
    }

private:
    bool WaitForBytes(qint64 bytes, int timeoutMs) const {
        QTimer poll;  // the file grows without an event of this process
        poll.start(10);
        return WaitFor([&] { return QFileInfo(file_).size() >= bytes; }, timeoutMs);
    }

    QString file_;
    qint64 bytesPerMs_;
    QElapsedTimer recording_;
    QProcess recorder_;
};

// A recording's 16-bit samples, its channels interleaved; none where it cannot be read.
inline std::vector<int16_t> RecordedSamples(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    const auto* samples = reinterpret_cast<const int16_t*>(bytes.constData());
    return {samples, samples + bytes.size() / 2};
}

// The runs of exact zeros of at least `shortest` samples between the recording's first and last
// sound (the silence before the sound starts and after it stops is no gap).
inline std::vector<size_t> ZeroRuns(const QString& file, size_t shortest) {
    const std::vector<int16_t> recorded = RecordedSamples(file);
    const int16_t* samples = recorded.data();
    const size_t n = recorded.size();
    const auto sound = [](int16_t v) { return v != 0; };
    const int16_t* first = std::find_if(samples, samples + n, sound);
    const int16_t* last = std::find_if(std::reverse_iterator(samples + n), std::reverse_iterator(first), sound).base();
    std::vector<size_t> runs;
    size_t run = 0;
    for (const int16_t* p = first; p < last; ++p) {
        if (*p == 0) {
            ++run;
            continue;
        }
        if (run >= shortest) runs.push_back(run);
        run = 0;
    }
    return runs;
}

// How loud what the program played comes back at the end of a play, through the sink into its
// own capture: the best level (`level(k)` of block k) of the last sixteen blocks but the last. One
// block would not do: a bunch of capture the server handed over late may have left a block, or a
// pass of the playback buffer, silent there.
template <typename Level>
double LevelComingBack(size_t blocks, Level level) {
    double best = 0;
    for (size_t k = blocks > 17 ? blocks - 17 : 0; k + 1 < blocks; ++k) best = std::max(best, double(level(k)));
    return best;
}

// A steady tone played from outside the program into a sink of its own, with less held at the
// server than the program's playback holds, and recorded from the sink's monitor, beside what a
// test plays: where its tone breaks, the server itself starved (a machine too busy to run it in
// time), and what the program played meanwhile says nothing of the program.
class ServerWitness {
public:
    ServerWitness()
        : player_(Signals::ToInt16(Signals::Tone(Hz, Level, 48000 * 120)), 1, sink_.Name(), 100),
          recorder_(sink_.Monitor(), dir_.filePath(QStringLiteral("witness.raw"))) {}
    bool Started() { return sink_.Loaded() && player_.Started() && recorder_.Recording(); }
    // Why the server starved while the witness played (its tone broke), empty where it did not.
    QString Starved() {
        recorder_.Stop();
        const std::vector<int16_t> heard = RecordedSamples(dir_.filePath(QStringLiteral("witness.raw")));
        const Signals::ToneBreaks breaks = Signals::FindToneBreaks(heard.data(), heard.size(), 1, Hz, Level, 480, 50);
        if (breaks.windows < 100) return QStringLiteral("the witness was not heard");
        if (breaks.phaseBreaks + breaks.dropouts == 0) return {};
        return QStringLiteral("the server itself starved: a tone played beside the program broke %1 times")
            .arg(breaks.phaseBreaks + breaks.dropouts);
    }

private:
    static constexpr double Hz = 1000;
    static constexpr double Level = 8000;
    const ExtraSink sink_{"rvz_witness", "RovuvOZI_Witness", 1};
    const QTemporaryDir dir_;
    SinkPlayer player_;
    MonitorRecorder recorder_;
};

// The longest time between two of the capture's blocks' arrivals (milliseconds).
inline qint64 LongestGap(const std::vector<qint64>& arrivals) {
    qint64 longest = 0;
    for (size_t k = 1; k < arrivals.size(); ++k) longest = std::max(longest, arrivals[k] - arrivals[k - 1]);
    return longest;
}

// Where what the program plays comes back into its own capture (the loop through the test sink
// and the source remapped from its monitor), PipeWire at times holds the capture back for seconds
// on a busy machine, or hands it over short (63 blocks in the time of 72), while it goes on taking
// the playback and handing the same source to other readers (without the loop, or on PulseAudio,
// it did not). A hold-up of a second or more between the capture's blocks' arrivals
// (milliseconds), or from the last to `endedMs`, or more than a piece of eight blocks fewer than
// their span holds, is the server's, said as such (empty where there was none, and always on
// PulseAudio, where the tests judge it). The sound breaking up that follows is the server's too.
inline QString CaptureHeldBack(const std::vector<qint64>& arrivals, qint64 endedMs) {
    if (!TestServerIsPipeWire() || arrivals.empty()) return {};
    const qint64 longest = std::max(endedMs - arrivals.back(), LongestGap(arrivals));
    if (longest >= 1000) {
        return QStringLiteral("PipeWire held the capture of the loop through the test sink back for %1 ms").arg(longest);
    }
    const qint64 span = arrivals.back() - arrivals.front();
    const double due = double(span) / 1000.0 * 48000.0 / 2048.0;
    if (double(arrivals.size() - 1) >= due - 8) return {};
    return QStringLiteral("PipeWire handed the capture of the loop through the test sink over short: %1 blocks in %2 ms, "
                          "where %3 were due")
        .arg(arrivals.size() - 1)
        .arg(span)
        .arg(due, 0, 'f', 0);
}

// Where the card heard an underrun in a switch-on (its ring, seven blocks deep, ran dry) while
// PipeWire held the capture that feeds it back (bunches of three blocks 128 ms apart, or up to the
// second that CaptureHeldBack takes), the server left the ring without blocks: said as such (empty
// where not, and always on PulseAudio, which hands each block over as it comes and where the
// tests judge an underrun). `arrivals` are the switch-on's own: PipeWire's usual pieces leave up
// to 95 ms between two, so only a hold-up of more than two and a half blocks' time counts.
inline QString CardRanDryOnTheCapture(int64_t underrunsHeard, const std::vector<qint64>& arrivals) {
    if (!TestServerIsPipeWire() || underrunsHeard == 0) return {};
    const qint64 longest = LongestGap(arrivals);
    if (longest * 48000 * 2 <= 5 * 2048 * 1000) return {};
    return QStringLiteral("the card ran dry %1 times while PipeWire held the capture back for up to %2 ms")
        .arg(underrunsHeard)
        .arg(longest);
}

// Runs a test's play up to three times while the server itself starved meanwhile (`play` answers
// why, empty where it did not), saying so each time; true once a play went by with the server
// in time, whose findings then judge the program; false (the test to be skipped) where none did.
template <typename Play>
bool PlayedWithTheServerInTime(Play play) {
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const QString starved = play();
        if (starved.isEmpty()) return true;
        std::printf("attempt %d: %s; tried again\n", attempt, qPrintable(starved));
    }
    return false;
}

class SoundServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SoundServerInstalled()) GTEST_SKIP() << SoundServerNotInstalled().toStdString();
        const QString problem = OwnSoundServerProblem();
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }

    // Captures from the server's test source and plays into its test sink.
    void UseTestDevices(RozadAV8& card) const {
        QStringList names;
        card.GetCapDeviceNames(names);
        card.CurrentCaptureDevice(DeviceIndex(names, TestSourceDescription));
        card.GetPlayDeviceNames(names);
        card.CurrentPlaybackDevice(DeviceIndex(names, TestSinkDescription));
    }

    // Starts the card with the clock, runs the event loop until `blocks` blocks have arrived
    // (about 2.7 s for 64; at most 15 s), then stops the card and releases its devices; false when
    // it did not start.
    bool RunCard(RozadAV8& card, const std::vector<qint64>& arrivals, size_t blocks = 64) {
        clock.start();
        if (!card.StartSound()) return false;
        WaitFor([&] { return arrivals.size() >= blocks; }, 15000);
        card.StopSound();
        card.ReleaseDevices();
        return true;
    }

    // Blocks a second between the first and the last arrival (clock milliseconds).
    static double BlockRate(const std::vector<qint64>& arrivals) {
        return double(arrivals.size() - 1) * 1000.0 / double(arrivals.back() - arrivals.front());
    }

    // Nothing told to the user, but where the card ran dry on a capture PipeWire held back, the
    // notice that the sound breaks up: that is the server's doing, and said so; all else the
    // test judges.
    void ExpectNothingShownButTheServers(const RozadAV8& card, const std::vector<qint64>& arrivals) {
        if (const QString dry = CardRanDryOnTheCapture(card.UnderrunsHeard(), arrivals); !dry.isEmpty()) {
            std::printf("%s: a notice that the sound breaks up is the server's\n", qPrintable(dry));
            std::erase_if(dialogs.shown, [](const FakeUserDialogs::Shown& box) { return box.prompt.startsWith(QStringLiteral("The sound breaks up")); });
        }
        EXPECT_TRUE(dialogs.shown.empty()) << Shown();
    }

    // What the card told the user, for a failure to name.
    std::string Shown() const {
        QStringList prompts;
        for (const FakeUserDialogs::Shown& box : dialogs.shown) prompts << box.prompt;
        return ("shown: " + prompts.join(QStringLiteral(" | "))).toStdString();
    }

    FakeUserDialogs dialogs;
    QElapsedTimer clock;
};
