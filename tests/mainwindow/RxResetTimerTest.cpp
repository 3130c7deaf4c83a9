// The main window's receiver-reset countdown, as the VFO restarts it on a tuning change.

#include "SupervisorFixture.h"

#include "mainwindow/frmMain.h"
#include "tuning/clsVFO.h"

#include <gtest/gtest.h>

#include <QTest>

using MainWindowRxReset = SupervisorFixture;

TEST_F(MainWindowRxReset, TheCountdownRunsOutAndTheNextTuningChangeResetsFirst) {
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    auto supervisor = MakeSupervisor();
    supervisor->Form_Load();
    frmMain* main = supervisor->MainForm();
    ASSERT_NE(main, nullptr);
    clsVFO& vfo = SharedVFO();
    vfo.RXResetTimer(&main->tmrRxReset);
    vfo.RxResetTimeOut(1);
    vfo.TunedFrequency(70000000);
    EXPECT_TRUE(main->tmrRxReset.Enabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return vfo.DoRxReset(); }, 10000));
    EXPECT_FALSE(main->tmrRxReset.Enabled());

    vfo.RxResetTimeOut(0);
    vfo.TunedFrequency(70001000);  // resets (no driver yet: skipped) and re-arms, at 0 never ticking
    EXPECT_FALSE(vfo.DoRxReset());
    EXPECT_TRUE(main->tmrRxReset.Enabled());
    EXPECT_FALSE(main->tmrRxReset.timer.isActive());

    main->close();
    EXPECT_TRUE(TickUntilEnded(*supervisor));
}
