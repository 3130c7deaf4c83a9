/*
 * Checks the configuration dialog against the live objects it edits: the sound card, the VFO and
 * its interfaces, the decoder settings and the shared colours. A test first sets those objects,
 * then builds a dialog and loads it, since the load is what copies live values into the controls
 * and into the Initial and New fields. Edits stay in the dialog until Apply or OK carries them
 * into the shared state. Tests of opening and closing use Open() instead, which hands back the
 * same dialog the second time, so what was left in it can be checked.
 */
#include "support/PlainTextLabels.h"
#include "ConfigFixture.h"

#include "app/HiLiteBorder.h"
#include "app/Shape.h"
#include "app/modWheelMouse.h"
#include "config/ConfigGeometry.h"
#include "dsp/Dorur.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>

namespace {

class ConfigDialog : public ConfigFixture {};

QStringList Rows(const QComboBox& list) {
    QStringList rows;
    for (int i = 0; i < list.count(); ++i) rows.append(list.itemText(i));
    return rows;
}

}  // namespace

TEST_F(ConfigDialog, EveryLabelShowsPlainText) {
    frmConfig dialog(owner.get());
    Load(dialog);
    EXPECT_EQ(LabelsRenderingMarkup(dialog), "");
}

TEST_F(ConfigDialog, LoadsTheSoundCardTheCorrectionsAndThePriority) {
    PublicVars.RunPriority = 0;
    // In radians: 5.25 × π / 180 = 0.0916297857. The slider counts hundredths of a degree, so it
    // stands at 525; the amplitude slider counts ten-thousandths, so 0.25 gives 2500.
    PublicVars.SoundcardCorrection = 0.0916297857;  // 5.25 degrees
    PublicVars.SoundcardCorrectionAmpBalance = 0.25;
    auto* dialog = new frmConfig(owner.get());
    Load(*dialog);

    EXPECT_EQ(Rows(*dialog->cboCapDevices), (QStringList{"Default", "A", "B"}));
    // Device numbers count from 1 and list rows from 0: device 3 is row 2, "B", and device 1 is
    // row 0, "Default".
    EXPECT_EQ(dialog->cboCapDevices->currentIndex(), 2);
    EXPECT_EQ(dialog->cboPlayDevices->currentIndex(), 0);
    EXPECT_EQ(dialog->InitialCaptureDevice, 3);
    EXPECT_EQ(dialog->InitialPlaybackDevice, 1);
    EXPECT_EQ(dialog->lblSDRDreamArgs->text(), " -M 0 -I 1 -O 0 ");
    EXPECT_EQ(dialog->cboRunPriority->currentText(), "Realtime");
    EXPECT_EQ(dialog->NewRunPriority, 256);
    EXPECT_EQ(dialog->sldPhaseAngle->value(), 525);
    EXPECT_EQ(dialog->sldAmpBalance->value(), 2500);
    // The load ran both handlers.
    EXPECT_EQ(dialog->lblPhaseAngle->text(), "05.25 Degrees");
    EXPECT_EQ(dialog->lblAmplitudeGain->text(), "0.2500");
    EXPECT_TRUE(PublicVars.ConfigOpen);
    EXPECT_FALSE(dialog->FormLoading);
    EXPECT_EQ(dialog->windowTitle(), "RovuvOZI - Configuration");
    // No Intel library here: the box stays off and cannot be ticked.
    EXPECT_FALSE(dialog->chkUseSPL->isEnabled());
    EXPECT_FALSE(dialog->chkUseSPL->isChecked());
}

TEST_F(ConfigDialog, ThePriorityListSelectsTheStoredClass) {
    struct Case {
        int32_t stored;
        const char* row;
        int32_t chosen;
    };
    // 16384 matches no row and falls back to Realtime, as 0 does in the test before;
    // NewRunPriority then holds 256 while the stored value stays 16384 until Apply.
    for (const Case& c : {Case{128, "High", 128}, Case{32, "Normal", 32}, Case{64, "Idle", 64}, Case{256, "Realtime", 256},
                          Case{16384, "Realtime", 256}}) {
        PublicVars.RunPriority = c.stored;
        frmConfig dialog(owner.get());
        Load(dialog);
        EXPECT_EQ(dialog.cboRunPriority->currentText(), c.row) << c.stored;
        EXPECT_EQ(dialog.NewRunPriority, c.chosen) << c.stored;
        // Row 3 is Idle. In the case stored as 64 it is already selected, so no change is
        // signalled and NewRunPriority must have its 64 from the load.
        dialog.cboRunPriority->setCurrentIndex(3);
        EXPECT_EQ(dialog.NewRunPriority, 64);
        EXPECT_EQ(PublicVars.RunPriority, c.stored);  // only Apply stores it
    }
}

