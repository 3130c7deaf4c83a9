// The main window's tmrPerfStats tick runs the post-block work, whose writes reach the window's
// own controls.

#include "SupervisorFixture.h"

#include "app/PublicVars.h"
#include "app/SetupRXState.h"
#include "mainwindow/PostBlock.h"
#include "mainwindow/frmMain.h"
#include "receiver/BlockLoop.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

class MainWindowPostBlock : public SupervisorFixture {
protected:
    void TearDown() override {
        frmMainDSP::ResetPostBlockForTest();
        modSetupRX::LowSideLOOption = false;
        SupervisorFixture::TearDown();
    }
};

TEST_F(MainWindowPostBlock, TimerTickWritesTheFrontPanel) {
    AddFile(QStringLiteral("Broadcast.bpl"));
    auto supervisor = MakeSupervisor();
    supervisor->Form_Load();
    frmMain* main = supervisor->MainForm();
    ASSERT_NE(main, nullptr);
    auto* peak = new QLabel(main);
    peak->setObjectName(QStringLiteral("lblStatsVal_0"));
    auto* tuneLo = new QCheckBox(main);
    tuneLo->setObjectName(QStringLiteral("chkTuneLo"));
    tuneLo->setChecked(true);
    auto* meter = new QWidget(main);
    meter->setObjectName(QStringLiteral("picSmeter_2"));

    frmMainDSP::InPeakRing.fill(0);
    PublicVars::PerfStatsOn = true;
    modSetupRX::LowSideLOOption = false;
    frmMainDSP::SMeterZeroRequest = true;
    auto* timer = main->findChild<QTimer*>(QStringLiteral("tmrPerfStats"));
    ASSERT_NE(timer, nullptr);
    timer->start(0);
    ASSERT_TRUE(QTest::qWaitFor([] { return !frmMainDSP::SMeterZeroRequest; }, 3000));

    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(peak->text(), QStringLiteral("0  0 dB"));
    EXPECT_EQ(peak->palette().color(peak->foregroundRole()), QColor(Qt::yellow));
    EXPECT_EQ(meter->toolTip(), QStringLiteral("Meter Backoff=0.00 dB"));
    EXPECT_FALSE(tuneLo->isChecked());
    EXPECT_TRUE(tuneLo->isHidden());

    main->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, 3000));
}

}  // namespace
