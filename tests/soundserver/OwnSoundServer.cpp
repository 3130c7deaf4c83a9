// The test process's own sound server, started before its tests and stopped after them. A
// server shared by test processes running side by side refused connections once a dozen of them
// connected at once (PulseAudio listens with a backlog of 5), and one process unloading its sink
// moved the others' devices to other numbers under a card choosing them by number.
//
// PulseAudio, or where ROVUVOZI_TEST_SOUND_SERVER is "pipewire" PipeWire's PulseAudio service:
// PipeWire with its session manager (which keeps the default devices) and a session bus of their
// own, its PulseAudio service given the devices the PulseAudio server's configuration loads.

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
#include <QThread>
#include <csignal>
#include <memory>
#include <sys/prctl.h>

namespace {

// The server's configuration, shared with scripts/soundserver.sh: found relative to the test
// programs' folder.
QString Configuration() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" ROVUVOZI_SOUNDSERVER_CONFIG);
}

// The tools a server needs, started or called.
QStringList Tools() {
    QStringList tools{QStringLiteral("pactl"), QStringLiteral("parec"), QStringLiteral("pacat")};
    if (TestServerIsPipeWire()) {
        return tools << QStringLiteral("pipewire") << QStringLiteral("wireplumber") << QStringLiteral("pipewire-pulse")
                     << QStringLiteral("dbus-daemon");
    }
    return tools << QStringLiteral("pulseaudio");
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
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("HOME"), dir_->path());
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->filePath(QStringLiteral("config")));
        environment_.insert(QStringLiteral("XDG_STATE_HOME"), dir_->filePath(QStringLiteral("state")));
        if (TestServerIsPipeWire() ? !StartPipeWire() : !StartPulseAudio()) return;

        QElapsedTimer waited;
        waited.start();
        while (RunTool(QStringLiteral("pactl"), {QStringLiteral("info")}).isEmpty()) {
            if (const QString ended = Ended(); !ended.isEmpty()) {
                problem_ = ended;
                return;
            }
            if (waited.elapsed() > 10000) {
                problem_ = QStringLiteral("the test's own sound server did not answer: ") + Log();
                return;
            }
            QThread::msleep(50);
        }
        // PipeWire's null sinks run on its graph's clock; a low-latency reader would make the
        // whole graph run in pieces that small.
        if (TestServerIsPipeWire()) {
            LoadDevices();
            return;
        }
        // An idle PulseAudio null sink renders in 2-second blocks and stalls new streams: a
        // low-latency reader stays on its monitor for the server's life, and the sink is woken
        // once.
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
        for (auto d = daemons_.rbegin(); d != daemons_.rend(); ++d) {
            QProcess& daemon = **d;
            if (daemon.state() == QProcess::NotRunning) continue;
            ::kill(pid_t(daemon.processId()), SIGCONT);  // a test's freeze that was not let go
            daemon.terminate();
            if (!daemon.waitForFinished(5000)) {
                daemon.kill();
                daemon.waitForFinished(2000);
            }
        }
        if (dir_) dir_->remove();
    }

    QString Problem() const {
        if (!problem_.isEmpty()) return problem_;
        if (const QString ended = Ended(); !ended.isEmpty()) return ended;
        if (!TestServerIsPipeWire() && reader_.state() != QProcess::Running) {
            return QStringLiteral("the reader of the test sink's monitor ended");
        }
        return {};
    }

    // The processes that serve sound: not the session bus or the session manager.
    std::vector<qint64> ServerPids() const {
        if (daemons_.size() < (TestServerIsPipeWire() ? 4u : 1u)) return {};
        if (TestServerIsPipeWire()) return {daemons_[1]->processId(), daemons_[3]->processId()};
        return {daemons_[0]->processId()};
    }

