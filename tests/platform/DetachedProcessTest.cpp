// Programs started apart from ours, over a stand-in script: the argument list reaches them as it
// stands, they are not our children, and a handle ends only the process it was taken for.

#include "platform/DetachedProcess.h"
#include "support/StandInDecoder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int ParentOf(int pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    // "pid (name) state ppid ...": the name may hold blanks and brackets, so read after its end.
    return text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toInt();
}

}  // namespace

TEST(DetachedProcess, ArgumentsReachTheProgramAsTheyStandInItsFolder) {
    StandInDecoder program(QStringLiteral("my decoder"));  // a blank in the path
    QTemporaryDir workFolder;
    const QStringList arguments{QStringLiteral("-f"), QStringLiteral("a b"), QStringLiteral("$(touch x)"),
                                QStringLiteral("`touch y`; touch z"), QStringLiteral("*")};
    const DetachedProcess process = DetachedProcess::Start(program.Path(), arguments, workFolder.path());
    ASSERT_NE(process.Id(), 0);
    ASSERT_TRUE(program.WaitForStarts(1));
    EXPECT_EQ(program.Starts().front(), process.Id());
    EXPECT_EQ(program.Arguments(), arguments);
    EXPECT_EQ(program.WorkingDirectory(), workFolder.path());
    EXPECT_EQ(QDir(workFolder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_TRUE(process.Running());
    // Not our child: it lives on when we end.
    EXPECT_NE(ParentOf(process.Id()), getpid());
}

TEST(DetachedProcess, TerminateAsksTheRunningProcessOnceItRuns) {
    StandInDecoder program;
    const DetachedProcess process = DetachedProcess::Start(program.Path(), {}, QDir::tempPath());
    ASSERT_TRUE(program.WaitForStarts(1));
    EXPECT_TRUE(process.Terminate());
    EXPECT_TRUE(program.WaitForMark());
    ASSERT_TRUE(program.WaitUntilEnded(process.Id()));
    // The handle turns readable when the process has ended; nothing is sent after that.
    for (int i = 0; i < 500 && process.Running(); ++i) usleep(10'000);
    EXPECT_FALSE(process.Running());
    EXPECT_FALSE(process.Terminate());
}

TEST(DetachedProcess, AProgramThatCannotStartGivesNoProcess) {
    QTemporaryDir folder;
    QFile notExecutable(folder.filePath(QStringLiteral("dream")));
    ASSERT_TRUE(notExecutable.open(QIODevice::WriteOnly));
    notExecutable.write("#!/bin/sh\n");
    notExecutable.close();
    for (const QString& program : {folder.filePath(QStringLiteral("missing")), notExecutable.fileName(), folder.path()}) {
        SCOPED_TRACE(program.toStdString());
        const DetachedProcess process = DetachedProcess::Start(program, {}, folder.path());
        EXPECT_EQ(process.Id(), 0);
        EXPECT_FALSE(process.Running());
        EXPECT_FALSE(process.Terminate());
    }
    // Never started.
    EXPECT_FALSE(DetachedProcess().Terminate());
}

TEST(DetachedProcess, AMovedHandleEndsWithItsNewOwner) {
    StandInDecoder program;
    DetachedProcess first = DetachedProcess::Start(program.Path(), {}, QDir::tempPath());
    ASSERT_TRUE(program.WaitForStarts(1));
    const int32_t id = first.Id();
    DetachedProcess second = std::move(first);
    EXPECT_EQ(first.Id(), 0);
    EXPECT_FALSE(first.Terminate());
    EXPECT_EQ(second.Id(), id);
    EXPECT_TRUE(second.Terminate());
    EXPECT_TRUE(program.WaitForMark());
}

// A library's socket without close-on-exec, a pipe the launcher leaked: the program started
// holds neither, only its standard input, output and error (and what it opens itself).
TEST(DetachedProcess, TheProgramInheritsNoDescriptorOfOurs) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    // The kernel's own name of what a descriptor holds ("pipe:[4711]"), the same in every process.
    auto target = [](const QString& link) {
        char name[256];
        const ssize_t n = readlink(QFile::encodeName(link).constData(), name, sizeof name);
        return n > 0 ? QString::fromLatin1(name, int(n)) : QString();
    };
    QStringList ours;
    for (const int fd : {pipeEnds[0], pipeEnds[1], sockets[0], sockets[1]}) {
        ours << target(QStringLiteral("/proc/self/fd/%1").arg(fd));
    }

    StandInDecoder program;
    const DetachedProcess process = DetachedProcess::Start(program.Path(), {}, QDir::tempPath());
    ASSERT_TRUE(program.WaitForStarts(1));
    const QString folder = QStringLiteral("/proc/%1/fd").arg(process.Id());
    const QStringList held = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    ASSERT_FALSE(held.isEmpty());
    for (const QString& name : held) {
        const QString what = target(folder + u'/' + name);
        EXPECT_FALSE(ours.contains(what)) << name.toStdString() << " " << what.toStdString();
    }
    // Ours stay open for us.
    EXPECT_EQ(write(pipeEnds[1], "x", 1), 1);
    for (const int fd : {pipeEnds[0], pipeEnds[1], sockets[0], sockets[1]}) close(fd);
}

// A stand-in dropped before it has written down its start cannot be ended by its record; it ends
// by itself once its folder is gone. Left running, it would hold the test's output open and keep
// the test runner waiting long after the test has ended.
TEST(DetachedProcess, AStandInDroppedAtItsStartEndsByItself) {
    DetachedProcess process;
    {
        StandInDecoder program;
        process = DetachedProcess::Start(program.Path(), {}, QDir::tempPath());
        ASSERT_TRUE(program.WaitForStarts(1));
        // As if dropped a moment earlier, before the start was written.
        ASSERT_TRUE(QFile::remove(QFileInfo(program.Path()).dir().filePath(QStringLiteral("starts"))));
    }
    for (int i = 0; i < 500 && process.Running(); ++i) usleep(10'000);
    EXPECT_FALSE(process.Running());
}
