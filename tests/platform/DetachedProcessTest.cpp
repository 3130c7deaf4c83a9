// Programs started apart from ours, over a stand-in script: the argument list reaches them as it
// stands, they are not our children, and a handle ends only the process it was taken for.

#include "platform/DetachedProcess.h"
#include "support/StandInDecoder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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
