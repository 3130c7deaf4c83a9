// The receiver, oscillator and interface pages' handlers on a loaded dialog: picking a model from
// real settings files, the defaults buttons, the bit lists, the clock calibration on a real AD9951
// and the CY27EE16 crystal capacitance on a recording I2C handler.

#include "ConfigFixture.h"

#include "app/VB.h"
#include "config/ConfigRows.h"
#include "hwif/TraceCapture.h"
#include "support/FakeUserDialogs.h"
#include "tuning/RecordingHandler.h"
#include "tuning/clsAD9951.h"
#include "tuning/frmCalibrate.h"
#include "tuning/modSetupRX.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <cmath>
#include <utility>

namespace {

constexpr int Tolvan = 1;         // "Elektor DRM - Tolvan": IF 455000, AD9835 at 50 MHz, no crystal
constexpr int SatSchneider = 0;   // "Sat Schneider DEV1": IF 45 MHz, AD9951 at 360.096 MHz
constexpr int IQAD9851 = 3;       // "IQ,AD9851 DDS": the IF centre, VFO x4
constexpr int CrystalIQ = 4;      // "IQ,Crystal Controlled": a crystal, no oscillator control
constexpr int NTIDRB30 = 15;      // "NTI DRB 30": parallel, bits 1, 2, 3, not inverting
constexpr int Hamlib = 18;

class ReceiverHandlers : public ConfigFixture {
protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        PublicVars.IFCentre = 12000;
        RXDefinitions::ResetForTest();
        RXDefinitions::Initialise();
        dialog = std::make_unique<frmConfig>(owner.get());
        Load(*dialog);
    }
    void TearDown() override {
        dialog.reset();
        ConfigFixture::TearDown();
    }

    void Pick(int model) { dialog->cboSDRModel->setCurrentIndex(model); }
    // The interface options selected, by type code.
    std::vector<int> Interfaces() const {
        std::vector<int> selected;
        for (size_t i = 0; i < dialog->optIF.size(); ++i) {
            if (dialog->optIF[i]->isChecked()) selected.push_back(int(i));
        }
        return selected;
    }
    std::vector<QString> Bits() const {
        return {dialog->cboIOUPDBitNo->currentText(), dialog->cboSCLCKBitNo->currentText(),
                dialog->cboSDATABitNo->currentText()};
    }
    std::vector<int> PendingBits() const {
        return {dialog->NewIOUPDBitNo, dialog->NewSCLCKBitNo, dialog->NewSDATABitNo};
    }

    FakeUserDialogs dialogs;
    std::unique_ptr<frmConfig> dialog;
};

}  // namespace

