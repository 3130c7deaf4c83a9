// Apply: the dialog's pages put into the running receiver, in order, over the real shared objects,
// a main window that records what it is asked, and a scripted sound card. The oscillator driver
// and its handler write their calls into one log, so the order of the hardware's steps shows.

#include "ConfigFixture.h"
#include "app/HiLiteBorder.h"
#include "app/Shape.h"
#include "app/Tuning.h"
#include "dsp/Dorur.h"
#include "hwif/clsDDSNullIF.h"
#include "hwif/modEncoder.h"
#include "platform/SettingsStore.h"
#include "support/FakeClock.h"
#include "support/FakeMainWindow.h"
#include "support/FakeSerialLines.h"
#include "support/FakeUserDialogs.h"
#include "support/ScopedPump.h"
#include "tuning/DDSChip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using Log = std::vector<std::string>;

// An oscillator driver that logs the calls Apply makes of it.
class LoggingDriver final : public DDSChipCommon {
public:
    explicit LoggingDriver(Log& log)
        : DDSChipCommon({.name = QStringLiteral("LoggingDriver"), .clkIn = 100000000}), log_(log) {}
    void SaveSettings() override { log_.push_back("driver SaveSettings"); }
    int32_t Initialise() override {
        log_.push_back("driver Initialise");
        return DDSChipCommon::Initialise();
    }
    using DDSChipCommon::ClkIn;
    void ClkIn(double hz) override {
        log_.push_back("driver ClkIn " + std::to_string(int64_t(hz)));
        DDSChipCommon::ClkIn(hz);
    }
    using DDSChipCommon::FreqScaling;
    void FreqScaling(double value) override {
        log_.push_back("driver FreqScaling " + std::to_string(value));
        DDSChipCommon::FreqScaling(value);
    }
    std::optional<int32_t> SetFrequency(int32_t f) override {
        log_.push_back("driver SetFrequency");
        return DDSChipCommon::SetFrequency(f);
    }

private:
    Log& log_;
};

// An interface handler that logs the calls Apply makes of it.
class LoggingHandler final : public DDSInterfaceCommon {
public:
    explicit LoggingHandler(Log& log) : DDSInterfaceCommon(QStringLiteral("LoggingHandler"), 0), log_(log) {}
    void SaveSettings() override { log_.push_back("handler SaveSettings"); }
    int32_t ClosePort() override {
        log_.push_back("handler ClosePort");
        return 0;
    }
    int32_t OpenPort(bool* = nullptr) override {
        log_.push_back("handler OpenPort");
        return 1;
    }
    int32_t Initialise() override {
        log_.push_back("handler Initialise");
        return 0;
    }

private:
    Log& log_;
};

constexpr int32_t TestModel = 13;  // a software-oscillator model
constexpr int32_t HamlibModel = 18;

const QString DialogTitle = QStringLiteral("RovuvOZI - Configuration CLKIN - ERROR");

// The dialog loaded over a VFO whose driver and parallel handler log their calls; the log starts
// after the load.
class Apply : public ConfigFixture {
protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        previousWindow_ = SetMainWindow(&window);
        PublicVars.DDSNullIF = std::make_shared<clsDDSNullIF>();
        modSetupRX::DriverChoices = {{modSetupRX::SoftwareOscillatorCode, PublicVars.SoftDDS}};
        modSetupRX::HandlerChoices = {
            {0, {PublicVars.DDSSerialIF, QStringLiteral("DDSInterface.Serial")}},
            {1, {PublicVars.DDSParallelIF, QStringLiteral("DDSInterface.Parallel")}},
            {modSetupRX::NullInterfaceCode, {PublicVars.DDSNullIF, QStringLiteral("DDSInterface.Null")}},
        };
        driver = std::make_shared<LoggingDriver>(log);
        handler = std::make_shared<LoggingHandler>(log);
        vfo->Name(QStringLiteral("RXModel.Test"));
        vfo->OscType(driver);
        driver->Parent(vfo.get());
        driver->IFHandler(handler);
        vfo->DDSInterfaceType(1);
        vfo->IFFrequency(455000);
        driver->Initialise();
        dialog = std::make_unique<frmConfig>(owner.get());
        Load(*dialog);
        log.clear();
    }
    void TearDown() override {
        dialog.reset();
        SetMainWindow(previousWindow_);
        ConfigFixture::TearDown();
    }

    void Press() { dialog->cmdApply->click(); }

    FakeUserDialogs dialogs;
    FakeMainWindow window;
    Log log;
    std::shared_ptr<LoggingDriver> driver;
    std::shared_ptr<LoggingHandler> handler;
    std::unique_ptr<frmConfig> dialog;

