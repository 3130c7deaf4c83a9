// The built program started in a copy of its program folder, on the offscreen platform, with its
// own runtime and configuration folders.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

class StartedProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(Program()));
        const QDir build(QCoreApplication::applicationDirPath() + "/" ROVUVOZI_PROGRAM_DIR);
        for (const QString& name : build.entryList({"rovuvozi", "*.bpl", "*.so*"}, QDir::Files)) {
            ASSERT_TRUE(QFile::copy(build.filePath(name), QDir(Program()).filePath(name)));
        }
        QFile::setPermissions(QDir(Program()).filePath("rovuvozi"),
                              QFile::permissions(build.filePath("rovuvozi")));
    }
    void TearDown() override {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    // libraryPath: LD_LIBRARY_PATH for the program's loader (none when empty).
    static QProcessEnvironment OffscreenEnvironment(const QString& libraryPath = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("LD_LIBRARY_PATH");
        if (!libraryPath.isEmpty()) env.insert("LD_LIBRARY_PATH", libraryPath);
        return env;
    }

    QString Program() const { return root.filePath("prog"); }
    QString LogFile() const { return QDir(Program()).filePath("RovuvOZI.log"); }

    void Start(const QStringList& arguments, QProcessEnvironment env = OffscreenEnvironment()) {
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("XDG_CONFIG_HOME", root.filePath("config"));
        env.remove("ROVUVOZI_DEVELOPMENT");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(root.path());
        process.start(QDir(Program()).filePath("rovuvozi"), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    QByteArray ReadLog() const {
        QFile file(LogFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The log's lines, without their line ends.
    QStringList LogLines() const {
        return QString::fromUtf8(ReadLog()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // The files the running program has mapped.
    QByteArray MappedFiles() const {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(process.processId()));
        return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    }

    QTemporaryDir root;
    QTemporaryDir runtime;
    QProcess process;
};

}  // namespace

TEST_F(StartedProgram, TraceWritesTheHeaderAndTheStartUpLinesInOrder) {
    Start({"Trace"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadLog().contains("Initialisation Completed"); }, 30000))
        << ReadLog().toStdString();
    EXPECT_EQ(process.state(), QProcess::Running);  // the main window is up and watched

    const QByteArray log = ReadLog();
    ASSERT_TRUE(log.endsWith("\r\n"));
    QList<QByteArray> lines = log.split('\n');
    lines.removeLast();
    for (const QByteArray& line : lines) EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
    EXPECT_TRUE(lines[0].startsWith("RovuvOZI Log File Started at Date=")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(" Time="));

    const QString folder = QDir(Program()).canonicalPath();
    const QStringList expected = {
        "frmSupervisor.Initialise : Working Directory=" + folder,
        "frmSupervisor.Initialise : app.Path=",
        "frmSupervisor.Initialise : app.EXEName=rovuvozi",
        "frmSupervisor.Initialise : app.Major=",
        "frmSupervisor.Initialise : app.Minor=",
        "frmSupervisor.Initialise : app.Revision=",
        "frmSupervisor.Initialise : Start",
        "frmSupervisor.Initialise : Initialising Objects",
        "frmSupervisor.Initialise : Initialising Dorur.DLL : Dorur.INIT",
        "frmSupervisor.Initialise : Dorur.DLL : Path=" + folder + "/libdorur.so",
        "frmSupervisor.Initialise : Dorur.DLL : Ver=1, 0, 0, 330",
        "frmSupervisor.Initialise : PublicVars.SDRColourSchemes.Defaults",
        "frmSupervisor.Initialise:Initialising BandPlans",
        "frmSupervisor.Initialise:Processing ",
        "frmSupervisor.Initialise:Initialising Digital Filter Objects",
        "frmSupervisor.Initialise:Creating LMSNoiseReducer",
        "frmSupervisor.Initialise:Creating LMSNotchFilter",
        "frmSupervisor.Initialise:Creating NoiseBlanker",
        "frmSupervisor.Initialise:Creating Profiler Object",
        "frmSupervisor.Initialise:Initialising Tuning Step Array",
        "RxDefinitions.Initialise:Start",
        "RxDefinitions.Initialise:End",
        "frmSupervisor.Initialise:End",
        "frmSupervisor.Initialise :Initialisation Completed",
    };
    int next = 1;
    for (const QString& start : expected) {
        while (next < lines.size() && !QString::fromUtf8(lines[next]).startsWith(start)) ++next;
        ASSERT_LT(next, lines.size()) << "missing or out of order: " << start.toStdString();
        ++next;
    }
}

TEST_F(StartedProgram, WithoutTraceAnExistingLogIsLeftByteIdentical) {
    const QByteArray old = "RovuvOZI Log File Started at Date=earlier\r\nsomething\r\n";
    {
        QFile file(LogFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    Start({"-x"});
    // The lock file shows that start-up is under way, the end signal's handler set. The signal is
    // taken once the start-up and the window's load have run through; the close it makes then
    // ends the run: its whole life, the close included, has passed when the process has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(root.filePath("config/RovuvOZI/RovuvOZI.lock")); },
                                30000));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(ReadLog(), old);
}

// With LD_LIBRARY_PATH naming an old copy of the vector library, the loader runs that copy
// instead of the program folder's; the check reads and names the very file the program runs.
TEST_F(StartedProgram, TheLibraryCheckReadsTheCopyTheLoaderRuns) {
    const QFileInfo old(QDir::cleanPath(QCoreApplication::applicationDirPath() + "/" DORUR_BUILD_329));
    Start({"trace"}, OffscreenEnvironment(old.absolutePath()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadLog().contains(" : Dorur.DLL : Ver="); }, 30000))
        << ReadLog().toStdString();
    const QStringList lines = LogLines();
    EXPECT_TRUE(lines.contains("frmSupervisor.Initialise : Dorur.DLL : Path=" + old.absoluteFilePath()))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("frmSupervisor.Initialise : Dorur.DLL : Ver=1, 0, 0, 329"));
    const QByteArray mapped = MappedFiles();
    EXPECT_TRUE(mapped.contains(old.canonicalFilePath().toUtf8()));
    EXPECT_FALSE(mapped.contains(QDir(Program()).canonicalPath().toUtf8() + "/libdorur.so"));
    // The program now waits at the "Incorrect Version" box, until the test ends it.
}

TEST_F(StartedProgram, ADisplayThatCannotBeOpenedIsNamedAndEndsWithAFailureStatus) {
    QProcessEnvironment env = OffscreenEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"}) env.remove(name);
    // A display no X server listens on, nor has claimed: far above the numbers virtual displays
    // take (other test runs on the machine start theirs at any time).
    int number = 4097;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
           QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))) {
        ++number;
    }
    const QByteArray display = ":" + QByteArray::number(number);
    env.insert("DISPLAY", QString::fromLatin1(display));
    Start({}, env);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);  // no abort
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains(
        "rovuvozi: no window can be opened on the display (DISPLAY=" + display + ", WAYLAND_DISPLAY=unset)"));
}

