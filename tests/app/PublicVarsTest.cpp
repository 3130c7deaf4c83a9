/*
 * Checks the start values of the program-wide PublicVars and how the log window frmLog depends on
 * its TraceOn. AddLog is called without an object and reaches the frmLog that exists at the time,
 * so a test makes the window first. TraceOn is set before that, because the window's start decides
 * whether a log file is made.
 */
#include "app/PublicVars.h"
#include "app/frmLog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

TEST(PublicVars, FirstValuesOfAFreshProgram) {
    // Other tests in the same process may have changed the values, so they are reset before they
    // are compared.
    ResetPublicVarsForTest();
    EXPECT_FALSE(PublicVars.PowerOn);
    EXPECT_EQ(PublicVars.IFFilterMode, 2);
    EXPECT_EQ(PublicVars.AGCMode, 1);
    EXPECT_EQ(PublicVars.NotchCentre, 1000);
    EXPECT_EQ(PublicVars.NotchWidth, 200);
    EXPECT_EQ(PublicVars.NotchCentrePrevious, 1000);
    EXPECT_TRUE(PublicVars.AutoTrackPresets);
    EXPECT_EQ(PublicVars.DisplayMode, 2);
    EXPECT_EQ(PublicVars.RunPriority, 256);
    EXPECT_FALSE(PublicVars.DRM.DreamCloseOnExit);
    EXPECT_EQ(PublicVars.DRM.DreamTaskId, 0);
    EXPECT_TRUE(PublicVars.TuneStepTable.empty());
    EXPECT_EQ(PublicVars.VFO, nullptr);
    EXPECT_EQ(PublicVars.IFFilterTable.size(), 3u);
    EXPECT_EQ(PublicVars.IFFilterTable[0].size(), 9u);
}

TEST(frmLog, OutsideTraceModeNoFileIsMade) {
    QTemporaryDir folder;
    PublicVars.TraceOn = false;
    frmLog log(folder.path());
    frmLog::AddLog(QStringLiteral("frmTest.Step : Start"));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("RovuvOZI.log"))));
    EXPECT_EQ(log.lstLog->count(), 0);
    EXPECT_FALSE(log.isVisible());
}

TEST(frmLog, CloseHidesTheWindowAndLoggingGoesOn) {
    QTemporaryDir folder;
    PublicVars.TraceOn = true;
    {
        frmLog log(folder.path());
        log.show();
        frmLog::AddLog(QStringLiteral("frmTest.Step : Start"));
        log.cmdClose->click();
        EXPECT_FALSE(log.isVisible());
        // The window is hidden but not destroyed, so the line still reaches both list and file,
        // and the selection moves on to the newest row, 1.
        frmLog::AddLog(QStringLiteral("frmTest.Step :End"));
        EXPECT_EQ(log.lstLog->count(), 2);
        EXPECT_EQ(log.lstLog->currentRow(), 1);
        EXPECT_EQ(log.cmdClose->text(), QStringLiteral("&Close"));
    }
    // The log window is gone by now, so the file holds all it will get. Splitting at "\n" leaves
    // the "\r" on each line and an empty last piece.
    QFile file(folder.filePath(QStringLiteral("RovuvOZI.log")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4);  // header, two lines, and nothing after the last line end
    EXPECT_EQ(lines[1], "frmTest.Step : Start\r");
    EXPECT_EQ(lines[2], "frmTest.Step :End\r");
    EXPECT_EQ(lines[3], "");
    // TraceOn is shared by the whole process and would otherwise stay on for later tests.
    PublicVars.TraceOn = false;
}