TEST_F(ConfigDialog, TheAutoRateBoxIsEnabledExactlyWhileTheEncoderIsTicked) {
    // Each pass covers the state after the load and, through the click, the opposite one, so
    // enabling and disabling are both seen.
    for (const bool encoder : {false, true}) {
        PublicVars.EnableShaftEncoder = encoder;
        PublicVars.ShaftAutoRate = true;
        frmConfig dialog(owner.get());
        Load(dialog);
        EXPECT_EQ(dialog.chkEnableEncoder->isChecked(), encoder);
        EXPECT_EQ(dialog.chkShaftAutoRate->isEnabled(), encoder);
        EXPECT_TRUE(dialog.chkShaftAutoRate->isChecked());
        dialog.chkEnableEncoder->click();
        EXPECT_EQ(dialog.chkShaftAutoRate->isEnabled(), !encoder);
        EXPECT_TRUE(dialog.chkShaftAutoRate->isChecked());  // its own tick stays
    }
}

TEST_F(ConfigDialog, TheGeneratedDecoderArgumentsFollowTheReceiverAndTheDevices) {
    struct Case {
        int32_t capture, playback;
        bool iq, flip;
        const char* text;
    };
    // The argument is the device number less 2, but not below 0: device 2 gives 0, 3 gives 1, 5
    // gives 3, and 1 gives 0 as well. IQ mode adds -c 4, or -c 3 when the flip is on too; without
    // IQ mode the text ends in a space.
    for (const Case& c : {Case{2, 3, false, false, " -M 0 -I 0 -O 1 "}, Case{3, 1, true, false, " -M 0 -I 1 -O 0 -c 4"},
                          Case{5, 5, true, true, " -M 0 -I 3 -O 3 -c 3"}}) {
        card->CurrentCaptureDevice(c.capture);
        card->CurrentPlaybackDevice(c.playback);
        modSetupRX::IQMode = c.iq;
        PublicVars.FlipIQ = c.flip;
        frmConfig dialog(owner.get());
        Load(dialog);
        EXPECT_EQ(dialog.lblSDRDreamArgs->text(), c.text);
        // A device beyond the card's list leaves that list without a selection.
        EXPECT_EQ(dialog.cboCapDevices->currentIndex(), c.capture <= 3 ? c.capture - 1 : -1);
    }
}

TEST_F(ConfigDialog, ADeviceListTheCardCannotGiveStaysEmptyAndTheLoadGoesOn) {
    // Only the capture names fail. The playback list, the arguments and the port list must come
    // out as usual, so the failure may cost that one list but not end the load.
    sound->failCaptureNames = true;
    sound->playbackNames = {"Default", "A"};
    frmConfig dialog(owner.get());
    Load(dialog);
    EXPECT_EQ(dialog.cboCapDevices->count(), 0);
    EXPECT_EQ(dialog.cboPlayDevices->count(), 2);
    EXPECT_EQ(dialog.cboPlayDevices->currentIndex(), 0);
    EXPECT_EQ(dialog.InitialCaptureDevice, 3);
    EXPECT_EQ(dialog.lblSDRDreamArgs->text(), " -M 0 -I 1 -O 0 ");
    EXPECT_EQ(dialog.cboComPort->count(), 16);
    EXPECT_FALSE(dialog.FormLoading);
}

TEST_F(ConfigDialog, WithoutASoundCardTheDeviceListsStayEmptyAndTheLoadGoesOn) {
    frmConfig dialog(owner.get());
    // Form_Load is called directly, without the sound card that Load() hands over. The argument
    // label keeps its design text, told apart from generated text by the missing leading space.
    dialog.Form_Load();
    EXPECT_EQ(dialog.cboCapDevices->count(), 0);
    EXPECT_EQ(dialog.cboPlayDevices->count(), 0);
    EXPECT_EQ(dialog.lblSDRDreamArgs->text(), "-M 0 -I 0 -O 0");  // as designed
    EXPECT_EQ(dialog.cboComPort->count(), 16);
    EXPECT_FALSE(dialog.FormLoading);
}

