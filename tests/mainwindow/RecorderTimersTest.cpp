// The main window's disk timers drive its recorder: samples waiting are written by the window's
// tmrRecorderWrite on the event loop.

#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "bandplan/modBandPlan.h"
#include "mainwindow/frmMain.h"
#include "recorder/clsWavFile.h"
#include "support/FakeUserDialogs.h"
#include "support/TemporarySettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RecorderTimers, TheWindowsWriteTimerWritesTheRecording) {
    TemporarySettings settings;
    FakeUserDialogs dialogs;  // the load reports the receiver that is not set up
    ResetPublicVarsForTest();
    modWheelMouse::ResetForTest();
    modBandPlan::CurrentMainBandIndex = 0;
    QTemporaryDir recordings;
    {
        frmMain window;
        window.Form_Load();
        PublicVars.SaveRecordingsPath = recordings.path();
        auto* wav = dynamic_cast<clsWavFile*>(window.WavFile());
        ASSERT_NE(wav, nullptr);
        ASSERT_EQ(wav->OpenRecording(), 0);
        std::vector<int16_t> block(2048, 100);
        for (int b = 0; b < 11; ++b) wav->AddSamples(block.data(), 2048);
        ASSERT_TRUE(window.tmrRecorderWrite.timer.isActive());
        const QDeadlineTimer deadline(10000);
        while (window.tmrRecorderWrite.Enabled() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QFile file(clsWavFile::RecordingTempPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.size(), 44 + 11 * 2048 * 2);
        wav->CloseRecording();
    }
    ResetPublicVarsForTest();
}

}  // namespace