private:
    MainWindowService* previousWindow_ = nullptr;
};

const Log SavesInForce = {"driver SaveSettings", "handler SaveSettings"};

TEST_F(Apply, NothingEditedSavesReinitialisesAndRetunesOnlyAndRepaintsTheWindow) {
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        log.clear();
        window.appearance.clear();
        Press();
        EXPECT_EQ(log, (Log{"driver SaveSettings", "handler SaveSettings", "driver Initialise", "driver ClkIn 100000000",
                            "driver SetFrequency", "driver FreqScaling 1.000000", "driver FreqScaling 1.000000",
                            "driver SetFrequency"}));
        EXPECT_EQ(window.appearance, (std::vector<std::string>{"ShowTitleBar on", "BackColor", "ReColour",
                                                               "DarkenControls", "UnFocusFrames", "optDisplaySize_Click 2"}));
        EXPECT_EQ(window.caption, QStringLiteral("RovuvOZI - Sat Schneider DEV1"));
    }
    EXPECT_EQ(GetSetting(QStringLiteral("RXModel.Test"), QStringLiteral("IFFrequency"), QString()), QStringLiteral("455000"));
    EXPECT_FALSE(sound->capture || sound->playback);
    EXPECT_EQ(sound->closes, 0);
    EXPECT_TRUE(window.checked.empty());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(driver->IFHandler(), handler);
}

TEST_F(Apply, TheVFOIsSavedWithTheValuesItHadBeforeApply) {
    dialog->txtIFFrequency->setText(QStringLiteral("10 700 000"));
    Press();
    EXPECT_EQ(vfo->IFFrequency(), 10700000);
    EXPECT_EQ(GetSetting(QStringLiteral("RXModel.Test"), QStringLiteral("IFFrequency"), QString()), QStringLiteral("455000"));
}

TEST_F(Apply, ANegativeIFOrAClockOfOneHertzStopsWithItsMessage) {
    struct Case {
        const char* ifText;
        const char* clockText;
        QString message;  // empty: none
        int32_t ifOffset;
        std::optional<int64_t> clock;  // the clock given to the driver; none: the oscillator untouched
    };
    const Case cases[] = {
        {"-1", "100 000 000", QStringLiteral("IF Frequency must be greater than 0.0 MHZ"), 455000, std::nullopt},
        {"0 000 000", "100 000 000", {}, 0, 100000000},
        {"", "100 000 000", {}, 0, 100000000},
        {"1 000", "1", QStringLiteral("CLKIN must be greater than 1.0000 MHZ"), 1000, std::nullopt},
        {"1 000", "2", {}, 1000, 2},
        {"1 000", "0 048 000", {}, 1000, 48000},
    };
    modSetupRX::LowSideLOOption = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ifText) + " / " + c.clockText);
        vfo->IFFrequency(455000);
        vfo->HiSideLo(true);
        vfo->OscMultiplier(1);
        PublicVars.AutoStartSDR = false;
        dialogs.shown.clear();
        dialog->txtIFFrequency->setText(QString::fromLatin1(c.ifText));
        dialog->txtDDSClkin->setText(QString::fromLatin1(c.clockText));
        dialog->chkLoLO->setChecked(true);
        dialog->cboVFOMult->setCurrentIndex(2);
        dialog->chkAutoStartSDR->setChecked(true);
        log.clear();

        Press();

        EXPECT_EQ(vfo->IFFrequency(), c.ifOffset);
        EXPECT_EQ(vfo->HiSideLo(), c.ifOffset == 455000);  // the side goes with the IF offset
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs.shown.empty());
            EXPECT_EQ(log.at(3), "driver ClkIn " + std::to_string(*c.clock));
            EXPECT_EQ(vfo->OscMultiplier(), 4);
            EXPECT_TRUE(PublicVars.AutoStartSDR);
            continue;
        }
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].prompt, c.message);
        EXPECT_EQ(dialogs.shown[0].title, DialogTitle);
        EXPECT_EQ(dialogs.shown[0].style, MsgBoxStyle::OKOnly);
        EXPECT_EQ(log, SavesInForce);  // no Initialise, no retuning
        EXPECT_EQ(vfo->OscMultiplier(), 1);
        EXPECT_FALSE(PublicVars.AutoStartSDR);
    }
}

