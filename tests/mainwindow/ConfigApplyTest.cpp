// The configuration dialog's Apply on the running program: the real main window takes the new
// model's caption and hardware panel, and its "Low Side LO" box follows the VFO's side. While the
// dialog is the active window, the wheel still tunes the main window under the pointer.

#include "SupervisorFixture.h"

#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "config/frmConfig.h"
#include "mainwindow/frmMain.h"
#include "tuning/clsVFO.h"
#include "tuning/modSetupRX.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

namespace {

constexpr int32_t ElektorTolvan = 1;  // offers the low side
constexpr int32_t Elektor200705 = 19;

class ConfigApplyOnMainWindow : public SupervisorFixture {
protected:
    // The program loaded with the stored model, and its configuration dialog opened.
    frmConfig& Start(int32_t model) {
        AddBandPlan(QStringLiteral("Broadcast.bpl"));
        settings.WriteFile(QStringLiteral("[frmMain]\r\nSDRModelNo=%1\r\n").arg(model).toLatin1());
        supervisor = MakeSupervisor();
        supervisor->Form_Load();
        main = supervisor->MainForm();
        EXPECT_NE(main, nullptr);
        main->cmdConfig->click();
        auto* dialog = main->findChild<frmConfig*>();
        EXPECT_NE(dialog, nullptr);
        dialogs.shown.clear();
        return *dialog;
    }
    void TearDown() override {
        if (main != nullptr) {
            main->close();
            EXPECT_TRUE(TickUntilEnded(*supervisor));
        }
        supervisor.reset();
        SupervisorFixture::TearDown();
    }

    std::unique_ptr<frmSupervisor> supervisor;
    frmMain* main = nullptr;
};

TEST_F(ConfigApplyOnMainWindow, AnotherModelNamesItselfAndShowsItsHardwarePanel) {
    frmConfig& dialog = Start(ElektorTolvan);
    const std::shared_ptr<VFOService> old = PublicVars.VFO;
    EXPECT_TRUE(main->picElektor200705->isHidden());
    dialog.cboSDRModel->setCurrentIndex(Elektor200705);
    dialog.NewSDRModelNo = Elektor200705;

    dialog.cmdOK->click();

    EXPECT_NE(PublicVars.VFO, old);
    EXPECT_EQ(SharedVFO().Name(), QStringLiteral("RXModel.Elektor 2007-05 IQ SDR"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("RovuvOZI - Elektor 2007-05 IQ SDR"));
    EXPECT_FALSE(main->picElektor200705->isHidden());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ConfigApplyOnMainWindow, TheLowSideLOBoxFollowsTheVFOsSide) {
    frmConfig& dialog = Start(ElektorTolvan);
    ASSERT_TRUE(modSetupRX::LowSideLOOption);
    ASSERT_FALSE(main->chkTuneLo->isChecked());
    dialog.chkLoLO->setChecked(true);
    dialog.cmdApply->click();
    EXPECT_TRUE(main->chkTuneLo->isChecked());
    EXPECT_FALSE(SharedVFO().HiSideLo());
    EXPECT_FALSE(PublicVars.HiSideLo);

    dialog.chkLoLO->setChecked(false);
    dialog.cmdApply->click();
    EXPECT_FALSE(main->chkTuneLo->isChecked());
    EXPECT_TRUE(SharedVFO().HiSideLo());
    EXPECT_TRUE(PublicVars.HiSideLo);
}

TEST_F(ConfigApplyOnMainWindow, TheWheelOverTheFrequencyDisplayTunesWhileTheDialogIsActive) {
    frmConfig& dialog = Start(ElektorTolvan);
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_FALSE(main->isActiveWindow());
    QTest::mouseMove(main->picFreqDisp, QPoint(2, 2));
    ASSERT_EQ(PublicVars.FocusArea, lbl7SegIndex);
    clsVFO& vfo = SharedVFO();
    const auto step = int32_t(vfo.TuneStep());
    vfo.TunedFrequency(vfo.TunedFrequency() / step * step);  // on a step: the first one does not snap
    const int32_t before = vfo.TunedFrequency();
    QWidget& digit = *main->lbl7Seg[4];
    for (int notch = 0; notch < 5; ++notch) {
        const QPointF at(2, 2);
        QWheelEvent wheel(at, digit.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&digit, &wheel);
    }
    EXPECT_EQ(vfo.TunedFrequency(), before + 5 * step);
}

}  // namespace
