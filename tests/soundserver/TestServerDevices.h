#pragma once
// The devices of the private sound server that the test command starts, and a player that feeds
// its null sink from outside the program.

#include <QAudioDevice>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cstdint>
#include <vector>

// The 1-based device index of the device with the id in `variable`: Qt's list starts at 2.
inline int32_t DeviceIndex(const QList<QAudioDevice>& devices, const char* variable) {
    for (qsizetype i = 0; i < devices.size(); ++i) {
        if (devices[i].id() == qgetenv(variable)) return int32_t(i) + 2;
    }
    return 0;
}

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
