#include "app/BusyGuard.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "app/frmLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <functional>
#include <utility>
#include <vector>

TEST(BusyGuard, SecondEntryIsRefusedAndEveryExitClears) {
    bool busy = false;
    {
        BusyGuard outer(busy);
        ASSERT_TRUE(outer);
        BusyGuard inner(busy);
        EXPECT_FALSE(inner);
        EXPECT_TRUE(busy);
    }
    EXPECT_FALSE(busy);
    try {
        BusyGuard guard(busy);
        throw OverflowError();
    } catch (const VBError&) {
    }
    EXPECT_FALSE(busy);
}

// Calls made while the flag is held are made after it: of calls that set a value the latest
// alone, of calls that add to it each, in the order made, also one made while a kept one runs.
TEST(BusyGuard, ACallMadeWhileBusyIsMadeAfterTheHolder) {
    const struct {
        const char* name;
        std::function<Keep(int)> keepOf;
        std::vector<int> expected;
    } cases[] = {
        {"values", [](int) { return Keep::Latest; }, {1, 3}},
        {"steps", [](int) { return Keep::Each; }, {1, 2, 3, 4}},
        // A value kept, then a step: the value, made in its turn, leaves the step behind it.
        {"a value, then steps", [](int n) { return n == 2 ? Keep::Latest : Keep::Each; }, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BusyFlag flag;
        std::vector<int> made;
        std::function<void(int)> call = [&](int n) {
            const BusyGuard busy(flag, [&call, n] { call(n); }, c.keepOf(n));
            if (!busy) return;
            made.push_back(n);
            // What each call's wait lets in.
            if (n == 1) {
                call(2);
                call(3);
            }
            if (n == 2) call(4);
        };
        call(1);
        EXPECT_EQ(made, c.expected);
        EXPECT_FALSE(flag.Busy);
        EXPECT_TRUE(flag.Kept.empty());
    }
}

TEST(ErrorPolicy, SkipsAndTracesOutsideDevelopmentModeOnly) {
    QTemporaryDir folder;
    PublicVars.TraceOn = true;
    PublicVars.RunningInIDE = false;
    {
        frmLog log(folder.path());
        int after = 0;
        EXPECT_FALSE(ErrorPolicy::RunStep("modTest.Step", [] { throw SubscriptError(); }));
        EXPECT_TRUE(ErrorPolicy::RunStep("modTest.Step", [&] { ++after; }));
        EXPECT_EQ(after, 1);
        ASSERT_EQ(log.lstLog->count(), 1);
        EXPECT_TRUE(log.lstLog->item(0)->text().startsWith("modTest.Step:Error 9"));

        QFile file(frmLog::LogFileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        EXPECT_TRUE(lines[0].startsWith("RovuvOZI Log File Started at Date="));
        EXPECT_TRUE(lines[0].endsWith("\r"));
        EXPECT_TRUE(lines[1].startsWith("modTest.Step:Error 9"));

        PublicVars.RunningInIDE = true;
        EXPECT_THROW(ErrorPolicy::RunStep("modTest.Step", [] { throw MissingMemberError(); }),
                     MissingMemberError);
    }
    PublicVars.RunningInIDE = false;
    PublicVars.TraceOn = false;
}

// The log file replaced by a folder after it was made: no one can write it, not even root.
TEST(ErrorPolicy, ALogFileThatCannotBeWrittenLosesOnlyItsFileLines) {
    QTemporaryDir folder;
    PublicVars.TraceOn = true;
    {
        frmLog log(folder.path());
        const QString file = frmLog::LogFileName();
        frmLog::AddLog("modTest:before");
        ASSERT_TRUE(QFile::rename(file, file + ".kept"));
        ASSERT_TRUE(QDir(folder.path()).mkdir("RovuvOZI.log"));

        // The line reaches the list, the error the caller, and the busy flag is free again.
        for (const char* line : {"modTest:first", "modTest:second"}) {
            EXPECT_THROW(frmLog::AddLog(line), FileAccessError);
            EXPECT_EQ(log.lstLog->item(log.lstLog->count() - 1)->text(), line);
        }
        EXPECT_NO_THROW(ErrorPolicy::TraceLine("modTest:third"));

        // A skipped error stays skipped when its trace fails, in both modes.
        for (const bool development : {false, true}) {
            PublicVars.RunningInIDE = development;
            bool skipped = false;
            EXPECT_NO_THROW(skipped = !ErrorPolicy::RunStep("modTest.Step", [] { throw SubscriptError(); },
                                                           ErrorPolicy::Skip::Always));
            EXPECT_TRUE(skipped);
        }
        PublicVars.RunningInIDE = false;
        EXPECT_FALSE(ErrorPolicy::RunStep("modTest.Step", [] { throw SubscriptError(); }));
        EXPECT_EQ(log.lstLog->count(), 7);

        ASSERT_TRUE(QDir(folder.path()).rmdir("RovuvOZI.log"));
        ASSERT_TRUE(QFile::rename(file + ".kept", file));
        frmLog::AddLog("modTest:after");
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = written.readAll().split('\n');
        ASSERT_EQ(lines.size(), 4);  // header, two lines and the end of the last
        EXPECT_EQ(lines[1], "modTest:before\r");
        EXPECT_EQ(lines[2], "modTest:after\r");
    }
    PublicVars.TraceOn = false;
}

// A link planted at the log's name: the start replaces the link, and a link planted during the
// run is refused; the file it points at is never written.
TEST(ErrorPolicy, ALinkAtTheLogFileIsReplacedNotFollowed) {
    QTemporaryDir folder;
    const QString path = folder.filePath("RovuvOZI.log");
    const QString victim = folder.filePath("victim");
    const QByteArray kept("someone else's file\n");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kept);
    }
    ASSERT_TRUE(QFile::link(victim, path));
    PublicVars.TraceOn = true;
    {
        frmLog log(folder.path());
        frmLog::AddLog("modTest:line");
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = written.readAll().split('\n');
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines[0].startsWith("RovuvOZI Log File Started at Date="));
        EXPECT_EQ(lines[1], "modTest:line\r");

        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::link(victim, path));
        EXPECT_THROW(frmLog::AddLog("modTest:refused"), FileAccessError);
    }
    PublicVars.TraceOn = false;
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kept);
}

TEST(ErrorPolicy, WithoutTraceTheLogFileIsLeftAlone) {
    QTemporaryDir folder;
    const QString path = folder.filePath("RovuvOZI.log");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier run\r\n");
    }
    PublicVars.TraceOn = false;
    frmLog log(folder.path());
    frmLog::AddLog("modTest:nothing");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("earlier run\r\n"));
    EXPECT_EQ(log.lstLog->count(), 0);
}

TEST(PumpMessages, CanBeReplaced) {
    int pumped = 0;
    auto previous = SetPumpMessages([&] { ++pumped; });
    PumpMessages();
    PumpMessages();
    EXPECT_EQ(pumped, 2);
    SetPumpMessages(previous);
}