// The tuning follows the side too: a signal 500 Hz above the tuned frequency stays there, with the
// receive oscillator on the other side of the IF centre, whether the front panel has the box or not.
TEST_F(Apply, TheShareStateAndTheFrontPanelBoxFollowTheVFOsSide) {
    PublicVars.IFCentre = ReceiveOffset::Quarter;
    PublicVars.HiSideLo = true;
    Tuning::Position(ReceiveOffset::Quarter + 500);
    ASSERT_EQ(PublicVars.NCOFrequency, ReceiveOffset::Quarter - 500);
    dialog->chkLoLO->setChecked(true);
    modSetupRX::LowSideLOOption = true;
    Press();
    EXPECT_FALSE(vfo->HiSideLo());
    EXPECT_FALSE(PublicVars.HiSideLo);
    EXPECT_EQ(window.checked.at(QStringLiteral("chkTuneLo")), true);
    EXPECT_EQ(PublicVars.RITSetting, ReceiveOffset::Quarter + 500);
    EXPECT_EQ(PublicVars.BFOOffset, 500);
    EXPECT_EQ(PublicVars.NCOFrequency, ReceiveOffset::Quarter + 500);

    // A model without the low side runs high side, as its front panel sets it at every start:
    // the box is cleared and greyed, and the front panel's box stays clear.
    window.checked.clear();
    modSetupRX::LowSideLOOption = false;
    Press();
    EXPECT_TRUE(vfo->HiSideLo());
    EXPECT_TRUE(PublicVars.HiSideLo);
    EXPECT_FALSE(dialog->chkLoLO->isChecked());
    EXPECT_FALSE(dialog->chkLoLO->isEnabled());
    EXPECT_TRUE(window.checked.empty());
}

TEST_F(Apply, AnotherModelGetsANewVFOSetUpAfterTheBFOOffsetIsBackAtZero) {
    const std::shared_ptr<VFOService> old = PublicVars.VFO;
    PublicVars.RITSetting = ReceiveOffset::Quarter + 700;
    // The first show is Apply's; the software oscillator tunes again as it is set up.
    std::optional<QString> sectionAtBFO;
    bool newVFOAtBFO = false;
    window.onShowTuning = [&] {
        if (sectionAtBFO) return;
        sectionAtBFO = modSetupRX::RXModelSection;
        newVFOAtBFO = PublicVars.VFO != old && Tuning::Offset() == 0;
    };
    dialog->cboSDRModel->setCurrentIndex(TestModel);
    dialog->NewSDRModelNo = TestModel;

    Press();

    EXPECT_NE(PublicVars.VFO, old);
    EXPECT_TRUE(newVFOAtBFO);
    EXPECT_EQ(sectionAtBFO, QString());  // before the set-up
    EXPECT_EQ(modSetupRX::RXModelSection, QStringLiteral("RXModel.Soft Rock 40-7.055MHz"));
    EXPECT_EQ(SharedVFO().Name(), modSetupRX::RXModelSection);
    EXPECT_EQ(SharedVFO().OscType(), PublicVars.SoftDDS);
    EXPECT_EQ(PublicVars.SDRModelNo, TestModel);
    EXPECT_EQ(dialog->InitialSDRModelNo, TestModel);
    EXPECT_EQ(dialog->NewSDRModelNo, TestModel);
    EXPECT_EQ(vfo->OscType(), nullptr);  // the old VFO let its driver go
    EXPECT_EQ(driver->Parent(), nullptr);
    EXPECT_EQ(window.caption, QStringLiteral("RovuvOZI - Soft Rock 40-7.055MHz"));
    // The window laid out again, which shows the new model's hardware panel.
    EXPECT_EQ(window.appearance.back(), "optDisplaySize_Click 2");
    // Saved before the change (twice), then let go.
    EXPECT_EQ(Log(log.begin(), log.begin() + 4),
              (Log{"driver SaveSettings", "handler SaveSettings", "handler SaveSettings", "driver SaveSettings"}));
}