// Log-off, shutdown, kill or Ctrl-C: the program closes as its Close button does and ends with status 0.
// What the run set up (the receiver tuned to the plan's sub-band) reaches the settings file and
// the band plan only at that close.
TEST_F(StartedProgram, TermHangUpAndInterruptCloseTheProgramAsItsCloseButtonDoes) {
    QDir program(Program());
    for (const QString& plan : program.entryList({"*.bpl"})) ASSERT_TRUE(program.remove(plan));
    const QString plan = program.filePath("Station.bpl");
    const QString settings = root.filePath("config/RovuvOZI/RovuvOZI.ini");
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        ASSERT_TRUE(QDir(root.filePath("config")).removeRecursively());
        QFile::remove(LogFile());
        {
            QFile file(plan);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("[SubBand.0]\r\nFreqCurrent=6100000\r\nAGCMode=-1\r\n");
        }
        // Started in the foreground of a terminal, as a test runner in the background might not.
        process.setChildProcessModifier([] { ::signal(SIGINT, SIG_DFL); });
        Start({"trace"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return ReadLog().contains("frmMain:frmMain:Form_Load:End"); }, 30000))
            << ReadLog().toStdString();
        EXPECT_FALSE(read(settings).contains("TunedFrequency=61000000"));
        EXPECT_FALSE(read(plan).contains("[MainBand]"));

        ASSERT_EQ(::kill(pid_t(process.processId()), signal), 0);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        EXPECT_TRUE(read(settings).contains("TunedFrequency=61000000")) << read(settings).toStdString();
        EXPECT_TRUE(read(plan).contains("[MainBand]")) << read(plan).toStdString();
    }
}