TEST_F(ConfigDialog, TheVFOAndInterfacePagesShowTheLiveObjects) {
    // The box shows 0 012 000: the minus sign is dropped and the digits are padded to seven and
    // grouped in threes. chkLoLO stays clear when HiSideLo is true.
    vfo->IFFrequency(-12000);
    vfo->HiSideLo(true);
    vfo->AutoUpdate(true);
    vfo->OscMultiplier(4);
    vfo->PLLMultiplier(1);
    vfo->DDSInterfaceType(6);
    PublicVars.SoftDDS->ClkIn(180000000);
    PublicVars.SoftDDS->BaseFrequency(455000);
    PublicVars.DDSSerialIF->PortNo(3);
    PublicVars.DDSSerialIF->WaitTime(0.000005);
    clsDDSParallelIF& parallel = *PublicVars.DDSParallelIF;
    // 888 is 378 in hexadecimal, 3 × 256 + 7 × 16 + 8, and the box shows it in the &H form.
    parallel.PortAddress(888);
    parallel.WaitTime(0.000001);
    parallel.Inverting(true);
    parallel.IOUPDBitNo(2);
    parallel.SCLCKBitNo(1);
    parallel.SDATABitNo(0);
    PublicVars.CY27EE16->XtalCap(200);
    frmConfig dialog(owner.get());
    Load(dialog);

    EXPECT_EQ(dialog.txtIFFrequency->text(), "0 012 000");
    EXPECT_FALSE(dialog.chkLoLO->isChecked());
    EXPECT_EQ(dialog.cboVFOMult->currentText(), "4");
    EXPECT_EQ(dialog.cboPLLMultiplier->currentText(), "1");
    EXPECT_EQ(dialog.cboPLLMultiplier->count(), 16);
    EXPECT_EQ(dialog.txtXtalFrequency->text(), "455000");
    EXPECT_EQ(dialog.txtDDSClkin->text(), "180 000 000");
    EXPECT_TRUE(dialog.chkAutoDDSRefresh->isChecked());
    EXPECT_TRUE(dialog.optIF[6]->isChecked());
    EXPECT_EQ(dialog.optIF[6]->text(), "FTDI FT232");
    EXPECT_EQ(dialog.InitialDDSInterfaceType, 6);
    EXPECT_FALSE(dialog.optIF[2]->isEnabled());
    EXPECT_EQ(dialog.sldCY27EE16XtalCap->value(), 200);
    EXPECT_EQ(PublicVars.CY27EE16->XtalCap(), 200);
    EXPECT_EQ(dialog.cboComPort->currentText(), "3");
    EXPECT_EQ(dialog.txtBitPeriod->text(), "0.000005000");
    EXPECT_EQ(dialog.txtPortAddress->text(), "&H378");
    EXPECT_EQ(dialog.txtParallelPortBitPeriod->text(), "0.000001000");
    EXPECT_TRUE(dialog.chkInvertingIF->isChecked());
    EXPECT_EQ(dialog.cboIOUPDBitNo->currentText(), "2");
    EXPECT_EQ(dialog.cboSCLCKBitNo->currentText(), "1");
    EXPECT_EQ(dialog.cboSDATABitNo->currentText(), "0");
    EXPECT_EQ(dialog.NewIOUPDBitNo, 2);
    EXPECT_EQ(dialog.NewSCLCKBitNo, 1);
    EXPECT_EQ(dialog.NewSDATABitNo, 0);
}

TEST_F(ConfigDialog, ValuesTheListsCannotShowLeaveThemWithoutASelection) {
    struct Case {
        int32_t osc, pll, interfaceType, port;
        const char* oscRow;
        const char* pllRow;
    };
    // The expected rows follow the base-2 logarithm, rounded. 3 gives 1.58, so 2 and the row "4";
    // 6 gives 2.58, so 3 and the row "8"; 12 gives 3.58, so 4, for which the list has no row.
    // 46340 and 46341 lie on either side of 32768 × √2, about 46340.95, where the rounding goes
    // from 15, the last PLL row, to 16. Zero and negative numbers have no logarithm and select
    // nothing.
    for (const Case& c : {Case{3, 46340, 9, 0, "4", "32768"}, Case{6, 46341, -1, 17, "8", ""},
                          Case{0, 2, 3, 16, "", "2"}, Case{-1, 1, 0, 1, "", "1"}, Case{12, 1, 1, 1, "", "1"}}) {
        vfo->OscMultiplier(c.osc);
        vfo->PLLMultiplier(c.pll);
        vfo->DDSInterfaceType(c.interfaceType);
        PublicVars.DDSSerialIF->PortNo(c.port);
        frmConfig dialog(owner.get());
        Load(dialog);
        EXPECT_EQ(dialog.cboVFOMult->currentText(), c.oscRow) << c.osc;
        EXPECT_EQ(dialog.cboPLLMultiplier->currentText(), c.pllRow) << c.pll;
        EXPECT_EQ(dialog.InitialDDSInterfaceType, c.interfaceType);
        // A type without an option leaves the design's "Null" selected.
        const int selected = c.interfaceType >= 0 && c.interfaceType <= 6 ? c.interfaceType : 3;
        EXPECT_TRUE(dialog.optIF[size_t(selected)]->isChecked()) << c.interfaceType;
        EXPECT_EQ(dialog.cboComPort->currentIndex(), c.port >= 1 && c.port <= 16 ? c.port - 1 : -1) << c.port;
    }
}