// A model picked and cancelled leaves nothing for the next Apply: the receiver stays, with the
// page's fields of the model in use.
TEST_F(Apply, AModelPickedAndCancelledIsNotAppliedLater) {
    const std::shared_ptr<VFOService> old = PublicVars.VFO;
    const int32_t inUse = PublicVars.SDRModelNo;
    const QString ifText = dialog->txtIFFrequency->text();
    dialog->cboSDRModel->setCurrentIndex(TestModel);
    ASSERT_EQ(dialog->NewSDRModelNo, TestModel);
    dialog->cmdCancel->click();

    Press();

    EXPECT_EQ(PublicVars.VFO, old);
    EXPECT_EQ(PublicVars.SDRModelNo, inUse);
    EXPECT_EQ(dialog->cboSDRModel->currentIndex(), inUse);
    EXPECT_EQ(dialog->txtIFFrequency->text(), ifText);
}

TEST_F(Apply, AHamlibRigChangeIsSavedAndNamedInTheCaption) {
    PublicVars.SDRModelNo = HamlibModel;
    dialog->InitialSDRModelNo = dialog->NewSDRModelNo = HamlibModel;
    dialog->NewHamLibRigNo = 101;
    Press();
    EXPECT_EQ(PublicVars.Hamlib->RigNo(), 101);
    EXPECT_EQ(PublicVars.Hamlib->RigDesc(), QStringLiteral("Yaesu:FT-847"));
    EXPECT_EQ(window.caption, QStringLiteral("RovuvOZI - Hamlib (Yaesu:FT-847)"));
}

// A running card stops only once no block is inside the receive chain (a second press of Apply
// meanwhile is kept and applied after this one), then runs on the new devices; a stopped one is
// only prepared.
TEST_F(Apply, AnotherSoundDeviceIsSwitchedWhenNoBlockIsInTheChain) {
    card->SamplesPerEvent(256);
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running);
        card->CurrentCaptureDevice(3);
        dialog->InitialCaptureDevice = 3;
        dialog->cboCapDevices->setCurrentIndex(2);
        ASSERT_TRUE(card->PrepareDevices());
        if (running) {
            ASSERT_TRUE(card->StartSound());
        }
        const int startsBefore = sound->captureStarts;
        receiver->DSPBusy = true;
        std::vector<bool> capturingAtPump;
        ScopedPump pump([&] {
            capturingAtPump.push_back(sound->capturing);
            if (capturingAtPump.size() == 2) {
                dialog->cmdApply->click();
                receiver->DSPBusy = false;
            }
        });
        dialog->cboCapDevices->setCurrentIndex(1);
        log.clear();

        Press();

        ASSERT_TRUE(sound->capture);
        EXPECT_EQ(sound->capture->index, 2);
        EXPECT_EQ(sound->playback->index, 1);
        EXPECT_EQ(card->CurrentCaptureDevice(), 2);
        EXPECT_EQ(dialog->InitialCaptureDevice, 2);
        EXPECT_TRUE(card->Prepared);
        EXPECT_EQ(card->InAction(), running);
        EXPECT_EQ(std::count(log.begin(), log.end(), "driver SaveSettings"), running ? 2 : 1);
        if (running) {
            EXPECT_EQ(capturingAtPump, (std::vector<bool>{true, true}));
            EXPECT_EQ(sound->captureStarts, startsBefore + 1);
        } else {
            EXPECT_TRUE(capturingAtPump.empty());
            EXPECT_EQ(sound->captureStarts, startsBefore);
            receiver->DSPBusy = false;
        }
        card->ReleaseDevices();
    }
}

