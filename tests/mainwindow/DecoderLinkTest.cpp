// The DRM decoder driven by the window and the shutdown watch, over a stand-in decoder script:
// picking DRM starts it in the program folder, leaving DRM or ending the program ends it when the
// options say so, and otherwise it outlives us.

#include "MainWindowFixture.h"
#include "SupervisorFixture.h"

#include "app/DemodModes.h"
#include "app/PublicVars.h"
#include "config/modIsProcessRunning.h"
#include "receiver/RozadAV8.h"
#include "support/DecoderScene.h"
#include "support/FakeClock.h"
#include "support/StandInDecoder.h"

#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <optional>

using DemodModes::AM;
using DemodModes::DRM;

namespace {

// The decoder was asked to end and has ended, or runs on untouched.
void ExpectAskedToEnd(const StandInDecoder& decoder, int pid, bool asked) {
    if (asked) {
        EXPECT_TRUE(decoder.WaitForMark());
        EXPECT_TRUE(decoder.WaitUntilEnded(pid));
    } else {
        EXPECT_TRUE(decoder.Running(pid));
        EXPECT_FALSE(decoder.Marked());
    }
}

class DecoderLinkTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        scene.emplace(programFolder.path());
        main->SoundCard().CurrentCaptureDevice(4);
        main->SoundCard().CurrentPlaybackDevice(2);
        main->optMode[AM]->setChecked(true);
    }
    void TearDown() override {
        scene.reset();
        MainWindowFixture::TearDown();
    }

    QTemporaryDir programFolder;
    std::optional<DecoderScene> scene;
    // The start's wait of six rounds passes on this clock, not in real time.
    FakeClock clock{0, Clock::TicksPerSecond / 10};
};

TEST_F(DecoderLinkTest, PickingDRMStartsTheDecoderOnceAndLeavingItEndsIt) {
    for (const bool closeOnModeChange : {true, false}) {
        SCOPED_TRACE(closeOnModeChange ? "close on mode change" : "left running");
        StandInDecoder decoder;
        PublicVars.DRM.PathToDream = decoder.Path();
        PublicVars.DRM.DreamCloseOnModeChange = closeOnModeChange;
        // A timer runs during the start's wait and sees the start under way.
        bool sawStart = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { sawStart = sawStart || PublicVars.DRM.DreamStarting; });
        timer.start(0);
        main->optMode[DRM]->setChecked(true);
        timer.stop();
        EXPECT_TRUE(sawStart);
        EXPECT_FALSE(PublicVars.DRM.DreamStarting);
        ASSERT_TRUE(decoder.WaitForStarts(1));
        const int pid = decoder.Starts().back();
        EXPECT_EQ(modIsProcessRunning::DecoderProcessId, pid);
        EXPECT_EQ(decoder.Arguments(), (QStringList{"-M", "0", "-I", "2", "-O", "0", "-f", "6095"}));
        EXPECT_EQ(decoder.WorkingDirectory(), programFolder.path());
        EXPECT_TRUE(QFile::exists(programFolder.filePath(QStringLiteral("Dream.ini"))));
        EXPECT_TRUE(dialogs.shown.empty());

        main->optMode[AM]->setChecked(true);
        ExpectAskedToEnd(decoder, pid, closeOnModeChange);
    }
}

// The shutdown watch closes the decoder when the main window has gone, as the option says.
class DecoderAtExitTest : public SupervisorFixture {};

TEST_F(DecoderAtExitTest, TheDecoderEndsWithUsOnlyWhenAsked) {
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    for (const bool closeOnExit : {true, false}) {
        SCOPED_TRACE(closeOnExit ? "close on exit" : "left running");
        modIsProcessRunning::ResetForTest();
        StandInDecoder decoder;
        ended = 0;
        // The starts' waits of six rounds pass on this clock, not in real time: the one here, and
        // the load's of the second case, which comes back in the mode the first one left.
        FakeClock clock{0, Clock::TicksPerSecond / 10};
        auto supervisor = MakeSupervisor();
        supervisor->CloseDecoderWindows = &modIsProcessRunning::CloseProcessWindows;
        supervisor->Form_Load();
        frmMain* main = supervisor->MainForm();
        ASSERT_NE(main, nullptr);
        PublicVars.DRM.RunDreamOnDRM = true;
        PublicVars.DRM.PathToDream = decoder.Path();
        PublicVars.DRM.DreamCloseOnExit = closeOnExit;
        main->optMode[AM]->setChecked(true);
        main->optMode[DRM]->setChecked(true);
        ASSERT_TRUE(decoder.WaitForStarts(1));
        const int pid = decoder.Starts().front();
        EXPECT_EQ(decoder.WorkingDirectory(), programFolder.path());

        main->close();
        ASSERT_TRUE(TickUntilEnded(*supervisor));
        ExpectAskedToEnd(decoder, pid, closeOnExit);
        supervisor.reset();
    }
    modIsProcessRunning::ResetForTest();
}

}  // namespace