TEST_F(ConfigDialog, TheRigListIsSortedAndEnabledOnlyForTheHamlibModel) {
    // A second entry with the Hamlib model's number: the last matching row is the selected one.
    modRigList::Rigs.push_back({int32_t(modRigList::Rigs.size()), 101, QStringLiteral("Zeta:Twin"), {}, {}});
    PublicVars.Hamlib->RigNo(101);
    struct Case {
        const char* section;
        bool enabled;
    };
    // The odd capitals show that the section name is compared without regard to case.
    for (const Case& c : {Case{"RXModel.Hamlib", true}, Case{"rxmodel.HAMLIB", true}, Case{"RXModel.SoftRock", false}}) {
        modSetupRX::RXModelSection = QString::fromLatin1(c.section);
        frmConfig dialog(owner.get());
        Load(dialog);
        const QComboBox& rigs = *dialog.cboHamLibModel;
        EXPECT_EQ(rigs.isEnabled(), c.enabled) << c.section;
        ASSERT_EQ(rigs.count(), int(modRigList::Rigs.size()));
        for (int row = 1; row < rigs.count(); ++row) {
            EXPECT_LE(rigs.itemText(row - 1).compare(rigs.itemText(row), Qt::CaseInsensitive), 0) << row;
        }
        // Names are padded to 33 characters so the numbers line up: 9 + 24 for Zeta:Twin, 12 + 21
        // for Yaesu:FT-847.
        EXPECT_EQ(rigs.currentText(), QStringLiteral("Zeta:Twin") + QString(24, u' ') + QStringLiteral(" 101"));
        EXPECT_EQ(rigs.currentData().toInt(), 101);
        // findData returns the first match, and the sorting puts Yaesu before Zeta, so this is the
        // other row with number 101.
        const int yaesu = rigs.findData(101);
        EXPECT_EQ(rigs.itemText(yaesu), QStringLiteral("Yaesu:FT-847") + QString(21, u' ') + QStringLiteral(" 101"));
        EXPECT_EQ(dialog.InitialHamLibRigNo, 101);
        EXPECT_EQ(dialog.NewHamLibRigNo, 101);
    }
}

TEST_F(ConfigDialog, TheModelRigAndInterfaceHandlersWaitForTheEndOfTheLoad) {
    PublicVars.SDRModelNo = 2;
    PublicVars.Hamlib->RigNo(101);
    vfo->IFFrequency(12345);
    frmConfig dialog(owner.get());
    // Filling the lists and selecting rows emits the same signals as a user's pick, so the
    // handlers have to stay idle until the load is over. A model pick acted on too early would
    // show in the other fields, such as the IF of 12345.
    Load(dialog);
    EXPECT_EQ(dialog.cboSDRModel->count(), RXDefinitions::LastModelIndex + 1);
    EXPECT_EQ(dialog.cboSDRModel->currentIndex(), 2);
    EXPECT_EQ(dialog.cboSDRModel->currentText(), RXDefinitions::RXModels[2].ModelName);
    EXPECT_EQ(dialog.InitialSDRModelNo, 2);
    // The load's own selections picked nothing: the pages show the live objects.
    EXPECT_EQ(dialog.NewSDRModelNo, 2);
    EXPECT_EQ(dialog.NewHamLibRigNo, 101);
    EXPECT_EQ(dialog.txtIFFrequency->text(), "0 012 345");

    dialog.cboSDRModel->setCurrentIndex(5);
    dialog.cboHamLibModel->setCurrentIndex(0);
    dialog.optIF[1]->click();
    EXPECT_EQ(dialog.NewSDRModelNo, 5);
    EXPECT_EQ(dialog.NewHamLibRigNo, dialog.cboHamLibModel->itemData(0).toInt());
    EXPECT_TRUE(dialog.optIF[1]->isChecked());
}

