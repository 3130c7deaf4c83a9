// The frequency keypad, the window's keyboard map and the two models' hardware panels on a window
// loaded by the real start-up: model 0 wired to the null handler, with the real FT232R, parallel
// and NTI handler objects of start-up behind the panels.

#include "MainWindowLoadFixture.h"

#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "hwif/clsDDSParallelIF.h"
#include "hwif/clsFT232IF.h"
#include "hwif/clsFTDIDRB30.h"
#include "tuning/RecordingDriver.h"
#include "tuning/clsVFO.h"
#include "tuning/modSetupRX.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <vector>
#include <QMouseEvent>

namespace {

constexpr int32_t F = 70550000;  // 7.055 MHz
constexpr int32_t LowerLimit = 10000;  // 1 kHz

// Model 0 (oscillator control, real IF) wired to the null handler, from 1 kHz to 120 MHz.
const QByteArray Model =
    "[frmMain]\r\nSDRModelNo=0\r\n[RXModel.Sat Schneider DEV1]\r\nDDSInterfaceType=3\r\nLOOffset=0\r\n"
    "RXMinFreq=1000\r\nRXMaxFreq=120000000\r\nTuneStep=1000\r\n";

// A driver that keeps its calibration flag and counts the settings it sends.
class CalibratingDriver final : public DDSChipCommon {
public:
    CalibratingDriver() : DDSChipCommon(Variant()) {}
    bool CalibMode() const override { return calibMode; }
    void CalibMode(bool value) override { calibMode = value; }
    bool calibMode = false;
    int refreshes = 0;

private:
    static DDSChipVariant Variant() {
        DDSChipVariant variant = RecordingDriver::AD9850Like();
        variant.tunesUninitialised = true;
        return variant;
    }
    void InitialiseDevice() override {}
    std::optional<int32_t> SendFrequency(int32_t f) override {
        ++refreshes;
        if (whileSending) whileSending();
        return f;
    }

public:
    // What runs while the setting goes out (a pumping wait on the adapter).
    std::function<void()> whileSending;
};

class FrontPanelKeys : public MainWindowLoad {
protected:
    void SetUp() override {
        MainWindowLoad::SetUp();
        Load(Model);
        main->tmrTune.stop();
        vfo = &SharedVFO();
        vfo->TunedFrequency(F);
    }

    void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    void Type(const char* keys) {
        for (const char* c = keys; *c != 0; ++c) main->picKeyboard_KeyPress(int16_t(*c));
    }

    clsVFO* vfo = nullptr;
};

}  // namespace

TEST_F(FrontPanelKeys, TheKeypadTunesInItsUnitAndStaysOpenWithAnEmptyEntry) {
    struct Case {
        const char* entry;
        QPushButton* frmMain::*unit;
        int32_t tuned;
        const char* told;  // the notice of an entry beyond the receiver's range, shown without waiting
    };
    const Case cases[] = {
        {"7.055", &frmMain::cmdFkeysMHz, F, nullptr},
        {"7055", &frmMain::cmdFKeysKHz, F, nullptr},
        {"12.5", &frmMain::cmdFKeysEnter, LowerLimit,
         "0.000013 MHz lies outside the receiver's range, 0.001000 MHz to 120.000000 MHz: tuned to 0.001000 MHz."},
        {"200", &frmMain::cmdFkeysMHz, 1200000000,
         "200.000000 MHz lies outside the receiver's range, 0.001000 MHz to 120.000000 MHz: tuned to 120.000000 MHz."},
        {"", &frmMain::cmdFKeysEnter, LowerLimit,
         "0.000000 MHz lies outside the receiver's range, 0.001000 MHz to 120.000000 MHz: tuned to 0.001000 MHz."},
        {"7.0.5", &frmMain::cmdFkeysMHz, 70000000, nullptr},  // the reading stops at the second point
        {"99999", &frmMain::cmdFkeysMHz, F, nullptr},  // beyond a 32-bit dHz frequency: unchanged
    };
    main->cmdEnterFreq->click();
    ASSERT_TRUE(main->picKeyboard->isVisible());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        vfo->TunedFrequency(F);
        dialogs.shown.clear();
        Type(c.entry);
        EXPECT_EQ(main->txtKeyFDisplay->text(), QString::fromLatin1(c.entry));
        (main->*c.unit)->click();
        EXPECT_EQ(vfo->TunedFrequency(), c.tuned);
        EXPECT_EQ(main->KeypadEntry(), QString());
        EXPECT_EQ(main->txtKeyFDisplay->text(), QString());
        EXPECT_TRUE(main->picKeyboard->isVisible());
        ASSERT_EQ(dialogs.shown.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(dialogs.shown[0].prompt.toStdString(), c.told);
            EXPECT_FALSE(dialogs.shown[0].waited);
        }
    }
}

