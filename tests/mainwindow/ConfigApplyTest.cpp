// The configuration dialog's Apply on the running program: the real main window takes the new
// model's caption and hardware panel, and its "Low Side LO" box follows the VFO's side.

#include "SupervisorFixture.h"

#include "app/PublicVars.h"
#include "config/frmConfig.h"
#include "mainwindow/frmMain.h"
#include "tuning/clsVFO.h"
#include "tuning/modSetupRX.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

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

}  // namespace
