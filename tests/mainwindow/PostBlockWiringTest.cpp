// The main window's tmrPerfStats tick runs the post-block work, whose writes reach the window's
// own controls.

#include "SupervisorFixture.h"

#include "app/ControlNames.h"
#include "app/PublicVars.h"
#include "app/SetupRXState.h"
#include "app/frmLog.h"
#include "mainwindow/PostBlock.h"
#include "mainwindow/frmMain.h"
#include "platform/VBError.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace {

class MainWindowPostBlock : public SupervisorFixture {
protected:
    void TearDown() override {
        modSetupRX::LowSideLOOption = false;
        SupervisorFixture::TearDown();
    }
};

TEST_F(MainWindowPostBlock, TimerTickWritesTheFrontPanel) {
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    auto supervisor = MakeSupervisor();
    supervisor->Form_Load();
    frmMain* main = supervisor->MainForm();
    ASSERT_NE(main, nullptr);
    QLabel* peak = main->lblStatsVal[0];
    QCheckBox* tuneLo = main->chkTuneLo;
    tuneLo->setChecked(true);
    QWidget* meter = main->picSmeter[2];

    PublicVars.PerfStatsOn = true;
    modSetupRX::LowSideLOOption = false;
    main->cmdCalibrateSMeter_Click();
    auto* timer = main->findChild<QTimer*>(QStringLiteral("tmrPerfStats"));
    ASSERT_NE(timer, nullptr);
    timer->start(0);
    ASSERT_TRUE(QTest::qWaitFor([peak] { return !peak->text().isEmpty(); }, 3000));

    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(peak->text(), QStringLiteral("0  0 dB"));
    EXPECT_EQ(peak->palette().color(peak->foregroundRole()), QColor(Qt::yellow));
    // The zero was taken and the reading that followed replaced its tool tip.
    EXPECT_EQ(meter->toolTip(), QStringLiteral("0S"));
    EXPECT_FALSE(tuneLo->isChecked());
    EXPECT_TRUE(tuneLo->isHidden());

    main->close();
    EXPECT_TRUE(TickUntilEnded(*supervisor));
}

// The skeleton has every control the post-block work names, so that a misspelt name cannot hide.
// A name it lacks is traced once, and raises in development mode.
TEST_F(MainWindowPostBlock, AnUnknownControlNameIsTracedOnceAndRaisesInDevelopmentMode) {
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    auto supervisor = MakeSupervisor({"trace"});
    supervisor->Form_Load();
    frmMain* main = supervisor->MainForm();
    ASSERT_NE(main, nullptr);
    const QListWidget* log = supervisor->LogWindow()->lstLog;
    const auto traced = [log] {
        return log->findItems(QStringLiteral("frmMain:Controls:no control lblStatVal_0"), Qt::MatchEndsWith).size();
    };

    PublicVars.RunningInIDE = false;
    main->ControlCaption(QStringLiteral("lblStatVal_0"), QStringLiteral("1"));
    main->ControlVisible(QStringLiteral("lblStatVal_0"), false);
    EXPECT_EQ(traced(), 1);
    main->ControlCaption(ControlNames::lblStatsVal(ControlNames::StatsInPeak), QStringLiteral("1"));
    EXPECT_EQ(main->lblStatsVal[0]->text(), QStringLiteral("1"));

    PublicVars.RunningInIDE = true;
    EXPECT_THROW(main->ControlChecked(QStringLiteral("lblStatVal_0"), true), ControlNotFoundError);
    EXPECT_NO_THROW(main->ControlChecked(ControlNames::chkTuneLo, true));
    EXPECT_EQ(traced(), 1);
    PublicVars.RunningInIDE = false;

    main->close();
    EXPECT_TRUE(TickUntilEnded(*supervisor));
}

}  // namespace