TEST_F(ConfigDialog, TheDecoderDisplayAndColourPagesShowTheSharedState) {
    PublicVars.DRM.RunDreamOnDRM = true;
    PublicVars.DRM.DreamCloseOnExit = true;
    PublicVars.DRM.DreamWindowStyle = 2;
    PublicVars.DRM.PathToDream = QStringLiteral("/opt/dream/dream");
    PublicVars.DRM.DreamProgArgs = QStringLiteral("-p");
    clsSpectrumAnalyser& display = SharedSpectrumAnalyser();
    display.ScopeBackColour(0x102030);
    display.Y2BaseColour(0x00FF00);
    display.SpectrumSmoothMethod(1);
    display.HideFreqToolTip(true);
    modWheelMouse::ctlArray[lblSpectrumSmoothIndex].Default = 12;
    PublicVars.SDRColourSchemes.SDRTuningColour = 0x0000FF;
    PublicVars.SDRColourSchemes.ScrollableLabelFocusColour = 0x00FFFF;
    MouseOverS::HiLiteBorder = true;
    frmConfig dialog(owner.get());
    Load(dialog);
    // Put back as soon as the load has copied it into the check box, since the flag outlives the
    // test.
    MouseOverS::HiLiteBorder = false;

    EXPECT_TRUE(dialog.chkDreamRunOnDRM->isChecked());
    EXPECT_FALSE(dialog.chkMuteAFOnDRM->isChecked());
    EXPECT_TRUE(dialog.chkDreamCloseOnExit->isChecked());
    EXPECT_TRUE(dialog.optDreamWindow[2]->isChecked());
    EXPECT_EQ(dialog.txtPathToDream->text(), "/opt/dream/dream");
    EXPECT_EQ(dialog.txtDreamProgArgs->text(), "-p");
    EXPECT_EQ(dialog.txtSpectrumDisplaySmoothingCount->text(), "12");
    EXPECT_TRUE(dialog.optSpectrumSmoothMethod[1]->isChecked());
    EXPECT_EQ(display.SpectrumSmoothMethod(), 1);
    EXPECT_TRUE(dialog.chkSpectrumDisplayHideToolTip->isChecked());
    EXPECT_EQ(dialog.shpScopeBackColour->FillColor(), 0x102030);
    EXPECT_EQ(dialog.shpScopeY2Colour->FillColor(), 0x00FF00);
    EXPECT_EQ(dialog.shpSDRTuningColour->FillColor(), 0x0000FF);
    EXPECT_EQ(dialog.shpFocusScrollLabelColour->FillColor(), 0x00FFFF);
    EXPECT_TRUE(dialog.chkScollLabelHiliteBorder->isChecked());
    EXPECT_EQ(dialog.ColourSnapshot.ScopeBack, 0x102030);
    EXPECT_EQ(dialog.ColourSnapshot.Y2Base, 0x00FF00);
    EXPECT_EQ(dialog.ColourSnapshot.SDRTuning, 0x0000FF);
    EXPECT_EQ(dialog.ColourSnapshot.ScrollLabelFocus, 0x00FFFF);
    // The dialog was never shown, so isVisible() would be false for all its children;
    // isVisibleTo() asks whether the frame would appear once the dialog does.
    EXPECT_FALSE(dialog.Frame6->isVisibleTo(&dialog));

    // A window style without an option leaves "Default" as designed.
    PublicVars.DRM.DreamWindowStyle = 5;
    // A new dialog is needed, as the first one already has option 2 selected and style 5 selects
    // nothing.
    frmConfig other(owner.get());
    Load(other);
    EXPECT_TRUE(other.optDreamWindow[0]->isChecked());
}

