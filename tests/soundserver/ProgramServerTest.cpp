// The built program, started offscreen on a settings file that switches it on at once, runs its
// receive chain on the private sound server: what it captures from the test source comes out of
// its playback stream into the test sink.

#include "soundserver/SoundServerFixture.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

class ProgramOnServer : public SoundServerTest {
protected:
    void SetUp() override {
        SoundServerTest::SetUp();
        if (IsSkipped()) return;
        // A copy of the program folder: the program writes its band plans back there at its end.
        ASSERT_TRUE(QDir().mkpath(Program()));
        const QDir build(QCoreApplication::applicationDirPath() + "/" ROVUVOZI_PROGRAM_DIR);
        for (const QString& name : build.entryList({"rovuvozi", "*.bpl", "*.so*"}, QDir::Files)) {
            ASSERT_TRUE(QFile::copy(build.filePath(name), QDir(Program()).filePath(name)));
        }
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

    // "IQ,Crystal Controlled" on the null handler, switched on by the load, on the server's
    // default devices (the test sink and source).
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

    // The RMS of one second of the test sink's monitor, mono.
    static double SinkRms() {
        QProcess recorder;
        recorder.start(QStandardPaths::findExecutable("parec"),
                       {"--raw", "--format=s16le", "--rate=48000", "--channels=1", "--latency-msec=20",
                        "--device=" + qgetenv("ROVUVOZI_TEST_SINK") + ".monitor"});
        if (!recorder.waitForStarted(5000)) return -1;
        QByteArray bytes;
        while (bytes.size() < 48000 * 2 && recorder.waitForReadyRead(3000)) bytes += recorder.readAllStandardOutput();
        recorder.kill();
        recorder.waitForFinished();
        std::vector<float> samples(size_t(bytes.size() / 2));
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = reinterpret_cast<const int16_t*>(bytes.constData())[i];
        return samples.empty() ? -1 : Signals::Rms(samples.data(), samples.size());
    }

    QTemporaryDir root;
    QProcess program;
};

TEST_F(ProgramOnServer, SwitchedOnByTheLoadItPlaysTheChainsOutput) {
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Playing(); }, 15000)) << "no playback stream of the program";
    // Silence in, silence out.
    EXPECT_EQ(SinkRms(), 0.0);

    // An I/Q tone into the sink reaches the program through the test source; once the tone has
    // stopped, what the sink still carries is the program's own output.
    const Signals::IQ iq = Signals::ComplexTone(1000, 8000, 48000 * 2);
    std::vector<int16_t> stereo(2 * iq.i.size());
    for (size_t n = 0; n < iq.i.size(); ++n) {
        stereo[2 * n] = int16_t(std::lround(iq.i[n]));
        stereo[2 * n + 1] = int16_t(std::lround(iq.q[n]));
    }
    {
        SinkPlayer player(stereo, 2);
        ASSERT_TRUE(player.Started());
        QTest::qWait(2500);
    }
    EXPECT_GT(SinkRms(), 10.0);
    EXPECT_EQ(program.state(), QProcess::Running);
}

}  // namespace
