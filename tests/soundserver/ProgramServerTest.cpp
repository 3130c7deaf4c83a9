// The built program, started offscreen on a settings file that switches it on at once, runs its
// receive chain on the test process's own sound server: what it captures from the test source
// comes out of its playback stream into the test sink.

#include "soundserver/SoundServerFixture.h"
#include "support/Signals.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

class ProgramOnServer : public SoundServerTest {
protected:
    void SetUp() override {
        SoundServerTest::SetUp();
        if (IsSkipped()) return;
        // A copy of the program folder: the program writes its band plans back there at its end.
        ASSERT_TRUE(QDir().mkpath(Program()));
        const QDir build(QCoreApplication::applicationDirPath() + "/" ROVUVOZI_PROGRAM_DIR);
        for (const QString& name : build.entryList({"rovuvozi", "*.so*"}, QDir::Files)) {
            ASSERT_TRUE(QFile::copy(build.filePath(name), QDir(Program()).filePath(name)));
        }
        // The band the load applies tunes the crystal receiver (3085000 Hz, oscillator above the
        // signal) 12 kHz below its oscillator: the IF centre is where the stations below are.
        QFile plan(QDir(Program()).filePath("Station.bpl"));
        ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
        plan.write("[SubBand.0]\r\nFreqCurrent=3073000\r\nAGCMode=-1\r\n");
        QFile::setPermissions(QDir(Program()).filePath("rovuvozi"), QFile::permissions(build.filePath("rovuvozi")));
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.terminate();
            if (!program.waitForFinished(5000)) {
                program.kill();
                program.waitForFinished();
            }
        }
    }

    QString Program() const { return root.filePath("prog"); }

    // "IQ,Crystal Controlled" on the null handler, switched on by the load, on its default
    // devices: the test sink and source of this process's server, which the program finds
    // through the environment it inherits.
    void Start() {
        const QString folder = root.filePath("config/RovuvOZI");
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile settings(folder + "/RovuvOZI.ini");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[frmMain]\r\nSDRModelNo=4\r\nAutoStartSDR=True\r\n"
                       "[RXModel.IQ,Crystal Controlled]\r\nDDSInterfaceType=3\r\n");
        settings.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", root.filePath("config"));
        env.remove("ROVUVOZI_DEVELOPMENT");
        program.setProcessEnvironment(env);
        program.start(QDir(Program()).filePath("rovuvozi"), {});
        ASSERT_TRUE(program.waitForStarted());
    }

    // True once the program plays into the server, its stream not paused.
    bool Playing() const {
        QProcess pactl;
        pactl.start(QStandardPaths::findExecutable("pactl"), {"list", "sink-inputs"});
        if (!pactl.waitForFinished(5000)) return false;
        const QString text = QString::fromUtf8(pactl.readAllStandardOutput());
        for (const QString& stream : text.split("Sink Input #")) {
            if (stream.contains(QStringLiteral("application.process.id = \"%1\"").arg(program.processId())) &&
                stream.contains("Corked: no")) {
                return true;
            }
        }
        return false;
    }

    // One second of the test sink's monitor, mono.
    std::vector<float> SinkSecond() const {
        QProcess recorder;
        recorder.start(QStandardPaths::findExecutable("parec"),
                       {"--raw", "--format=s16le", "--rate=48000", "--channels=1", "--latency-msec=20",
                        "--device=" + TestSinkMonitor});
        if (!recorder.waitForStarted(5000)) return {};
        QByteArray bytes;
        while (bytes.size() < 48000 * 2 && recorder.waitForReadyRead(3000)) bytes += recorder.readAllStandardOutput();
        recorder.kill();
        recorder.waitForFinished();
        std::vector<float> samples(size_t(bytes.size() / 2));
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = reinterpret_cast<const int16_t*>(bytes.constData())[i];
        return samples;
    }
    double SinkRms() const {
        const std::vector<float> samples = SinkSecond();
        return samples.empty() ? -1 : Signals::Rms(samples.data(), samples.size());
    }

    QTemporaryDir root;
    QProcess program;
};

// Switched on by the load, the program plays silence for silence. Then an AM station at the
// centre of the receiver's IF span (12 kHz above the crystal), modulated 50 % with 1 kHz: the sink
// carries the station at 11 to 13 kHz and the program's demodulated 1 kHz, which stands clear of
// its neighbours (by 10 to 50 dB: blocks dropped on a busy machine spread it). The window loads
// with the AGC off, so the level is low; it is printed.
TEST_F(ProgramOnServer, PlaysSilenceForSilenceAndAnAMStationAsItsModulation) {
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Playing(); }, 15000)) << "no playback stream of the program";
    EXPECT_EQ(SinkRms(), 0.0);

    constexpr size_t Count = 48000 * 20;
    const Signals::IQ carrier = Signals::ComplexTone(12000, 6000, Count);
    const std::vector<float> modulation = Signals::Tone(1000, 0.5, Count);
    std::vector<int16_t> stereo(2 * Count);
    for (size_t n = 0; n < Count; ++n) {
        stereo[2 * n] = int16_t(std::lround(carrier.i[n] * (1 + modulation[n])));
        stereo[2 * n + 1] = int16_t(std::lround(carrier.q[n] * (1 + modulation[n])));
    }
    // The sink recorded from before the station, by one reader: another joining the monitor the
    // program captures from could disturb that capture (PipeWire's, on a busy machine).
    const QTemporaryDir dir;
    const QString file = dir.filePath("sink.raw");
    MonitorRecorder recorder(TestSinkMonitor, file);
    ASSERT_TRUE(recorder.Recording());
    SinkPlayer player(stereo, 2, TestSink);
    ASSERT_TRUE(player.Started());
    // Its seconds, in steps of a quarter, until one has the demodulated tone clear of its
    // neighbours: the capture and playback latency come ahead of it, and on a busy machine
    // PipeWire may hold the capture of a loop through its sink back for seconds. At most fifteen.
    double tone = 0;
    double neighbours = 1e9;
    size_t at = 0;
    const auto clear = [&] { return tone > 0.3 && tone > 2 * neighbours; };
    QTimer poll;  // the recording grows without an event of this process
    poll.start(1000);
    WaitFor([&] {
        const std::vector<int16_t> recorded = RecordedSamples(file);
        for (; !clear() && at + 48000 <= recorded.size(); at += 12000) {
            const std::vector<float> heard(recorded.begin() + ptrdiff_t(at), recorded.begin() + ptrdiff_t(at + 48000));
            const double level = Signals::GoertzelAmplitude(heard, 1000);
            double others = 0;
            for (const double f : {500.0, 750.0, 1250.0, 1500.0, 2000.0}) others = std::max(others, Signals::GoertzelAmplitude(heard, f));
            if (level > 0.3 && level * neighbours > tone * others) {
                tone = level;
                neighbours = others;
            }
        }
        return clear();
    }, 15000);
    std::cout << "demodulated 1 kHz at the sink: " << Signals::Db(tone / 32768) << " dBFS, "
              << Signals::Db(tone / neighbours) << " dB above its neighbours\n";
    EXPECT_GT(tone, 0.3);
    EXPECT_GT(tone, 2 * neighbours);
    EXPECT_EQ(program.state(), QProcess::Running);
}

}  // namespace