// The model's own section first, then a "DDSChip." section for the clock and crystal, then the
// table row.
TEST_F(ReceiverHandlers, APickFillsThePagesFromTheModelsSettingsThenItsTableRow) {
    struct Case {
        const char* what;
        int model;
        QByteArray file;
        QString ifText, vfoMult, pllMult;
        int interfaceType;
        bool inverting;
        std::vector<QString> bits;
        QString clock, xtal;
    };
    const Case cases[] = {
        {"no section", Tolvan, "", "0 455 000", "1", "1", 0, true, {"2", "1", "0"}, "50 000 000", "0 000 001"},
        {"no section", SatSchneider, "", "45 000 000", "1", "1", 0, true, {"2", "1", "0"}, "360 096 000", "0 000 001"},
        {"an I/Q row", IQAD9851, "", "0 012 000", "4", "1", 1, false, {"2", "1", "0"}, "180 000 000", "0 000 001"},
        {"what the VFO, the handlers and a calibrated driver saved", NTIDRB30,
         "[RXModel.NTI DRB 30]\r\nIFFrequency=-10700000\r\nOscMultiplier=4\r\nPLLMultiplier=1\r\n"
         "DDSInterfaceType=3\r\nInverting=True\r\nIOUPDBitNo=7\r\nSCLCKBitNo=6\r\nSDATABitNo=6\r\n"
         "CLKIn=360091234.6\r\nBaseFrequency=455000\r\n",
         "10 700 000", "4", "1", 3, true, {"7", "6", "6"}, "360 091 235", "0 455 000"},
        {"a chip section given from outside", IQAD9851,
         "[DDSChip.AD9851]\r\nDDSClock=180001000\r\nBaseFrequency=7000000\r\n", "0 012 000", "4", "1", 1, false,
         {"2", "1", "0"}, "180 001 000", "7 000 000"},
        {"the model's keys, matched without regard to case, before the chip's", IQAD9851,
         "[DDSChip.AD9851]\r\nDDSClock=180001000\r\nBaseFrequency=7000000\r\n"
         "[rxmodel.iq,ad9851 dds]\r\nclkin=179999000\r\nbasefrequency=1\r\npllmultiplier=32768\r\n",
         "0 012 000", "4", "32768", 1, false, {"2", "1", "0"}, "179 999 000", "0 000 001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", model " + std::to_string(c.model));
        settings.WriteFile(c.file);
        Pick(Hamlib);  // another model first: picking the selected one again is no pick
        Pick(c.model);
        EXPECT_EQ(dialog->NewSDRModelNo, c.model);
        EXPECT_EQ(dialog->txtIFFrequency->text(), c.ifText);
        EXPECT_EQ(dialog->cboVFOMult->currentText(), c.vfoMult);
        EXPECT_EQ(dialog->cboPLLMultiplier->currentText(), c.pllMult);
        EXPECT_EQ(Interfaces(), std::vector<int>{c.interfaceType});
        EXPECT_EQ(dialog->chkInvertingIF->isChecked(), c.inverting);
        EXPECT_EQ(Bits(), c.bits);
        EXPECT_EQ(PendingBits(), (std::vector<int>{c.bits[0].toInt(), c.bits[1].toInt(), c.bits[2].toInt()}));
        EXPECT_EQ(dialog->txtDDSClkin->text(), c.clock);
        EXPECT_EQ(dialog->txtXtalFrequency->text(), c.xtal);
        EXPECT_FALSE(dialog->cboHamLibModel->isEnabled());
    }
}

// Apply gives the crystal only to the software oscillator of a model without oscillator control:
// the box is offered for such a model, by its stored "VFOControl" else its table row.
TEST_F(ReceiverHandlers, APickOffersTheCrystalOnlyToAModelWithoutOscillatorControl) {
    const struct {
        int model;
        QByteArray file;
        bool offered;
    } cases[] = {
        {CrystalIQ, "", true},
        {IQAD9851, "", false},
        {IQAD9851, "[RXModel.IQ,AD9851 DDS]\r\nVFOControl=False\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        settings.WriteFile(c.file);
        Pick(Hamlib);
        Pick(c.model);
        EXPECT_EQ(dialog->txtXtalFrequency->isEnabled(), c.offered);
    }
}

// The capacitance slider reaches only the CY27EE16: on another oscillator it is greyed, and its
// caption with it, so that no caption reads as a setting in force.
TEST_F(ReceiverHandlers, TheCapacitanceSliderAndItsCaptionAreOfferedOnlyWithTheCY27EE16) {
    const int32_t chip = modSetupRX::DDSChip;
    for (const auto& [code, offered] : {std::pair{modSetupRX::CY27EE16Code, true}, std::pair{9851, false}}) {
        SCOPED_TRACE(code);
        modSetupRX::DDSChip = code;
        dialog->OfferXtalCap();
        EXPECT_EQ(dialog->sldCY27EE16XtalCap->isEnabled(), offered);
        EXPECT_EQ(dialog->lblDevices[21]->isEnabled(), offered);
        EXPECT_EQ(dialog->lblDevices[21]->text(), QStringLiteral("CY27EE16 Xtal Capacitance"));
    }
    modSetupRX::DDSChip = chip;
}

// Only the rig list's enabling changes besides the refilled boxes; nothing reaches the receiver or
// the settings file.
TEST_F(ReceiverHandlers, APickLeavesTheRestOfThePagesTheRigAndTheReceiverAlone) {
    const int rigRow = dialog->cboHamLibModel->findData(101);
    dialog->cboHamLibModel->setCurrentIndex(rigRow);
    dialog->chkLoLO->setChecked(true);
    dialog->chkAutoDDSRefresh->setChecked(true);
    dialog->cboComPort->setCurrentIndex(4);
    dialog->txtBitPeriod->setText("0.1");
    dialog->txtParallelPortBitPeriod->setText("0.2");
    dialog->txtPortAddress->setText("&H278");
    dialog->sldCY27EE16XtalCap->setValue(17);

    Pick(Hamlib);
    EXPECT_TRUE(dialog->cboHamLibModel->isEnabled());
    Pick(Tolvan);
    EXPECT_FALSE(dialog->cboHamLibModel->isEnabled());

    EXPECT_EQ(dialog->cboHamLibModel->currentIndex(), rigRow);
    EXPECT_EQ(dialog->NewHamLibRigNo, 101);
    EXPECT_TRUE(dialog->chkLoLO->isChecked());
    EXPECT_TRUE(dialog->chkAutoDDSRefresh->isChecked());
    EXPECT_EQ(dialog->cboComPort->currentIndex(), 4);
    EXPECT_EQ(dialog->txtBitPeriod->text(), "0.1");
    EXPECT_EQ(dialog->txtParallelPortBitPeriod->text(), "0.2");
    EXPECT_EQ(dialog->txtPortAddress->text(), "&H278");
    EXPECT_EQ(dialog->sldCY27EE16XtalCap->value(), 17);
    EXPECT_EQ(PublicVars.SDRModelNo, 0);
    EXPECT_EQ(dialog->InitialSDRModelNo, 0);
    EXPECT_EQ(vfo->IFFrequency(), 0);
    FlushSettings();
    EXPECT_TRUE(settings.FileLines().isEmpty());
}

// A stored value no entry shows leaves its list or option as it was, and one trace line says so.
TEST_F(ReceiverHandlers, StoredValuesTheListsCannotShowKeepTheSelectionAndAreTraced) {
    Pick(NTIDRB30);
    ASSERT_EQ(Interfaces(), std::vector<int>{1});
    dialog->cboVFOMult->setCurrentIndex(3);
    dialog->cboPLLMultiplier->setCurrentIndex(5);
    TraceCapture trace;
    settings.WriteFile("[RXModel.Elektor DRM - Tolvan]\r\nOscMultiplier=0\r\nPLLMultiplier=65536\r\n"
                       "DDSInterfaceType=7\r\nIOUPDBitNo=8\r\nSCLCKBitNo=-1\r\nSDATABitNo=3\r\n"
                       "IFFrequency=10700000\r\n");
    Pick(Tolvan);
    EXPECT_EQ(dialog->cboVFOMult->currentText(), "8");
    EXPECT_EQ(dialog->cboPLLMultiplier->currentText(), "32");
    EXPECT_EQ(Interfaces(), std::vector<int>{1});
    EXPECT_EQ(Bits(), (std::vector<QString>{"1", "2", "3"}));
    EXPECT_EQ(PendingBits(), (std::vector<int>{1, 2, 3}));
    // The values that fit still arrive.
    EXPECT_EQ(dialog->txtIFFrequency->text(), "10 700 000");
    EXPECT_EQ(dialog->txtDDSClkin->text(), "50 000 000");
    const QString where = QStringLiteral("frmConfig.cboSDRModel_Click:Error 380 skipped: ");
    EXPECT_EQ(trace.Lines(), (QStringList{where + "cboVFOMult multiplier 0: Invalid property value",
                                          where + "cboPLLMultiplier multiplier 65536: Invalid property value",
                                          where + "optIF 7: Invalid property value",
                                          where + "cboIOUPDBitNo row 8: Invalid property value",
                                          where + "cboSCLCKBitNo row -1: Invalid property value"}));
}

TEST_F(ReceiverHandlers, TheBitListsSetThePendingNumbersWhoeverSelects) {
    dialog->cboIOUPDBitNo->setCurrentIndex(5);
    dialog->cboSCLCKBitNo->setCurrentIndex(5);  // two lines on one bit: nothing stops it
    dialog->cboSDATABitNo->setCurrentIndex(7);
    EXPECT_EQ(PendingBits(), (std::vector<int>{5, 5, 7}));
    dialog->cboSDATABitNo->setCurrentIndex(-1);
    EXPECT_EQ(dialog->NewSDATABitNo, 7);
}

TEST_F(ReceiverHandlers, TheDefaultsButtonsTakeTheBitsFromThePickedModelsTableRow) {
    settings.WriteFile("[RXModel.NTI DRB 30]\r\nIOUPDBitNo=7\r\nSCLCKBitNo=6\r\nSDATABitNo=5\r\nInverting=True\r\n");
    Pick(NTIDRB30);
    ASSERT_EQ(Bits(), (std::vector<QString>{"7", "6", "5"}));
    dialog->txtBitPeriod->setText("1");
    dialog->txtParallelPortBitPeriod->setText("1");
    dialog->txtPortAddress->setText("&H278");

    dialog->cmdBitPeriodDefault->click();
    EXPECT_EQ(dialog->txtBitPeriod->text(), "0.000005000");
    EXPECT_EQ(dialog->txtParallelPortBitPeriod->text(), "1");

    dialog->cmdParallelPortDefaults->click();
    EXPECT_EQ(dialog->txtPortAddress->text(), "&H378");
    EXPECT_EQ(dialog->txtParallelPortBitPeriod->text(), "0.000005000");
    EXPECT_EQ(Bits(), (std::vector<QString>{"1", "2", "3"}));
    EXPECT_EQ(PendingBits(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(dialog->chkInvertingIF->isChecked());
    EXPECT_EQ(dialog->txtBitPeriod->text(), "0.000005000");
}

// An interface option stays selected once clicked; the others clear.
TEST_F(ReceiverHandlers, AnInterfaceOptionClickedStaysTheOnlyOneSelected) {
    dialog->optIF[5]->click();
    dialog->optIF[5]->click();
    EXPECT_EQ(Interfaces(), std::vector<int>{5});
}

namespace {

// The AD9951 of "Sat Schneider DEV1" behind its 45 MHz IF, tuned to 10 MHz, as the VFO's driver.
class Calibration : public ReceiverHandlers {
protected:
    void SetUp() override {
        ReceiverHandlers::SetUp();
        driver->IFHandler(handler);
        driver->RxName(QStringLiteral("RXModel.Sat Schneider DEV1"));
        driver->Initialise();
        driver->Parent(vfo.get());
        vfo->OscType(driver);
        vfo->RxMaxFreq(30000000);
        vfo->IFFrequency(45000000);
        vfo->HiSideLo(true);
        vfo->TunedFrequency(100000000);
        dialog->txtDDSClkin->setText("360 096 000");
    }

    // Calibrates against an official frequency 100 Hz above the tuned one (none: the box as it
    // opens), then clicks `buttons`.
    void Calibrate(const std::vector<const char*>& buttons, const char* official = "10 000 100") {
        dialogs.modalStep = [this, buttons, official](QDialog& window) {
            auto& calibrate = dynamic_cast<frmCalibrate&>(window);
            if (official != nullptr) calibrate.txtOfficialFreq->setText(QLatin1String(official));
            newClock = calibrate.lblDDSClkinNew->text();
            for (const char* button : buttons) window.findChild<QPushButton*>(QLatin1String(button))->click();
        };
        dialog->cmdCalDDS->click();
    }

    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
    std::shared_ptr<clsAD9951> driver = std::make_shared<clsAD9951>();
    QString newClock;
};

}  // namespace

TEST_F(Calibration, CancelAlsoAfterTryingLeavesTheBoxAndTheClock) {
    const std::vector<std::vector<const char*>> ways = {{"cmdCancel"}, {"cmdTry", "cmdCancel"}};
    for (const std::vector<const char*>& buttons : ways) {
        Calibrate(buttons);
        EXPECT_EQ(dialogs.modalShown.back(), "frmCalibrate");
        EXPECT_NE(newClock, "360 096 000");
        EXPECT_EQ(dialog->txtDDSClkin->text(), "360 096 000");
        EXPECT_EQ(driver->ClkIn(), 360096000);
    }
}

TEST_F(Calibration, ApplyShowsTheNewClockWhichOutlastsTheDialogsCancel) {
    Calibrate({"cmdApply"});
    EXPECT_EQ(dialog->txtDDSClkin->text(), newClock);
    EXPECT_EQ(ConfigRows::FrequencyText(driver->ClkIn()), newClock);
    EXPECT_NE(driver->ClkIn(), 360096000);
    const double calibrated = driver->ClkIn();
    dialog->cmdCancel->click();
    EXPECT_EQ(driver->ClkIn(), calibrated);
}

// Apply retunes, so the next calibration's word belongs to the clock in use: a second Calibrate
// opens proposing that clock, and its Apply keeps the first calibration.
TEST_F(Calibration, ASecondCalibrationStartsFromTheClockInUse) {
    Calibrate({"cmdApply"});
    const double calibrated = driver->ClkIn();
    ASSERT_GT(std::abs(calibrated - 360096000), 600);
    EXPECT_NEAR(driver->CurrentTuningWord(), 550000000.0 * 4294967296.0 / (10 * calibrated), 1);
    Calibrate({"cmdApply"}, nullptr);
    EXPECT_NEAR(VB::Val(newClock), calibrated, 4);
    EXPECT_NEAR(driver->ClkIn(), calibrated, 4);
}

// The driver saves the calibrated clock in the model's section; a later pick shows it, not the
// table's clock, so that Apply hands it back to the driver.
TEST_F(Calibration, ACalibratedAndSavedClockSurvivesAPickAndApply) {
    Calibrate({"cmdApply"});
    const double calibrated = driver->ClkIn();
    driver->SaveSettings();
    Pick(Tolvan);
    EXPECT_EQ(dialog->txtDDSClkin->text(), "50 000 000");
    Pick(SatSchneider);
    EXPECT_EQ(dialog->txtDDSClkin->text(), newClock);
    ASSERT_EQ(dialog->NewSDRModelNo, dialog->InitialSDRModelNo);
    dialog->cmdApply->click();
    EXPECT_NEAR(driver->ClkIn(), calibrated, 0.5);  // the box holds whole hertz
}

// The slider writes the shared CY27EE16 driver's capacitance, whatever model is in use; the chip
// hears of it once the driver has been initialised.
TEST_F(ReceiverHandlers, TheCrystalCapacitanceReachesTheCY27EE16) {
    clsCY27EE16& chip = *PublicVars.CY27EE16;
    const auto i2c = std::make_shared<RecordingHandler>();
    chip.IFHandler(i2c);
    dialog->sldCY27EE16XtalCap->setValue(200);
    EXPECT_EQ(chip.XtalCap(), 200);
    EXPECT_TRUE(i2c->log.empty());

    ASSERT_EQ(chip.Initialise(), 0);
    i2c->log.clear();
    dialog->sldCY27EE16XtalCap->setValue(0x2C);
    EXPECT_EQ(chip.XtalCap(), 0x2C);
    EXPECT_EQ(i2c->log, (RecordingHandler::Log{LogLine("I2CSendSeq", {0xD2, 0x13, 0x2C}), "UpdateDevice"}));

    // The load sends what the slider shows once.
    i2c->log.clear();
    frmConfig reloaded(owner.get());
    Load(reloaded);
    EXPECT_EQ(i2c->log, (RecordingHandler::Log{LogLine("I2CSendSeq", {0xD2, 0x13, 0x2C}), "UpdateDevice"}));
}

// After a change of model the CY27EE16's serial lines drive the new model's oscillator: the
// slider's bytes reach only the chip the VFO uses; its next initialisation sends the value.
TEST_F(ReceiverHandlers, TheCrystalCapacitanceReachesTheCY27EE16OnlyWhileItDrivesTheVFO) {
    clsCY27EE16& chip = *PublicVars.CY27EE16;
    const auto lines = std::make_shared<RecordingHandler>();
    chip.IFHandler(lines);
    chip.Parent(vfo.get());
    vfo->OscType(PublicVars.CY27EE16);
    ASSERT_EQ(chip.Initialise(), 0);

    vfo->OscType(PublicVars.SoftDDS);  // another model now drives the lines
    lines->log.clear();
    dialog->sldCY27EE16XtalCap->setValue(0x2C);
    EXPECT_EQ(chip.XtalCap(), 0x2C);
    EXPECT_TRUE(lines->log.empty()) << lines->log.front();

    vfo->OscType(PublicVars.CY27EE16);
    ASSERT_EQ(chip.Initialise(), 0);
    EXPECT_EQ(lines->log.back(), "UpdateDevice");
    EXPECT_EQ(lines->log[lines->log.size() - 2], LogLine("I2CSendSeq", {0xD2, 0x13, 0x2C}));
}

// The slider ends at 255; a larger stored value stays stored and unsent until the slider moves.
TEST_F(ReceiverHandlers, AStoredCapacitanceTheSliderCannotShowIsKept) {
    clsCY27EE16& chip = *PublicVars.CY27EE16;
    const auto lines = std::make_shared<RecordingHandler>();
    chip.IFHandler(lines);
    ASSERT_EQ(chip.Initialise(), 0);
    chip.XtalCap(300);
    lines->log.clear();
    frmConfig reloaded(owner.get());
    Load(reloaded);
    EXPECT_EQ(reloaded.sldCY27EE16XtalCap->value(), 255);
    EXPECT_EQ(chip.XtalCap(), 300);
    EXPECT_TRUE(lines->log.empty()) << lines->log.front();

    reloaded.sldCY27EE16XtalCap->setValue(254);
    EXPECT_EQ(chip.XtalCap(), 254);
    reloaded.sldCY27EE16XtalCap->setValue(255);
    EXPECT_EQ(chip.XtalCap(), 255);
    EXPECT_EQ(lines->log.back(), "UpdateDevice");
}
