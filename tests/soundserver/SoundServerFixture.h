#pragma once
// The tests on the private sound server that the test command starts: the fixture that skips
// them without it and runs a sound card on its devices, and a player that feeds its null sink
// from outside the program.

#include "receiver/RozadAV8.h"
#include "support/FakeUserDialogs.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStringList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cstdint>
#include <vector>

// The test server's devices by the descriptions scripts/soundserver.sh gives them.
constexpr const char* TestSourceName = "RovuvOZI_Test_Source";
constexpr const char* TestSinkName = "RovuvOZI_Test_Sink";

// The device number of the device so described (device 1 being the default, the list's first
// entry); 0 when there is none.
inline int32_t DeviceIndex(const QStringList& names, const char* description) {
    const qsizetype i = names.indexOf(QString::fromUtf8(description), 1);
    return i < 1 ? 0 : int32_t(i) + 1;
}

inline QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(QStandardPaths::findExecutable(program), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A null sink of the server's loaded for a test and unloaded after it, idle: nothing reads it at
// a low latency, as a desktop's sink that only the program plays to.
class ExtraSink {
public:
    ExtraSink(const char* name, const char* description, int channels) {
        const QString sink = QString::fromUtf8(name);
        module_ = RunTool(QStringLiteral("pactl"),
                          {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                           QStringLiteral("sink_name=") + sink, QStringLiteral("rate=48000"),
                           QStringLiteral("channels=%1").arg(channels),
                           QStringLiteral("sink_properties=device.description=%1").arg(QString::fromUtf8(description))});
        // As the test server's own sink: an idle null sink renders in 2-second blocks until woken.
        RunTool(QStringLiteral("pactl"), {QStringLiteral("suspend-sink"), sink, QStringLiteral("1")});
        RunTool(QStringLiteral("pactl"), {QStringLiteral("suspend-sink"), sink, QStringLiteral("0")});
    }
    ~ExtraSink() {
        if (!module_.isEmpty()) RunTool(QStringLiteral("pactl"), {QStringLiteral("unload-module"), module_});
    }
    ExtraSink(const ExtraSink&) = delete;
    ExtraSink& operator=(const ExtraSink&) = delete;
    bool Loaded() const { return !module_.isEmpty(); }

private:
    QString module_;
};

// Plays interleaved 48 kHz 16-bit samples into the test sink with pacat, read from a file so
// that the player never waits for this process. Stopped when destroyed.
class SinkPlayer {
public:
    SinkPlayer(const std::vector<int16_t>& samples, int channels) {
        if (!file_.open()) return;
        file_.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * 2));
        file_.flush();
        QStringList arguments = {QStringLiteral("--playback"), QStringLiteral("--raw"),
                                 QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
                                 QStringLiteral("--channels=%1").arg(channels),
                                 QStringLiteral("--latency-msec=200"),
                                 QStringLiteral("--device=") + qgetenv("ROVUVOZI_TEST_SINK")};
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

// Records a monitor (one channel unless told) into a file until destroyed.
class MonitorRecorder {
public:
    MonitorRecorder(const QString& device, const QString& file, int channels = 1) {
        recorder_.setStandardOutputFile(file);
        recorder_.start(QStandardPaths::findExecutable(QStringLiteral("parec")),
                        {QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
                         QStringLiteral("--channels=%1").arg(channels), QStringLiteral("--device=") + device});
    }
    ~MonitorRecorder() { Stop(); }
    bool Started() { return recorder_.waitForStarted(5000); }
    void Stop() {
        if (recorder_.state() == QProcess::NotRunning) return;
        recorder_.terminate();
        if (!recorder_.waitForFinished(3000)) recorder_.kill();
        recorder_.waitForFinished(2000);
    }

private:
    QProcess recorder_;
};

class SoundServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("ROVUVOZI_TEST_SINK")) {
            GTEST_SKIP() << "no private sound server (run through scripts/test)";
        }
    }

    // Captures from the server's test source and plays into its test sink.
    static void UseTestDevices(RozadAV8& card) {
        QStringList names;
        card.GetCapDeviceNames(names);
        card.CurrentCaptureDevice(DeviceIndex(names, TestSourceName));
        card.GetPlayDeviceNames(names);
        card.CurrentPlaybackDevice(DeviceIndex(names, TestSinkName));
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

    FakeUserDialogs dialogs;
    QElapsedTimer clock;
};