// A crystal receiver hears the span about its crystal: its notice quotes that range, which is
// where an entry beyond it ends.
TEST_F(FrontPanelKeys, TheKeypadsNoticeQuotesTheRangeACrystalReceiverTunes) {
    Close();
    NewProcess();
    Load("[frmMain]\r\nSDRModelNo=13\r\n");
    main->cmdEnterFreq->click();
    struct Case {
        const char* entry;
        int32_t tuned;
        const char* told;
    };
    const Case cases[] = {
        {"7.195", 70790000, "7.195000 MHz lies outside the receiver's range, 7.031000 MHz to 7.079000 MHz: tuned to 7.079000 MHz."},
        {"1", 70310000, "1.000000 MHz lies outside the receiver's range, 7.031000 MHz to 7.079000 MHz: tuned to 7.031000 MHz."},
        {"7.04", 70400000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        dialogs.shown.clear();
        Type(c.entry);
        main->cmdFkeysMHz->click();
        EXPECT_EQ(SharedVFO().TunedFrequency(), c.tuned);
        ASSERT_EQ(dialogs.shown.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(dialogs.shown[0].prompt.toStdString(), c.told);
        }
    }
}

TEST_F(FrontPanelKeys, KeypadKeysEditTheEntryAndTypedKeysActAsThem) {
    main->cmdEnterFreq->click();
    main->cmdFKeysBksp->click();  // nothing to drop
    EXPECT_EQ(main->KeypadEntry(), QString());
    main->cmdFKeys[1]->click();
    main->cmdFKeys[4]->click();
    main->cmdFKeysDP->click();
    main->cmdFKeys[2]->click();
    EXPECT_EQ(main->txtKeyFDisplay->text(), QStringLiteral("14.2"));
    main->cmdFKeysBksp->click();
    EXPECT_EQ(main->txtKeyFDisplay->text(), QStringLiteral("14."));
    main->cmdFkeysClear->click();
    EXPECT_EQ(main->txtKeyFDisplay->text(), QString());

    // Typed on the panel: digits, a point, Backspace, and "K" (either case) enters in KHz.
    for (int key : {Qt::Key_7, Qt::Key_0, Qt::Key_5, Qt::Key_9, Qt::Key_Backspace, Qt::Key_5, Qt::Key_Period,
                    Qt::Key_5}) {
        Press(main->picKeyboard, key);
    }
    EXPECT_EQ(main->KeypadEntry(), QStringLiteral("7055.5"));
    QTest::keyClicks(main->picKeyboard, QStringLiteral("K"));
    EXPECT_EQ(vfo->TunedFrequency(), 70555000);
    Type("xq");  // other characters do nothing
    EXPECT_EQ(main->KeypadEntry(), QString());

    Press(main->picKeyboard, Qt::Key_Escape);
    EXPECT_FALSE(main->picKeyboard->isVisible());
    Type("12");  // kept while closed, cleared by the next opening
    main->cmdEnterFreq->click();
    EXPECT_TRUE(main->picKeyboard->isVisible());
    EXPECT_EQ(main->KeypadEntry(), QString());
    main->cmdEnterFreq->click();
    EXPECT_FALSE(main->picKeyboard->isVisible());
}

TEST_F(FrontPanelKeys, TheKeypadIsDraggedByItsCaptionAndClosedByItsMark) {
    main->cmdEnterFreq->click();
    const QPoint start = main->picKeyboard->pos();
    QTest::mousePress(main->lblFKeysCaption, Qt::LeftButton, {}, QPoint(10, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 25), main->lblFKeysCaption->mapToGlobal(QPointF(40, 25)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main->lblFKeysCaption, &move);
    EXPECT_EQ(main->picKeyboard->pos(), start + QPoint(30, 20));
    QTest::mouseRelease(main->lblFKeysCaption, Qt::LeftButton, {}, QPoint(40, 25));
    QApplication::sendEvent(main->lblFKeysCaption, &move);  // no longer dragging
    EXPECT_EQ(main->picKeyboard->pos(), start + QPoint(30, 20));

    QTest::mouseClick(main->lblFKeysDismiss, Qt::LeftButton);
    EXPECT_FALSE(main->picKeyboard->isVisible());
}

// The record of the AGC attack label, made a plain fixture record.
TEST_F(FrontPanelKeys, TheMapStepsTheFocusedRecordWithinItsLimits) {
    WheelControl& r = modWheelMouse::ctlArray[lblAGCAttackIndex];
    r.Disabled = false;  // as with the AGC on
    r.Min = 5;
    r.Max = 100;
    r.FineStep = 1;
    r.Step = 10;
    r.CoarseStep = 50;
    r.Value = 20;
    r.Format = QStringLiteral("0");
    r.ShowValue = true;
    int handled = 0;
    r.Handler = [&] { ++handled; };
    main->HighlightLabel(lblAGCAttackIndex);
    ASSERT_EQ(PublicVars.FocusArea, lblAGCAttackIndex);
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        float value;
    };
    const Case cases[] = {
        {Qt::Key_Up, Qt::NoModifier, 30},
        {Qt::Key_Up, Qt::ShiftModifier, 80},
        {Qt::Key_Down, Qt::ControlModifier, 79},
        {Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier, 100},  // Shift wins, clamped to Max
        {Qt::Key_Z, Qt::ShiftModifier, 50},
        {Qt::Key_Z, Qt::ShiftModifier, 5},  // clamped to Min
        {Qt::Key_Up, Qt::ControlModifier, 6},
        {Qt::Key_Up, Qt::AltModifier, 16},  // Alt with a key of the map acts as the key alone
    };
    for (const Case& c : cases) {
        Press(main->Picture1, c.key, c.modifiers);
        EXPECT_EQ(r.Value, c.value) << c.key;
        EXPECT_EQ(main->lblAGCAttack->text(), QString::number(c.value)) << c.key;
    }
    EXPECT_EQ(handled, int(std::size(cases)));

    // Without ShowValue the caption stays; the value and the handler still move.
    r.ShowValue = false;
    Press(main->Picture1, Qt::Key_Up);
    EXPECT_EQ(r.Value, 26);
    EXPECT_EQ(main->lblAGCAttack->text(), QStringLiteral("16"));
    EXPECT_EQ(handled, int(std::size(cases)) + 1);

    // Other keys do nothing.
    Press(main->Picture1, Qt::Key_Q);
    EXPECT_EQ(r.Value, 26);
    EXPECT_EQ(handled, int(std::size(cases)) + 1);
}

TEST_F(FrontPanelKeys, SpaceRestoresThePresetsEdgeAndAPresetOutsideTheTableLeavesTheDefault) {
    SharedState& v = PublicVars;
    const VariableFilter& preset = v.AFFilterTable[size_t(v.FilterMode)];
    main->HighlightLabel(lblFilterHiIndex);
    WheelControl& r = modWheelMouse::ctlArray[lblFilterHiIndex];
    modWheelMouse::StepValue(lblFilterHiIndex, -1, Qt::NoModifier);  // a wheel change
    ASSERT_NE(r.Value, float(preset.DefHi));
    Press(main->Picture1, Qt::Key_Space);
    EXPECT_EQ(r.Value, float(preset.DefHi));
    EXPECT_EQ(main->lblFilterHi->text(), modWheelMouse::ctlArray[lblFilterHiIndex].Label->text());

    const int32_t mode = v.FilterMode;
    v.FilterMode = int32_t(v.AFFilterTable.size());
    r.Default = 1234;
    Press(main->Picture1, Qt::Key_Space);
    EXPECT_EQ(r.Value, 1234);
    v.FilterMode = mode;
}

TEST_F(FrontPanelKeys, LeftAndRightWalkRecordsOneToTwentyAndTheFrequencyDisplayStopsTheMap) {
    main->HighlightLabel(lblBFOIndex);  // record 20
    Press(main->Picture1, Qt::Key_Right);
    EXPECT_EQ(PublicVars.FocusArea, lbl7SegIndex);
    Press(main->Picture1, Qt::Key_Right);  // the map is off now
    EXPECT_EQ(PublicVars.FocusArea, lbl7SegIndex);

    main->UnhighlightLabel();
    main->HighlightLabel(2);
    Press(main->Picture1, Qt::Key_Left);
    EXPECT_EQ(PublicVars.FocusArea, lbl7SegIndex);
    main->UnhighlightLabel();
    main->HighlightLabel(3);
    Press(main->Picture1, Qt::Key_Right);
    EXPECT_EQ(PublicVars.FocusArea, 4);
}

// The whole round from the notch centre: a record switched off with its frame (the IF edges while
// the IF filter is off) is passed over, and the walk ends on the frequency display.
TEST_F(FrontPanelKeys, TheWalkPassesOverSwitchedOffRecordsAndComesRoundToTheFrequencyDisplay) {
    main->chkNotchOn->setChecked(true);
    main->chkAGC->setChecked(true);
    for (const bool ifFilterOn : {false, true}) {
        SCOPED_TRACE(ifFilterOn);
        modWheelMouse::ctlArray[lblIFHiIndex].Disabled = !ifFilterOn;
        modWheelMouse::ctlArray[lblIFLoIndex].Disabled = !ifFilterOn;
        main->UnhighlightLabel();
        main->HighlightLabel(lblNotchCIndex);
        std::vector<int> walked;
        for (int press = 0; press < 12 && PublicVars.FocusArea != lbl7SegIndex; ++press) {
            Press(main->Picture1, Qt::Key_Right);
            walked.push_back(PublicVars.FocusArea);
        }
        std::vector<int> expected = {12, 13, 14, 15, 16};
        if (ifFilterOn) expected.insert(expected.end(), {17, 18});
        expected.insert(expected.end(), {19, 20, 1});
        EXPECT_EQ(walked, expected);
        // And back: Left from the scope centre passes over the same records the other way.
        main->UnhighlightLabel();
        main->HighlightLabel(lblSpectrumSmoothIndex);
        Press(main->Picture1, Qt::Key_Left);
        EXPECT_EQ(PublicVars.FocusArea, ifFilterOn ? lblIFLoIndex : 16);
    }
}

// The mouse over each value label makes it the highlighted wheel and key target.
TEST_F(FrontPanelKeys, HoveringEachValueLabelHighlightsIt) {
    main->chkNotchOn->setChecked(true);
    for (const CtlArrayIndex index : {lblIFHiIndex, lblIFLoIndex}) modWheelMouse::ctlArray[index].Disabled = false;
    main->chkAGC->setChecked(true);
    main->optDisplaySize[3]->setChecked(true);
    main->show();
    // Records 2 to 29 but the spectrum picture and the tuning strip, which are no labels; each
    // label's frame shown, so that the label is on the screen.
    for (int16_t index = 2; index <= lblLMSDelayLineLenIndex; ++index) {
        if (index == 16 || index == picSldScopeTuneIndex) continue;
        const WheelControl& record = modWheelMouse::ctlArray[index];
        ASSERT_NE(record.Label, nullptr);
        if (!record.Label->isVisible()) continue;
        SCOPED_TRACE(record.Label->objectName().toStdString());
        main->UnhighlightLabel();
        // The mouse reaches the widget on top at the label's middle.
        const QPoint centre = record.Label->mapTo(main, record.Label->rect().center());
        QWidget* under = main->childAt(centre);
        ASSERT_NE(under, nullptr);
        const QPoint local = under->mapFrom(main, centre);
        QMouseEvent move(QEvent::MouseMove, local, under->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(under, &move);
        EXPECT_EQ(PublicVars.FocusArea, index) << "under the mouse: " << under->objectName().toStdString();
    }
}

TEST_F(FrontPanelKeys, AltKTogglesTheKeypadAndAltOThePower) {
    main->HighlightLabel(lblOutVolIndex);
    ASSERT_FALSE(main->optPwr[0]->isChecked());
    Press(main->Picture1, Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(main->optPwr[0]->isChecked());
    Press(main->Picture1, Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(main->optPwr[1]->isChecked());

    Press(main->Picture1, Qt::Key_K, Qt::AltModifier);
    EXPECT_TRUE(main->picKeyboard->isVisible());
    Press(main->Picture1, Qt::Key_K, Qt::AltModifier);
    EXPECT_FALSE(main->picKeyboard->isVisible());

    // With the pointer over the frequency display too, where the map's other keys rest.
    main->picFreqDisp_MouseMove();
    ASSERT_EQ(PublicVars.FocusArea, lbl7SegIndex);
    for (QWidget* target : {static_cast<QWidget*>(main->Picture1), static_cast<QWidget*>(main->picFreqDisp)}) {
        SCOPED_TRACE(target->objectName().toStdString());
        Press(target, Qt::Key_K, Qt::AltModifier);
        EXPECT_TRUE(main->picKeyboard->isVisible());
        Press(target, Qt::Key_K, Qt::AltModifier);
        EXPECT_FALSE(main->picKeyboard->isVisible());
        const bool on = main->optPwr[0]->isChecked();
        Press(target, Qt::Key_O, Qt::AltModifier);
        EXPECT_NE(main->optPwr[0]->isChecked(), on);
    }
}

class ElektorPanel : public FrontPanelKeys {
protected:
    void SetUp() override {
        FrontPanelKeys::SetUp();
        modSetupRX::RXModelSection = QStringLiteral("RXModel.Elektor 2007-05 IQ SDR");
        driver = std::make_shared<CalibratingDriver>();
        vfo->OscType(driver);
        port = PublicVars.FT232IF.get();
        ASSERT_NE(port, nullptr);
    }
    std::shared_ptr<CalibratingDriver> driver;
    clsFT232IF* port = nullptr;
};

TEST_F(ElektorPanel, InputAndAttenuatorSetTheirBitsOfThePortByte) {
    port->PortState(0xFF);
    main->optRFInSel[3]->setChecked(true);  // "EXT"
    EXPECT_EQ(port->PortState(), 0x6F);
    EXPECT_EQ(driver->refreshes, 1);
    main->optIFAttenuation[2]->setChecked(true);  // "-20dB"
    EXPECT_EQ(port->PortState(), 0x4F);
    EXPECT_EQ(driver->refreshes, 2);
    EXPECT_EQ(vfo->TunedFrequency(), F);

    main->chkCloseUSB->setChecked(true);
    EXPECT_TRUE(port->CloseUSBPortAlways().toBool());
    main->chkCloseUSB->setChecked(false);
    EXPECT_FALSE(port->CloseUSBPortAlways().toBool());
}

TEST_F(ElektorPanel, CalTunesTheCalibrationSignalAndLeavingItReturns) {
    main->optRFInSel[7]->setChecked(true);
    EXPECT_EQ(vfo->TunedFrequency(), 50000000);
    EXPECT_TRUE(driver->calibMode);
    EXPECT_EQ((port->PortState() >> 2) & 7, 7);
    main->optRFInSel[2]->setChecked(true);  // "SW"
    EXPECT_EQ(vfo->TunedFrequency(), F);
    EXPECT_FALSE(driver->calibMode);
    EXPECT_EQ((port->PortState() >> 2) & 7, 2);
}

// Leaving "CAL" for "MW" at a short-wave frequency: the tuning tick that runs while the return
// goes out follows the frequency to "SW", which is chosen once "MW" is done, never dropped.
TEST_F(ElektorPanel, AnInputTheTuningTickChoosesWhileAChoiceWaitsIsChosenAfterIt) {
    main->optRFInSel[7]->setChecked(true);
    driver->whileSending = [this] {
        driver->whileSending = nullptr;
        main->tmrTune_Timer();
    };
    main->optRFInSel[1]->setChecked(true);  // "MW"
    EXPECT_EQ(vfo->TunedFrequency(), F);
    EXPECT_TRUE(main->optRFInSel[2]->isChecked());
    EXPECT_EQ((port->PortState() >> 2) & 7, 2) << "the port's input is the one shown";
}

TEST_F(ElektorPanel, AnyOtherModelChangesNoBitsAndDoesNotRetune) {
    modSetupRX::RXModelSection = QStringLiteral("RXModel.elektor 2007-05 iq sdr");  // exact names only
    port->PortState(0xFF);
    main->optRFInSel[7]->setChecked(true);
    main->optIFAttenuation[1]->setChecked(true);
    EXPECT_EQ(port->PortState(), 0xFF);
    EXPECT_EQ(vfo->TunedFrequency(), F);
    EXPECT_FALSE(driver->calibMode);
    EXPECT_EQ(driver->refreshes, 0);
}

TEST_F(FrontPanelKeys, TheIP3ModeGoesToTheParallelPortsBitOrTheNTIHandler) {
    auto driver = std::make_shared<CalibratingDriver>();
    vfo->OscType(driver);
    clsDDSParallelIF& parallel = *PublicVars.DDSParallelIF;
    vfo->DDSInterfaceType(modSetupRX::ParallelInterfaceCode);
    parallel.PortState(0xFF);
    main->optDRB32IPMode[1]->setChecked(true);  // "High"
    EXPECT_EQ(parallel.PortState(), 0xDF);
    main->optDRB32IPMode[0]->setChecked(true);  // "Standard"
    EXPECT_EQ(parallel.PortState(), 0xFF);
    EXPECT_EQ(driver->refreshes, 2);

    clsFTDIDRB30& nti = *PublicVars.FTDIDRB30;
    vfo->DDSInterfaceType(modSetupRX::NTIInterfaceCode);
    nti.PortState(0xFF);
    main->optDRB32IPMode[1]->setChecked(true);
    EXPECT_NE(nti.PortState(), 0xFF);
    EXPECT_EQ(parallel.PortState(), 0xFF);
    main->optDRB32IPMode[0]->setChecked(true);
    EXPECT_EQ(nti.PortState(), 0xFF);
}

TEST_F(FrontPanelKeys, TheResetBoxArmsTheCountdownOnlyWhenTheModelCanReset) {
    modSetupRX::CanDoHWReset = false;
    main->chkHWResetOnFrequChange->setChecked(true);
    EXPECT_TRUE(main->chkHWResetOnFrequChange->isChecked());
    EXPECT_FALSE(main->tmrRxReset.Enabled());
    EXPECT_FALSE(vfo->CanDoRxHWReset());
    main->chkHWResetOnFrequChange->setChecked(false);

    modSetupRX::CanDoHWReset = true;
    main->chkHWResetOnFrequChange->setChecked(true);
    EXPECT_TRUE(vfo->CanDoRxHWReset());
    EXPECT_TRUE(main->tmrRxReset.Enabled());
    EXPECT_EQ(main->tmrRxReset.Interval(), 10000);
    EXPECT_EQ(vfo->RXResetTimer(), &main->tmrRxReset);
    EXPECT_EQ(vfo->RxResetTimeOut(), 10000);

    main->chkHWResetOnFrequChange->setChecked(false);
    EXPECT_FALSE(vfo->CanDoRxHWReset());
    EXPECT_FALSE(main->tmrRxReset.Enabled());
    EXPECT_EQ(vfo->RxResetTimeOut(), 0);
    modSetupRX::CanDoHWReset = false;
}