private:
    QString Ended() const {
        if (daemons_.empty()) return QStringLiteral("the test's own sound server did not start");
        for (const auto& daemon : daemons_) {
            if (daemon->state() != QProcess::Running) return QStringLiteral("the test's own sound server ended: ") + Log();
        }
        return {};
    }

    // Should this process end without stopping them (a crash, the test's time running out), its
    // server and reader end with it.
    static void EndWithThisProcess(QProcess& process) {
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    }

    bool Start(const QString& tool, const QStringList& arguments, const QString& log) {
        QProcess& daemon = *daemons_.emplace_back(std::make_unique<QProcess>());
        daemon.setProcessEnvironment(environment_);
        daemon.setStandardOutputFile(QProcess::nullDevice());
        daemon.setStandardErrorFile(log.isEmpty() ? QProcess::nullDevice() : dir_->filePath(log));
        EndWithThisProcess(daemon);
        daemon.start(QStandardPaths::findExecutable(tool), arguments);
        if (daemon.waitForStarted(5000)) return true;
        problem_ = QStringLiteral("the test's own sound server did not start (%1): ").arg(tool) + daemon.errorString();
        return false;
    }

    bool StartPulseAudio() {
        logs_ = {QStringLiteral("pulse.log")};
        return Start(QStringLiteral("pulseaudio"),
                     {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                      QStringLiteral("--disallow-exit"),
                      QStringLiteral("--log-target=file:") + dir_->filePath(QStringLiteral("pulse.log")), QStringLiteral("-F"),
                      Configuration()},
                     {});
    }

    // A session bus first: the session manager keeps the default devices through it.
    bool StartPipeWire() {
        const QString bus = QStringLiteral("unix:path=") + dir_->filePath(QStringLiteral("bus"));
        environment_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        logs_ = {QStringLiteral("pipewire.log"), QStringLiteral("wireplumber.log"), QStringLiteral("pipewire-pulse.log")};
        if (!Start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                                   QStringLiteral("--address=") + bus},
                   {})) {
            return false;
        }
        if (!Start(QStringLiteral("pipewire"), {}, logs_[0])) return false;
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(dir_->filePath(QStringLiteral("pipewire-0")))) {
            if (waited.elapsed() > 10000 || daemons_.back()->state() != QProcess::Running) {
                problem_ = QStringLiteral("PipeWire did not start: ") + Log();
                return false;
            }
            QThread::msleep(20);
        }
        return Start(QStringLiteral("wireplumber"), {}, logs_[1]) && Start(QStringLiteral("pipewire-pulse"), {}, logs_[2]);
    }

    // The devices of the PulseAudio server's configuration, loaded through the PulseAudio
    // service; the defaults it sets take once the session manager has seen the devices.
    void LoadDevices() {
        QFile configuration(Configuration());
        if (!configuration.open(QIODevice::ReadOnly)) {
            problem_ = QStringLiteral("no sound server configuration at ") + Configuration();
            return;
        }
        QList<QStringList> defaults;
        for (const QString& line : QString::fromUtf8(configuration.readAll()).split(u'\n')) {
            const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
            if (words.size() < 2 || words[0].startsWith(u'#') || words[1] == QStringLiteral("module-native-protocol-unix")) continue;
            if (words[0] == QStringLiteral("load-module") && RunTool(QStringLiteral("pactl"), words).isEmpty()) {
                problem_ = QStringLiteral("PipeWire's PulseAudio service did not load: ") + line;
                return;
            }
            if (words[0].startsWith(QStringLiteral("set-default-"))) defaults << words;
        }
        QElapsedTimer waited;
        waited.start();
        for (const QStringList& words : defaults) {
            const QString get = QString(words[0]).replace(QStringLiteral("set-"), QStringLiteral("get-"));
            while (RunTool(QStringLiteral("pactl"), {get}) != words[1]) {
                if (waited.elapsed() > 10000) {
                    problem_ = QStringLiteral("PipeWire's session manager did not take the default: ") + words.join(u' ');
                    return;
                }
                RunTool(QStringLiteral("pactl"), words);
                QThread::msleep(50);
            }
        }
    }

    QString Log() const {
        QString text;
        for (const QString& name : logs_) {
            QFile log(dir_->filePath(name));
            if (log.open(QIODevice::ReadOnly)) text += QString::fromUtf8(log.readAll());
        }
        return text.isEmpty() ? QStringLiteral("no log") : text;
    }

    std::unique_ptr<QTemporaryDir> dir_;
    QProcessEnvironment environment_;
    std::vector<std::unique_ptr<QProcess>> daemons_;  // in the order started
    QStringList logs_;
    QProcess reader_;
    QString problem_;
};

OwnSoundServer* const server =
    static_cast<OwnSoundServer*>(::testing::AddGlobalTestEnvironment(new OwnSoundServer));

}  // namespace

bool SoundServerInstalled() {
    for (const QString& tool : Tools()) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) return false;
    }
    return true;
}

QString SoundServerNotInstalled() {
    return TestServerIsPipeWire() ? QStringLiteral("PipeWire is not installed (Debian's pipewire, wireplumber and "
                                                   "pipewire-pulse; scripts/setup does not install them)")
                                  : QStringLiteral("PulseAudio is not installed (scripts/setup installs it)");
}

QString OwnSoundServerProblem() { return server->Problem(); }

FrozenSoundServer::FrozenSoundServer() : pids_(server->ServerPids()) {
    for (const qint64 pid : pids_) ::kill(pid_t(pid), SIGSTOP);
}

FrozenSoundServer::~FrozenSoundServer() {
    for (const qint64 pid : pids_) ::kill(pid_t(pid), SIGCONT);
}

bool TestServerIsPipeWire() { return qgetenv("ROVUVOZI_TEST_SOUND_SERVER") == "pipewire"; }