TEST_F(Apply, TheSerialInterfaceIsWiredEvenWhenItsPortDoesNotOpen) {
    FakeClock clock(0, 1);
    FakeSerialLines lines;
    lines.openErrors["/dev/ttyS0"] = 2;
    dialog->optIF[0]->setChecked(true);

    Press();

    EXPECT_EQ(driver->IFHandler(), PublicVars.DDSSerialIF);
    EXPECT_EQ(PublicVars.DDSSerialIF->Name(), QStringLiteral("DDSInterface.Serial"));
    EXPECT_EQ(vfo->DDSInterfaceType(), 0);
    EXPECT_EQ(dialog->InitialDDSInterfaceType, 0);
    // One message, the handler's, that names the device and does not hold Apply up.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].prompt.startsWith(QStringLiteral("Unable to open the receiver's serial interface on /dev/ttyS0: no such device.")));
    EXPECT_FALSE(dialogs.shown[0].waited);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("RovuvOZI"));
    // The parallel handler closed; the driver initialised on the serial one.
    EXPECT_EQ(Log(log.begin() + 8, log.end()), (Log{"handler ClosePort", "driver Initialise"}));
}

TEST_F(Apply, AnotherCOMPortClosesTheOldPortAndOpensTheNew) {
    FakeClock clock(0, 1);
    FakeSerialLines lines;
    PublicVars.DDSSerialIF->Initialise();
    PublicVars.DDSSerialIF->OpenPort();
    driver->IFHandler(PublicVars.DDSSerialIF);
    dialog->InitialDDSInterfaceType = 0;
    dialog->optIF[0]->setChecked(true);
    dialog->cboComPort->setCurrentIndex(2);
    dialog->txtBitPeriod->setText(QStringLiteral("0.000002"));

    Press();

    EXPECT_EQ(PublicVars.DDSSerialIF->PortNo(), 3);
    EXPECT_EQ(lines.opened, (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS2"}));
    ASSERT_EQ(lines.open.size(), 1u);
    EXPECT_EQ(lines.open.begin()->second, "/dev/ttyS2");
    EXPECT_DOUBLE_EQ(PublicVars.DDSSerialIF->WaitTime(), 2e-6);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(driver->IFHandler(), PublicVars.DDSSerialIF);  // not wired again
}

TEST_F(Apply, TheParallelPageReachesItsHandlerWhicheverInterfaceIsChosen) {
    struct Case {
        int option;
        const char* address;
        int32_t portAddress;
    };
    const Case cases[] = {{3, "&H278", 632}, {2, "278", 278}, {1, "address", 278}};
    FakeSerialLines lines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        dialog->optIF[size_t(c.option)]->setChecked(true);
        dialog->txtPortAddress->setText(QString::fromLatin1(c.address));
        dialog->txtParallelPortBitPeriod->setText(QStringLiteral("0.000003"));
        dialog->chkInvertingIF->setChecked(true);
        dialog->NewIOUPDBitNo = 5;
        dialog->NewSCLCKBitNo = 6;
        dialog->NewSDATABitNo = 7;
        dialog->txtBitPeriod->setText(QStringLiteral("0.5"));

        Press();

        const clsDDSParallelIF& parallel = *PublicVars.DDSParallelIF;
        EXPECT_EQ(parallel.PortAddress(), c.portAddress);  // a refused text keeps the address
        EXPECT_DOUBLE_EQ(parallel.WaitTime(), 3e-6);
        EXPECT_TRUE(parallel.Inverting());
        EXPECT_EQ(parallel.IOUPDBitNo(), 5);
        EXPECT_EQ(parallel.SCLCKBitNo(), 6);
        EXPECT_EQ(parallel.SDATABitNo(), 7);
        // The serial page reaches its handler too, for the day it is chosen; no port opens.
        EXPECT_DOUBLE_EQ(PublicVars.DDSSerialIF->WaitTime(), 0.5);
        EXPECT_TRUE(lines.opened.empty());
        EXPECT_EQ(vfo->DDSInterfaceType(), c.option);
        // "Null" and the reserved "USB" both take the null handler.
        const std::shared_ptr<DDSInterface> expected =
            c.option == 1 ? std::shared_ptr<DDSInterface>(PublicVars.DDSParallelIF) : PublicVars.DDSNullIF;
        EXPECT_EQ(driver->IFHandler(), expected);
    }
}

TEST_F(Apply, AListWithoutASelectionKeepsTheMultiplierAndTheDevice) {
    vfo->OscMultiplier(4);
    vfo->PLLMultiplier(2);
    dialog->cboVFOMult->setCurrentIndex(-1);
    dialog->cboPLLMultiplier->setCurrentIndex(-1);
    dialog->cboCapDevices->setCurrentIndex(-1);
    Press();
    EXPECT_EQ(vfo->OscMultiplier(), 4);
    EXPECT_EQ(vfo->PLLMultiplier(), 2);
    EXPECT_EQ(card->CurrentCaptureDevice(), 3);
    EXPECT_FALSE(sound->capture);
}

// The crystal goes to the software oscillator, whichever driver is in use, read with the group
// blanks the model pick writes; a receiver whose oscillator follows the tuning has no crystal.
TEST_F(Apply, TheCrystalBoxIsReadWithItsGroupBlanksUnlessTheOscillatorTunes) {
    struct Case {
        const char* text;
        bool vfoControl;
        int32_t baseFrequency;
    };
    const Case cases[] = {{"28 304 000", false, 28304000}, {"28,304,000", false, 28304000},
                          {"14 000 000", true, 28304000}, {"7055000", false, 7055000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        modSetupRX::VFOControl = c.vfoControl;
        dialog->txtXtalFrequency->setText(QString::fromLatin1(c.text));
        Press();
        EXPECT_EQ(PublicVars.SoftDDS->BaseFrequency(), c.baseFrequency);
    }
}

TEST_F(Apply, TheSmoothingCountGoesToTheDisplayAndItsLabelsDefault) {
    clsSpectrumAnalyser& display = SharedSpectrumAnalyser();
    const int32_t unchanged = display.DefaultSmoothCount;
    dialog->txtSpectrumDisplaySmoothingCount->setText(QStringLiteral("abc"));
    Press();
    EXPECT_EQ(display.DefaultSmoothCount, unchanged);
    EXPECT_EQ(modWheelMouse::ctlArray[lblSpectrumSmoothIndex].Default, float(unchanged));

    dialog->txtSpectrumDisplaySmoothingCount->setText(QStringLiteral("12"));
    Press();
    EXPECT_EQ(display.DefaultSmoothCount, 12);
    EXPECT_EQ(modWheelMouse::ctlArray[lblSpectrumSmoothIndex].Default, 12.0f);
}

TEST_F(Apply, TheDisplaysColoursTakeTheSwatchesAtFullBrightness) {
    clsSpectrumAnalyser& display = SharedSpectrumAnalyser();
    display.SetChannelBrightness(0, 40);
    display.SetChannelBrightness(1, 40);
    dialog->shpScopeY1Colour->FillColor(0x00AA00);
    dialog->shpScopeY2Colour->FillColor(0x0000AA);
    dialog->shpNormalScrollLabelColour->FillColor(0x000077);
    dialog->shpFocusScrollLabelColour->FillColor(0x0000FF);
    dialog->chkSpectrumDisplayHideToolTip->setChecked(true);
    Press();
    EXPECT_EQ(display.Y1Colour, 0x00AA00);
    EXPECT_EQ(display.Y2Colour, 0x0000AA);
    EXPECT_TRUE(display.HideFreqToolTip());
    for (const CtlArrayIndex index : {lblScopeChn1GainIndex, lblScopeXCentreIndex, lblY2BrightIndex, lblSpectrumSmoothIndex}) {
        EXPECT_EQ(modWheelMouse::ctlArray[index].NormalColour, 0x000077);
        EXPECT_EQ(modWheelMouse::ctlArray[index].FocusColour, 0x0000FF);
    }
    EXPECT_EQ(PublicVars.SDRColourSchemes.ScrollableLabelNormalColour, 0x000077);
}

TEST_F(Apply, TheOptionsGoToTheSharedState) {
    PublicVars.DRM.DreamWindowStyle = 2;
    for (QRadioButton* option : dialog->optDreamWindow) {
        option->setAutoExclusive(false);
        option->setChecked(false);
    }
    dialog->txtPathToDream->setText(QStringLiteral("/opt/dream/dream"));
    dialog->chkDreamCloseOnExit->setChecked(true);
    dialog->chkUseSPL->setChecked(true);
    dialog->chkEnableEncoder->setChecked(true);
    QObject window;
    modEncoder::TimerHWnd = &window;
    modEncoder::StartEncoderTimer();
    ASSERT_FALSE(modEncoder::TimerHandle->isActive());
    dialog->chkScollLabelHiliteBorder->setChecked(true);
    dialog->chkADCDelayBitCorrection->setChecked(true);
    dialog->txtSaveRecordingsPath->setText(QStringLiteral("/tmp/recordings"));
    dialog->NewRunPriority = 64;

    Press();

    EXPECT_EQ(PublicVars.DRM.DreamWindowStyle, 0);
    EXPECT_EQ(PublicVars.DRM.PathToDream, QStringLiteral("/opt/dream/dream"));
    EXPECT_TRUE(PublicVars.DRM.DreamCloseOnExit);
    EXPECT_FALSE(Dorur::UseSPL);  // no Intel library here
    EXPECT_TRUE(PublicVars.EnableShaftEncoder);
    EXPECT_TRUE(modEncoder::TimerHandle->isActive());  // the encoder's timer runs from now on
    modEncoder::ResetForTest();
    EXPECT_TRUE(MouseOverS::HiLiteBorder);
    EXPECT_TRUE(PublicVars.PhaseBitCorrection);
    EXPECT_EQ(PublicVars.SaveRecordingsPath, QStringLiteral("/tmp/recordings"));
    EXPECT_EQ(PublicVars.RunPriority, 64);
    MouseOverS::HiLiteBorder = false;
}

TEST_F(Apply, TitleBarOffRemovesTheTitleBarAtOnceAndOnBringsItBack) {
    dialog->FormCaptionOffOnPwrOn->setChecked(true);
    Press();
    EXPECT_TRUE(PublicVars.FormCaptionOffOnPwrOn);
    EXPECT_FALSE(window.titleBarShown);
    dialog->FormCaptionOffOnPwrOn->setChecked(false);
    Press();
    EXPECT_TRUE(window.titleBarShown);
}

// A press while an apply runs (it waits for the card) is kept and applied once that one has ended.
TEST_F(Apply, ApplyRunningAlreadyKeepsASecondPressForAfterItAndOKStillHides) {
    dialog->show();
    {
        const BusyGuard running(dialog->ApplyBusy, [] {});
        dialog->chkAutoStartSDR->setChecked(true);
        dialog->cmdOK->click();
        EXPECT_TRUE(log.empty());
        EXPECT_FALSE(PublicVars.AutoStartSDR);
        EXPECT_FALSE(dialog->isVisible());
    }
    EXPECT_TRUE(PublicVars.AutoStartSDR);
}

}  // namespace
