// The test process's own PulseAudio server, started before its tests and stopped after them. A
// server shared by test processes running side by side refused connections once a dozen of them
// connected at once (PulseAudio listens with a backlog of 5), and one process unloading its sink
// moved the others' devices to other numbers under a card choosing them by number.

#include "soundserver/SoundServerFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <memory>
#include <sys/prctl.h>

namespace {

// The server's configuration, shared with scripts/soundserver.sh: found relative to the test
// programs' folder.
QString Configuration() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" ROVUVOZI_SOUNDSERVER_CONFIG);
}

// Should this process end without stopping them (a crash, the test's time running out), its
// server and reader end with it.
void EndWithThisProcess(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

class OwnSoundServer : public ::testing::Environment {
public:
    void SetUp() override {
        if (!SoundServerInstalled()) return;
        dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/rovuvozi-pulse.XXXXXX"));
        if (!dir_->isValid()) {
            problem_ = QStringLiteral("no temporary folder for the server: ") + dir_->errorString();
            return;
        }
        // The clients of this process and its children, among them the program a test runs,
        // find the server through the environment; libpulse reads it at its first connection.
        qputenv("XDG_RUNTIME_DIR", dir_->path().toUtf8());
        qputenv("PULSE_SERVER", ("unix:" + dir_->filePath(QStringLiteral("pulse/native"))).toUtf8());
        qputenv("ROVUVOZI_TEST_SINK", TestSink.toUtf8());
        qputenv("ROVUVOZI_TEST_SOURCE", TestSource.toUtf8());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), dir_->path());
        server_.setProcessEnvironment(environment);
        server_.setStandardOutputFile(QProcess::nullDevice());
        server_.setStandardErrorFile(QProcess::nullDevice());
        EndWithThisProcess(server_);
        server_.start(QStandardPaths::findExecutable(QStringLiteral("pulseaudio")),
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("--disallow-exit"),
                       QStringLiteral("--log-target=file:") + dir_->filePath(QStringLiteral("pulse.log")),
                       QStringLiteral("-F"), Configuration()});
        if (!server_.waitForStarted(5000)) {
            problem_ = QStringLiteral("the test's own sound server did not start: ") + server_.errorString();
            return;
        }
        QElapsedTimer waited;
        waited.start();
        while (RunTool(QStringLiteral("pactl"), {QStringLiteral("info")}).isEmpty()) {
            if (server_.waitForFinished(50) || waited.elapsed() > 10000) {
                problem_ = QStringLiteral("the test's own sound server did not answer: ") + Log();
                return;
            }
        }
        // An idle null sink renders in 2-second blocks and stalls new streams: a low-latency
        // reader stays on its monitor for the server's life, and the sink is woken once.
        reader_.setStandardOutputFile(QProcess::nullDevice());
        EndWithThisProcess(reader_);
        reader_.start(QStandardPaths::findExecutable(QStringLiteral("parec")),
                      {QStringLiteral("--latency-msec=10"), QStringLiteral("--device=") + TestSinkMonitor});
        if (!reader_.waitForStarted(5000)) {
            problem_ = QStringLiteral("the reader of the test sink's monitor did not start");
            return;
        }
        WakeSink(TestSink);
    }

    void TearDown() override {
        reader_.kill();
        reader_.waitForFinished(2000);
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(5000)) {
                server_.kill();
                server_.waitForFinished(2000);
            }
        }
        if (dir_) dir_->remove();
    }

    QString Problem() const {
        if (!problem_.isEmpty()) return problem_;
        if (server_.state() != QProcess::Running) return QStringLiteral("the test's own sound server ended: ") + Log();
        if (reader_.state() != QProcess::Running) return QStringLiteral("the reader of the test sink's monitor ended");
        return {};
    }

    qint64 Pid() const { return server_.processId(); }

private:
    QString Log() const {
        QFile log(dir_->filePath(QStringLiteral("pulse.log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QStringLiteral("no log");
    }

    std::unique_ptr<QTemporaryDir> dir_;
    QProcess server_;
    QProcess reader_;
    QString problem_;
};

OwnSoundServer* const server =
    static_cast<OwnSoundServer*>(::testing::AddGlobalTestEnvironment(new OwnSoundServer));

}  // namespace

bool SoundServerInstalled() {
    for (const char* tool : {"pulseaudio", "pactl", "parec", "pacat"}) {
        if (QStandardPaths::findExecutable(QString::fromUtf8(tool)).isEmpty()) return false;
    }
    return true;
}

QString OwnSoundServerProblem() { return server->Problem(); }

FrozenSoundServer::FrozenSoundServer() : pid_(server->Pid()) {
    if (pid_ > 0) ::kill(pid_t(pid_), SIGSTOP);
}

FrozenSoundServer::~FrozenSoundServer() {
    if (pid_ > 0) ::kill(pid_t(pid_), SIGCONT);
}
