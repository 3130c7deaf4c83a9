#include "app/MainWindowService.h"
#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "app/SpectrumAnalyserService.h"
#include "app/frmLog.h"
#include "support/FakeMainWindow.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace {

// Records the filter rebuild, the display's marker and the message pumps in call order.
struct RebuildFixture : ::testing::Test {
    struct Window : FakeMainWindow {
        std::vector<std::string>* calls;
        void MakeFilters() override { calls->push_back("MakeFilters"); }
    };
    struct Display : SpectrumAnalyserService {
        std::vector<std::string>* calls;
        bool IQMode() const override { return false; }
        void IQMode(bool) override {}
        void LoadSamples_INT16(const int16_t*, const int16_t*) override {}
        void LoadSamples_S(const float*, const float*) override {}
        void UpdateShpScopeTune() override { calls->push_back("UpdateShpScopeTune"); }
        void LoadFilterCoeffs_T_S(const float*, int32_t) override {}
    };

    void SetUp() override {
        ResetPublicVarsForTest();
        window.calls = &calls;
        auto display = std::make_shared<Display>();
        display->calls = &calls;
        PublicVars.SpectrumAnalyser = display;
        previousWindow = SetMainWindow(&window);
        previousPump = SetPumpMessages([this] { calls.push_back("Pump"); });
    }
    void TearDown() override {
        SetPumpMessages(previousPump);
        SetMainWindow(previousWindow);
        ResetPublicVarsForTest();
    }

    std::vector<std::string> calls;
    Window window;
    MainWindowService* previousWindow = nullptr;
    std::function<void()> previousPump;
};

}  // namespace

TEST_F(RebuildFixture, FiltersChangedWithReceiverOffRebuildsAtOnceAndKeepsTheFlag) {
    PublicVars.PowerOn = false;
    PublicVars.FiltersChanged(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"MakeFilters", "Pump", "UpdateShpScopeTune", "Pump"}));
    EXPECT_TRUE(PublicVars.FiltersChanged());

    calls.clear();
    PublicVars.FiltersChanged(false);  // a write of False rebuilds too while off
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_FALSE(PublicVars.FiltersChanged());
}

TEST_F(RebuildFixture, FiltersChangedWithReceiverOnOnlyStores) {
    PublicVars.PowerOn = true;
    PublicVars.FiltersChanged(true);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(PublicVars.FiltersChanged());
    PublicVars.FiltersChanged(false);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(PublicVars.FiltersChanged());
}

TEST(PublicVars, FirstValuesOfAFreshProgram) {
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
        frmLog::AddLog(QStringLiteral("frmTest.Step :End"));
        EXPECT_EQ(log.lstLog->count(), 2);
        EXPECT_EQ(log.lstLog->currentRow(), 1);
        EXPECT_EQ(log.cmdClose->text(), QStringLiteral("&Close"));
    }
    QFile file(folder.filePath(QStringLiteral("RovuvOZI.log")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4);  // header, two lines, and nothing after the last line end
    EXPECT_EQ(lines[1], "frmTest.Step : Start\r");
    EXPECT_EQ(lines[2], "frmTest.Step :End\r");
    EXPECT_EQ(lines[3], "");
    PublicVars.TraceOn = false;
}
