// Starting the DRM decoder: the command line as text and as argument list, the decoder's settings
// file, the running check, the wait and what the user is told, over a stand-in decoder script.

#include "app/App.h"
#include "app/PublicVars.h"
#include "app/SetupRXState.h"
#include "config/DecoderStart.h"
#include "config/modIsProcessRunning.h"
#include "receiver/RozadAV8.h"
#include "support/DecoderScene.h"
#include "support/FakeClock.h"
#include "support/FakeSoundDevice.h"
#include "support/FakeUserDialogs.h"
#include "support/ScopedPump.h"
#include "support/StandInDecoder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <optional>

using DecoderStart::BuildCommandLine;

namespace {

// A tenth of a second in clock ticks: the step given to the fake clock and the least time expected
// between two rounds of the wait.
constexpr int64_t RoundTicks = Clock::TicksPerSecond / 10;
// The path the user configured replaces %1, so the expected message is built with arg(path).
const QString FailedStart = QStringLiteral("DREAM program located at : %1\r\n failed to execute");

TEST(DecoderCommandLine, TextAndArgumentList) {
    struct Case {
        int capture, playback;
        bool iq, flip;
        QString path, arguments;
        int32_t tunedDHz;
        QString text;
        QStringList list;
    };
    const QString path = QStringLiteral("/opt/drm/dream");
    // What capture device 3 and playback device 1 turn into: the decoder's number is two lower and
    // not below 0, so 3 gives 1 and 1 gives 0.
    const QStringList devices{"-M", "0", "-I", "1", "-O", "0"};
    // The text and the list are built side by side but differ in blanks and quotes: the text keeps
    // the gaps left by empty parts, while the list has no empty entries and loses the quotes round
    // "a b". The channel option depends on IQ first, then on flip: -c 4 without flip, -c 3 with
    // it, none when IQ is off. The frequency is in tenths of a hertz, so 60'950'000 / 10'000 gives
    // 6095 kHz and 70'999'990 gives 7099.
    const Case cases[] = {
        {3, 1, true, false, path, "-f %CurFreq%", 60'950'000, path + " -M 0 -I 1 -O 0 -c 4  -f 6095",
         devices + QStringList{"-c", "4", "-f", "6095"}},
        {3, 1, false, false, path, "", 60'950'000, path + " -M 0 -I 1 -O 0   ", devices},
        {5, 4, true, true, path, "", 0, path + " -M 0 -I 3 -O 2 -c 3  ", {"-M", "0", "-I", "3", "-O", "2", "-c", "3"}},
        // Devices 1 and 2 (the default and the first real device) are both the decoder's 0.
        {1, 2, false, false, path, "", 0, path + " -M 0 -I 0 -O 0   ", {"-M", "0", "-I", "0", "-O", "0"}},
        {2, 1, false, false, path, "", 0, path + " -M 0 -I 0 -O 0   ", {"-M", "0", "-I", "0", "-O", "0"}},
        // Every marker in any case; the frequency in whole kHz, the rest dropped.
        {3, 1, false, false, path, "%curfreq% -x%CURFREQ%x %CurFreq", 70'999'990,
         path + " -M 0 -I 1 -O 0   7099 -x7099x %CurFreq", devices + QStringList{"7099", "-x7099x", "%CurFreq"}},
        {3, 1, false, false, "/opt/my drm/dream", "-f \"a b\"", 0, "/opt/my drm/dream -M 0 -I 1 -O 0   -f \"a b\"",
         devices + QStringList{"-f", "a b"}},
        // Nothing is expanded: the program gets the text.
        {3, 1, false, false, path, "$(touch x) `id` $HOME", 0, path + " -M 0 -I 1 -O 0   $(touch x) `id` $HOME",
         devices + QStringList{"$(touch", "x)", "`id`", "$HOME"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        DRMOptions drm;
        drm.PathToDream = c.path;
        drm.DreamProgArgs = c.arguments;
        const DecoderStart::CommandLine command = BuildCommandLine(drm, {c.capture, c.playback, c.iq, c.flip, c.tunedDHz});
        EXPECT_EQ(command.Text.toStdString(), c.text.toStdString());
        EXPECT_EQ(command.Program, c.path);
        EXPECT_EQ(command.Arguments, c.list);
    }
}

TEST(DecoderCommandLine, ShowModes) {
    // Styles 0, 1 and 2 have their own modes; 5 and -1 stand for values outside these and both
    // give mode 1.
    for (const auto& [style, mode] : {std::pair{0, 4}, {1, 6}, {2, 0}, {5, 1}, {-1, 1}}) {
        EXPECT_EQ(DecoderStart::ShowMode(style), mode) << style;
    }
}

TEST(DecoderProcessList, FindsAProgramByItsFileNameInAnyCase) {
    // The test program itself is the one process sure to be running, so its own file name is
    // looked up, in capitals to show that case does not matter.
    const QString ours = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_EQ(modIsProcessRunning::IsProcessRunning(ours.toUpper()), 1);
    EXPECT_EQ(modIsProcessRunning::IsProcessRunning(QStringLiteral("no-such-program-runs")), 0);
    // A process list that cannot be read gives -1, which callers must keep apart from 0 for "not
    // running"; RunDREAM reports it and starts nothing.
    modIsProcessRunning::ProcessRoot = QStringLiteral("/no/such/folder");
    EXPECT_EQ(modIsProcessRunning::IsProcessRunning(ours), -1);
    modIsProcessRunning::ResetForTest();
}

// A process list of files: where the "exe" link is missing the first argument names the program.
TEST(DecoderProcessList, FallsBackOnTheFirstArgument) {
    QTemporaryDir root;
    // Writes one process entry holding a cmdline file but no "exe" link, which forces the lookup
    // onto the first argument.
    const auto process = [&](const QString& entry, const QByteArray& commandLine) {
        QDir(root.path()).mkdir(entry);
        QFile file(root.filePath(entry + QStringLiteral("/cmdline")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(commandLine);
    };
    // The length is spelled out because the arguments are separated by NUL bytes: 20 for the path,
    // then NUL, "-f", NUL and "x" make 25. Without it the array would end after the path, and the
    // check that "-f" is not taken for a program would prove nothing.
    process(QStringLiteral("4242"), QByteArray("/usr/local/bin/Dream\0-f\0x", 25));
    // Entries that are not numbers are no processes, so this name must not be found although its
    // cmdline is well formed.
    process(QStringLiteral("self"), QByteArray("/usr/bin/other", 14));
    modIsProcessRunning::ProcessRoot = root.path();
    EXPECT_EQ(modIsProcessRunning::IsProcessRunning(QStringLiteral("dream")), 1);
    EXPECT_EQ(modIsProcessRunning::IsProcessRunning(QStringLiteral("-f")), 0);
    EXPECT_EQ(modIsProcessRunning::IsProcessRunning(QStringLiteral("other")), 0);  // not a process
    modIsProcessRunning::ResetForTest();
}

TEST(DecoderProcessList, TrimNull) {
    // The explicit length of 7 carries the text past the NUL, so there is something after it to
    // cut off.
    EXPECT_EQ(modIsProcessRunning::TrimNull(QString::fromUtf16(u"abc\0def", 7)), QStringLiteral("abc"));
    EXPECT_EQ(modIsProcessRunning::TrimNull(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(modIsProcessRunning::TrimNull(QString()), QString());
}

// What the decoder's path must name; the Browse button holds the chosen file to it too.
TEST(DecoderProgram, IsAnExecutableFile) {
    StandInDecoder decoder;
    QTemporaryDir folder;
    QFile plain(folder.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString link = folder.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(decoder.Path(), link));
    // A bare name, though a program of that name lies in the current folder.
    const QString current = QDir::currentPath();
    // From inside the decoder's folder both "dream" and "./dream" would resolve, so their refusal
    // shows that a relative path is turned down as such and not because the file is missing. The
    // old folder is put back afterwards, since it belongs to the whole process.
    QDir::setCurrent(QFileInfo(decoder.Path()).path());
    for (const auto& [path, executable] : {std::pair{decoder.Path(), true}, {link, true}, {plain.fileName(), false},
                                           {folder.path(), false}, {folder.filePath(QStringLiteral("missing")), false},
                                           {QString(), false}, {QStringLiteral("dream"), false},
                                           {QStringLiteral("./dream"), false}}) {
        EXPECT_EQ(DecoderStart::IsExecutableFile(path), executable) << path.toStdString();
    }
    QDir::setCurrent(current);
}

// Runs RunDREAM over a fake clock, fake message boxes and a temporary program folder, and records
// what a timer would see in each round of the wait. An empty list of rounds therefore means that
// RunDREAM returned before waiting.
class DecoderStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shared variables are cleared before the scene is built, so that what the scene sets
        // up is not wiped again.
        ResetPublicVarsForTest();
        scene.emplace(programFolder.path());
        card.CurrentCaptureDevice(3);
        card.CurrentPlaybackDevice(1);
    }
    void TearDown() override {
        scene.reset();
        modSetupRX::IQMode = false;
        ResetPublicVarsForTest();
    }
    QString IniPath() const { return programFolder.filePath(QStringLiteral("Dream.ini")); }
    // A file that cannot be opened reads as empty bytes, so a test for absence must ask
    // QFile::exists instead.
    QByteArray IniBytes() const {
        QFile file(IniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteIni(const QByteArray& bytes) const {
        QFile file(IniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir programFolder;
    std::optional<DecoderScene> scene;
    FakeUserDialogs dialogs;
    FakeClock clock{0, RoundTicks};
    RozadAV8 card{std::make_unique<FakeSoundDevice>()};
    // What a timer running in each round of the wait sees.
    struct Round {
        int64_t clock;
        bool starting;
        size_t boxes;
    };
    std::vector<Round> rounds;
    // The callback uses the rounds, the clock and the dialogs, so the pump is declared after them:
    // members are destroyed in reverse order, and the pump goes first.
    ScopedPump pump{[this] { rounds.push_back({clock.now, PublicVars.DRM.DreamStarting, dialogs.shown.size()}); }};
};

TEST_F(DecoderStartTest, StartsTheDecoderInTheProgramFolderAndKeepsIt) {
    StandInDecoder decoder;
    PublicVars.DRM.PathToDream = decoder.Path();
    modSetupRX::IQMode = true;
    DecoderStart::RunDREAM(card);
    // The decoder runs as a separate process, so the test waits for its report of having started
    // before reading the process id and arguments it recorded.
    ASSERT_TRUE(decoder.WaitForStarts(1));
    // The id is kept in two places, and both must name the process that really started.
    EXPECT_EQ(modIsProcessRunning::DecoderProcessId, decoder.Starts().front());
    EXPECT_EQ(PublicVars.DRM.DreamTaskId, decoder.Starts().front());
    EXPECT_EQ(decoder.Arguments(), (QStringList{"-M", "0", "-I", "1", "-O", "0", "-c", "4", "-f", "6095"}));
    EXPECT_EQ(decoder.WorkingDirectory(), programFolder.path());
    EXPECT_TRUE(dialogs.shown.empty());
    // The wait runs its six rounds after a successful start too, not just after a failed one.
    EXPECT_EQ(rounds.size(), 6u);
    EXPECT_FALSE(PublicVars.DRM.DreamStarting);

    // Our own decoder still runs, though its program file is the shell's: no second copy.
    rounds.clear();
    DecoderStart::RunDREAM(card);
    // No rounds means that the running check ended the call before the wait.
    EXPECT_TRUE(rounds.empty());
    EXPECT_EQ(PublicVars.DRM.DreamTaskId, decoder.Starts().front());

    // Closed, it is started afresh at the next pick.
    modIsProcessRunning::CloseProcessWindows();
    ASSERT_TRUE(decoder.WaitForMark());
    ASSERT_TRUE(decoder.WaitUntilEnded(decoder.Starts().front()));
    // The process may stay visible to the running check for a moment after it ends, so this polls
    // for up to 500 * 10 ms = 5 s; starting at once could find the old decoder and do nothing.
    for (int i = 0; i < 500 && modIsProcessRunning::DecoderRunning(); ++i) QThread::msleep(10);
    DecoderStart::RunDREAM(card);
    ASSERT_TRUE(decoder.WaitForStarts(2));
    EXPECT_EQ(modIsProcessRunning::DecoderProcessId, decoder.Starts().back());
}

TEST_F(DecoderStartTest, AFailedStartIsToldAfterTheWait) {
    QFile notExecutable(programFolder.filePath(QStringLiteral("dream")));
    ASSERT_TRUE(notExecutable.open(QIODevice::WriteOnly));
    notExecutable.close();
    // Three ways to fail: a file without execute permission, a path to nothing, and a folder.
    for (const QString& path : {notExecutable.fileName(), programFolder.filePath(QStringLiteral("missing")),
                                programFolder.path()}) {
        SCOPED_TRACE(path.toStdString());
        rounds.clear();
        dialogs.shown.clear();
        // A marker for an id from an earlier start: a failed start must leave it as it is, while
        // DreamTaskId ends at 0.
        modIsProcessRunning::DecoderProcessId = 77;
        PublicVars.DRM.PathToDream = path;
        const int64_t start = clock.now;
        DecoderStart::RunDREAM(card);
        ASSERT_EQ(rounds.size(), 6u);
        for (size_t i = 0; i < rounds.size(); ++i) {
            // Timers that run during the wait must see the starting flag set, and no message box
            // may appear until the last round is over.
            EXPECT_TRUE(rounds[i].starting);
            EXPECT_EQ(rounds[i].boxes, 0u);
            // The first round has no predecessor to measure from.
            if (i > 0) {
                EXPECT_GE(rounds[i].clock - rounds[i - 1].clock, RoundTicks);
            }
        }
        EXPECT_GE(clock.now - start, 6 * RoundTicks);
        // Asserted rather than expected, because the lines below index the first box.
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].prompt, FailedStart.arg(path));
        EXPECT_EQ(dialogs.shown[0].style, MsgBoxStyle::OKOnly);
        EXPECT_EQ(dialogs.shown[0].title, App::Title());
        EXPECT_EQ(modIsProcessRunning::DecoderProcessId, 77);
        EXPECT_EQ(PublicVars.DRM.DreamTaskId, 0);
        EXPECT_FALSE(PublicVars.DRM.DreamStarting);
    }
}

// A bare name is not started: a program of that name on PATH is not the one the path was
// checked against. The message says why.
TEST_F(DecoderStartTest, ABareNameStartsNothing) {
    StandInDecoder onPath;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(QFileInfo(onPath.Path()).path()) + ":" + path);
    const QString current = QDir::currentPath();
    QDir::setCurrent(QFileInfo(onPath.Path()).path());
    PublicVars.DRM.PathToDream = QStringLiteral("dream");
    DecoderStart::RunDREAM(card);
    QDir::setCurrent(current);
    qputenv("PATH", path);
    EXPECT_TRUE(onPath.Starts().isEmpty());
    EXPECT_EQ(PublicVars.DRM.DreamTaskId, 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The usual failure text comes first and the reason follows on a line of its own.
    EXPECT_EQ(dialogs.shown[0].prompt,
              FailedStart.arg("dream") + "\r\nThe decoder must be given by its full path (Browse gives one).");
}

TEST_F(DecoderStartTest, NothingHappensWithoutTheOptionOrAPath) {
    // Each pair lacks one of the two conditions: the option is off though a path is given, or the
    // option is on and the path is empty. In both cases the call ends before the settings file is
    // written.
    for (const auto& [run, path] : {std::pair{false, QStringLiteral("/opt/drm/dream")}, {true, QString()}}) {
        PublicVars.DRM.RunDreamOnDRM = run;
        PublicVars.DRM.PathToDream = path;
        DecoderStart::RunDREAM(card);
        EXPECT_TRUE(rounds.empty());
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_FALSE(QFile::exists(IniPath()));
    }
}

// Another copy of the decoder's program, not started by us, found by its file name in any case.
TEST_F(DecoderStartTest, ADecoderAlreadyRunningIsLeftAlone) {
    QTemporaryDir elsewhere;
    const QString running = elsewhere.filePath(QStringLiteral("DREAM-busy"));
    // A copy of sleep under the decoder's name gives a real process with a chosen file name. It
    // lies in another folder and differs in case from the configured "dream-BUSY", so only a match
    // on the bare file name, ignoring case, can find it.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), running));
    const DetachedProcess other = DetachedProcess::Start(running, {QStringLiteral("60")}, elsewhere.path());
    ASSERT_NE(other.Id(), 0);
    StandInDecoder decoder(QStringLiteral("dream-BUSY"));
    PublicVars.DRM.PathToDream = decoder.Path();
    modIsProcessRunning::DecoderProcessId = 77;
    DecoderStart::RunDREAM(card);
    EXPECT_TRUE(rounds.empty());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(QFile::exists(IniPath()));
    EXPECT_EQ(modIsProcessRunning::DecoderProcessId, 77);
    EXPECT_EQ(PublicVars.DRM.DreamTaskId, 0);
    // The copy would otherwise go on sleeping for up to 60 seconds after the test.
    EXPECT_TRUE(other.Terminate());
}

TEST_F(DecoderStartTest, AProcessListThatCannotBeReadStopsTheStart) {
    StandInDecoder decoder;
    PublicVars.DRM.PathToDream = decoder.Path();
    // The lookup now gives -1. The decoder path is valid, so the unreadable process list alone
    // keeps the start from happening.
    modIsProcessRunning::ProcessRoot = programFolder.filePath(QStringLiteral("missing"));
    DecoderStart::RunDREAM(card);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].prompt,
              QStringLiteral("System Error checking for process DREAM.EXE - Please report Problem to Dorur"));
    EXPECT_EQ(dialogs.shown[0].title, App::Title());
    EXPECT_TRUE(rounds.empty());
    EXPECT_FALSE(QFile::exists(IniPath()));
    EXPECT_EQ(PublicVars.DRM.DreamTaskId, 0);
}

TEST_F(DecoderStartTest, DreamIniGetsItsTwoKeysAndKeepsTheRest) {
    // Mixed on purpose: comments, a key with blanks round its equals sign, an unrelated section,
    // and both kinds of line end. FlipSpectrum starts at 2, so writing either 0 or 1 is a visible
    // change.
    const QByteArray before =
        "; the decoder's own settings\r\n[Window Geometry]\r\nAnalDemVis=1\r\nmainwindow=10,10\r\n\r\n"
        "[Receiver]\r\n; flipped spectrum\r\nFlipSpectrum=2\r\nsamplerate = 48000\r\n[other]\nkey=value\n";
    PublicVars.DRM.PathToDream = programFolder.filePath(QStringLiteral("missing"));
    // HiSideLo decides the flip value the opposite way round: true writes 0 and false writes 1.
    for (const auto& [hiSide, flip] : {std::pair{true, "0"}, {false, "1"}}) {
        SCOPED_TRACE(hiSide);
        WriteIni(before);
        PublicVars.HiSideLo = hiSide;
        DecoderStart::RunDREAM(card);  // the file is written before the start, which fails here
        // The expected bytes are the old ones with just two values exchanged, so a changed line
        // end, key spelling or order fails the comparison.
        QByteArray expected = before;
        expected.replace("AnalDemVis=1", "AnalDemVis=0").replace("FlipSpectrum=2", QByteArray("FlipSpectrum=") + flip);
        EXPECT_EQ(IniBytes(), expected);
    }
    QFile::remove(IniPath());
    PublicVars.HiSideLo = false;
    DecoderStart::RunDREAM(card);
    // With no file to keep, both sections are created from nothing, with lower-case names and CRLF
    // line ends; the spelling in the case above came from the existing file.
    EXPECT_EQ(IniBytes(), QByteArray("[window geometry]\r\nanaldemvis=0\r\n[receiver]\r\nflipspectrum=1\r\n"));
}

// A settings file that is no text file is never replaced; the decoder still starts.
TEST_F(DecoderStartTest, AnUnreadableDreamIniIsKeptAndTheStartGoesOn) {
    // The NUL inside the key is what marks this as no text file. The length is given because the
    // literal would otherwise end at that NUL and look like ordinary text.
    const QByteArray binary("[receiver]\r\nflip\0spectrum=1\r\n", 28);
    WriteIni(binary);
    StandInDecoder decoder;
    PublicVars.DRM.PathToDream = decoder.Path();
    DecoderStart::RunDREAM(card);
    EXPECT_TRUE(decoder.WaitForStarts(1));
    EXPECT_EQ(IniBytes(), binary);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DecoderStartTest, ClosingSendsNothingWithoutARunningDecoder) {
    // With no process id stored there is nothing to close; the call must return quietly and leave
    // the id at 0.
    modIsProcessRunning::CloseProcessWindows();  // before any start
    EXPECT_FALSE(modIsProcessRunning::DecoderRunning());
    EXPECT_EQ(modIsProcessRunning::DecoderProcessId, 0);
}

}  // namespace