TEST_F(ConfigDialog, OpensOnceAndShowsItselfAsItWasLeft) {
    frmConfig& dialog = Open();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(PublicVars.ConfigOpen);
    EXPECT_EQ(dialog.SoundCard, card.get());
    EXPECT_EQ(dialog.TabStrip1->count(), 10);
    EXPECT_EQ(dialog.TabStrip1->tabText(6), "DREAM");
    EXPECT_EQ(dialog.TabStrip1->tabToolTip(9), "About the RovuvOZI");
    EXPECT_TRUE(dialog.frConfigs[0]->isVisible());
    for (QFrame* page : dialog.frConfigs) EXPECT_EQ(page->geometry(), dialog.frConfigs[0]->geometry());

    dialog.cboSDRModel->setCurrentIndex(4);
    dialog.cboCapDevices->setCurrentIndex(1);
    dialog.TabStrip1->setCurrentIndex(6);
    EXPECT_TRUE(dialog.frConfigs[6]->isVisible());
    EXPECT_FALSE(dialog.frConfigs[0]->isVisible());
    dialog.cmdCancel->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(PublicVars.ConfigOpen);

    // Changed while the dialog is hidden, to show that the second opening does not read the card
    // again: InitialCaptureDevice stays 3, the list keeps row 1 and the names have been read once
    // for each list. The model choice does go back to the live one.
    card->CurrentCaptureDevice(1);
    frmConfig& again = Open();
    EXPECT_EQ(&again, &dialog);
    EXPECT_TRUE(again.isVisible());
    EXPECT_TRUE(PublicVars.ConfigOpen);  // open again: the Config button rests as at the first opening
    EXPECT_TRUE(again.frConfigs[6]->isVisible());
    // The model picked and cancelled is forgotten; the other pages are as they were left.
    EXPECT_EQ(again.cboSDRModel->currentIndex(), PublicVars.SDRModelNo);
    EXPECT_EQ(again.NewSDRModelNo, again.InitialSDRModelNo);
    EXPECT_EQ(again.cboCapDevices->currentIndex(), 1);
    EXPECT_EQ(again.InitialCaptureDevice, 3);
    EXPECT_EQ(sound->captureNameReads, 1);
    EXPECT_EQ(sound->playbackNameReads, 1);

    again.TabStrip1->setCurrentIndex(0);
    EXPECT_TRUE(again.frConfigs[0]->isVisible());
    EXPECT_FALSE(again.frConfigs[6]->isVisible());
}

TEST_F(ConfigDialog, OKAppliesThenHidesAndAClosingDesktopCancels) {
    frmConfig& dialog = Open();
    // One box is stored by Apply, which leaves the dialog open, and another by OK, which stores
    // and then hides it.
    dialog.chkAutoStartSDR->setChecked(true);
    dialog.cmdApply->click();
    EXPECT_TRUE(PublicVars.AutoStartSDR);
    EXPECT_TRUE(dialog.isVisible());
    dialog.chkKBDSupport->setChecked(true);
    dialog.cmdOK->click();
    EXPECT_TRUE(PublicVars.KBDSupport);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(PublicVars.ConfigOpen);

    Open();
    PublicVars.ConfigOpen = true;
    // QWidget::close() returns false when the close event is ignored. Here the dialog is hidden
    // all the same, but kept, so it can be opened again.
    EXPECT_TRUE(dialog.close() == false);  // the close is refused, and counts as Cancel
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(PublicVars.ConfigOpen);
}

TEST_F(ConfigDialog, TheWindowTakesItsDesignSizeAndGoesWithItsOwner) {
    frmConfig& dialog = Open();
    const double dpi = dialog.logicalDpiX();
    // The design measures include the window frame, so its thickness is added to the client size.
    // Sizes are converted with the dialog's own DPI, so the test does not depend on the screen's
    // scaling.
    const QSize frame = dialog.frameGeometry().size() - dialog.size();
    EXPECT_EQ(dialog.width() + frame.width(), ConfigGeometry::Pixels(8640, dpi));
    EXPECT_EQ(dialog.height() + frame.height(), ConfigGeometry::Pixels(4995, dpi));
    EXPECT_EQ(dialog.frConfigs[7]->geometry(),
              QRect(ConfigGeometry::Pixels(120, dpi), ConfigGeometry::Pixels(485, dpi), ConfigGeometry::Pixels(8280, dpi),
                    ConfigGeometry::Pixels(3375, dpi)));
    EXPECT_LT(dialog.cmdOK->x(), dialog.cmdApply->x());
    EXPECT_LT(dialog.cmdApply->x(), dialog.cmdCancel->x());
    EXPECT_GT(dialog.cmdApply->y(), dialog.frConfigs[0]->geometry().bottom());
    EXPECT_LE(dialog.cmdApply->geometry().bottom(), dialog.height());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_TRUE(dialog.lblAbout->text().contains(QStringLiteral("Help and Support at ") + ROVUVOZI_SUPPORT));

    // Deletes the dialog along with its parent, after which the dialog reference dangles; only
    // PublicVars may be read from here on.
    owner.reset();
    EXPECT_FALSE(PublicVars.ConfigOpen);
}
