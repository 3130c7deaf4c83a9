// The whole load through the real start-up, on real settings files: its trace and handler order,
// the timers it leaves running, a load entered while one runs, and the cases of the restored
// settings applied to the controls.

#include "MainWindowFixture.h"
#include "MainWindowLoadFixture.h"

#include "app/PublicVars.h"
#include "app/Tuning.h"
#include "app/VFOService.h"
#include "app/modWheelMouse.h"
#include "bandplan/modBandPlan.h"
#include "dsp/clsLMSFilter_S.h"
#include "hwif/modEncoder.h"
#include "mainwindow/frmMain.h"
#include "receiver/RozadAV8.h"
#include "tuning/clsVFO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace {

// "IQ,Crystal Controlled" on the null handler, with more keys of the window's and the model's
// sections.
QByteArray NullModel(const QByteArray& window = {}, const QByteArray& model = {}) {
    return "[frmMain]\r\nSDRModelNo=4\r\n" + window + "[RXModel.IQ,Crystal Controlled]\r\nDDSInterfaceType=3\r\n" +
           model;
}

// An oscillator-controlled receiver on the null handler: tuning leaves the BFO alone.
QByteArray DDSModel(const QByteArray& window, const QByteArray& model) {
    return "[frmMain]\r\nSDRModelNo=0\r\n" + window + "[RXModel.Sat Schneider DEV1]\r\nDDSInterfaceType=3\r\n" + model;
}

using LoadSequence = MainWindowLoad;

TEST_F(LoadSequence, StepsTraceAndHandlersRunInOrderAndTheTimersAreLeftRunning) {
    Load(NullModel());
    const QStringList lines = LoadLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral(":Start"));
    EXPECT_EQ(lines.last(), QStringLiteral(":End"));
    ExpectInOrder(lines, {":Start", ":Resizing", ":Initialising SpectrumAnalyser",
                          ":Initialising NotchFilter Default Values", ":Restoring SDR Settings",
                          ":Initialising SoundCard Object", ":Set OutputLevel Attenuator to PublicVars.OutputAttenuation",
                          ":Select Band in use last time", ":Set the last tuned frequency for Spectrum Analyser",
                          ":Call modWheelMouse.init", ":Set up default values in the AGC delayline",
                          ":Call MouseOverS.lblFilterHi_Wheel", ":Call MouseOverS.lblFilterLo_Wheel",
                          ":Initialise WavFile Object", ":Call tmrPerfStats_Timer", ":Enable Power Butons",
                          ":Enable TmrTune", ":Enable TmrVFOUpdate", ":Enable TmrShaft", ":Enable TmrClock",
                          ":Enable TmrSubBands", ":Initialise the Tuning Step Selector Drop Down List",
                          ":Call DarkenControls", ":End"});

    // The handlers of later steps run after those of earlier ones (their effects show); the band's
    // click ran at its step: the first plan is selected and read.
    EXPECT_TRUE(main->optSpectrumSource[0]->isChecked());
    EXPECT_EQ(PublicVars.ScopeSource, 0);
    EXPECT_EQ(main->cboBandSelect->currentIndex(), 0);
    EXPECT_TRUE(modBandPlan::MainBands.at(0).Loaded);
    EXPECT_FALSE(modBandPlan::MainBands.at(1).Loaded);
    // The model's step is in the list: its selection locked it, and the padlock says so.
    EXPECT_EQ(main->cboTuningSteps->currentText(), QStringLiteral(" 10 Hz"));
    EXPECT_TRUE(SharedVFO().TuneStepLock());
    EXPECT_FALSE(main->imgTuneStepLock->isHidden());
    // The output level's step captioned the volume from the level.
    EXPECT_EQ(main->lblOutVol->text(), QStringLiteral("0.0"));

    struct Expected {
        const QTimer* timer;
        int interval;
    };
    for (const Expected& e : {Expected{&main->tmrTune, 50}, Expected{&main->tmrVFOUpdate, 1000},
                              Expected{&main->tmrShaft, 50}, Expected{&main->tmrClock, 500},
                              Expected{&main->tmrSubBands, 300}, Expected{&main->tmrSpectrumDisplay, 100},
                              Expected{modEncoder::TimerHandle.data(), 10}, Expected{&main->tmrScopeRedraw, 50}}) {
        ASSERT_NE(e.timer, nullptr);
        SCOPED_TRACE(e.timer->objectName().toStdString());
        // The encoder's timer waits for the encoder to be enabled.
        EXPECT_EQ(e.timer->isActive(), e.timer != modEncoder::TimerHandle || PublicVars.EnableShaftEncoder);
        EXPECT_EQ(e.timer->interval(), e.interval);
    }
    EXPECT_FALSE(PublicVars.EnableShaftEncoder);
    EXPECT_FALSE(main->tmrScopeRedraw.isSingleShot());
    EXPECT_FALSE(main->tmrPerfStats.isActive());
    EXPECT_FALSE(main->tmrRxReset.Enabled());
    EXPECT_FALSE(main->LoadBusy);
    EXPECT_FALSE(main->Loading);

    // The idle recorder, the window's caption, the sound card's blocks.
    for (size_t i = 0; i < main->cmdWavCtls.size(); ++i) EXPECT_EQ(main->cmdWavCtls[i]->isEnabled(), i == 0 || i == 7) << i;
    EXPECT_EQ(main->windowTitle(), QStringLiteral("RovuvOZI - IQ,Crystal Controlled"));
    EXPECT_EQ(main->SoundCard().SamplesPerEvent(), 2048);
    EXPECT_EQ(main->SoundCard().FSampling(), 48000);
    EXPECT_TRUE(main->cboTuningSteps->isHidden());
    // The two middle pass-bands' widths, rounded as the text they print as.
    EXPECT_EQ(main->optFilter[2]->text(), QStringLiteral("2.2 kHz"));
    EXPECT_EQ(main->optFilter[3]->text(), QStringLiteral("3.2 kHz"));

    // The tuning steps as the list shows them, leading blanks included.
    const QStringList steps = {" 10 KHz", "  9 KHz", "  5 KHz", "  3 KHz", "2.5 KHz", "  1 KHz",
                               "500 Hz",  "250 Hz",  "100 Hz",  " 50 Hz",  " 25 Hz",  " 10 Hz",
                               "  5 Hz",  "2.5 Hz",  "  1 Hz",  "  5 dHz", "  2 dHz", "  1 dHz"};
    ASSERT_EQ(main->cboTuningSteps->count(), steps.size());
    for (int i = 0; i < steps.size(); ++i) EXPECT_EQ(main->cboTuningSteps->itemText(i), steps[i]) << i;

    // A load entered while one runs sets the caption and leaves.
    const qsizetype before = LoadLines().size();
    main->LoadBusy = true;
    main->Form_Load();
    main->LoadBusy = false;
    EXPECT_EQ(LoadLines().mid(before), QStringList{QStringLiteral(":Start")});
    EXPECT_EQ(main->windowTitle(), QStringLiteral("RovuvOZI"));
}

// The injection side as the load leaves it on the box, the VFO and the receive chain.
void ExpectLowSide(const frmMain& m, bool low) {
    EXPECT_EQ(m.chkTuneLo->isChecked(), low);
    EXPECT_EQ(SharedVFO().HiSideLo(), !low);
    EXPECT_EQ(PublicVars.HiSideLo, !low);
}

// Each row a fresh program: the settings file and the first sub-band it loads, and what the
// controls show. The band selected during the load applies its first sub-band's block over the
// restored RIT, injection side and frequency; as the program leaves them at exit, those cases'
// blocks hold the same values.
struct RestoredCase {
    const char* name;
    QByteArray settings;
    std::function<void(frmMain&, const QStringList& loadLines)> check;
    QByteArray subBand = {};  // keys of the first band plan's first sub-band
};

std::vector<RestoredCase> RestoredCases() {
    const QByteArray crystal = "[frmMain]\r\nSDRModelNo=4\r\n[RXModel.IQ,Crystal Controlled]\r\nDDSInterfaceType=3\r\n"
                               "XtalFrequency=7056000\r\nOscMultiplier=1\r\nPLLMultiplier=1\r\nLOOffset=12000\r\n"
                               "VFOControl=False\r\nRXMaxFreq=30000000\r\n";
    return {
        {"stored band 2 of three", NullModel("CurrentMainBandIndex=2\r\n"),
         [](frmMain& m, const QStringList&) {
             ASSERT_EQ(m.cboBandSelect->count(), 3);
             EXPECT_EQ(m.cboBandSelect->currentIndex(), 2);
         }},
        {"stored band 3 of three", NullModel("CurrentMainBandIndex=3\r\n"),
         [](frmMain& m, const QStringList&) { EXPECT_EQ(m.cboBandSelect->currentIndex(), 0); }},
        {"a tuning step the list lacks", NullModel({}, "TuneStep=300\r\n"),
         [](frmMain& m, const QStringList&) {
             EXPECT_EQ(m.cboTuningSteps->currentIndex(), -1);
             EXPECT_FALSE(SharedVFO().TuneStepLock());
             EXPECT_TRUE(m.imgTuneStepLock->isHidden());
         }},
        {"recorder bits and rate the recorder refuses", NullModel() + "[WavFile]\r\nBitsPerSample=24\r\nDecimator=32\r\n",
         [](frmMain& m, const QStringList&) {
             EXPECT_TRUE(m.optRecordSamplePerBit[0]->isChecked());
             EXPECT_TRUE(m.optRecordSampleRate[0]->isChecked());
         }},
        {"recorder 8 bits, a quarter of the rate", NullModel() + "[WavFile]\r\nBitsPerSample=8\r\nDecimator=4\r\n",
         [](frmMain& m, const QStringList&) {
             EXPECT_TRUE(m.optRecordSamplePerBit[1]->isChecked());
             EXPECT_EQ(m.optRecordSampleRate[2]->text(), QStringLiteral("12K"));
             EXPECT_TRUE(m.optRecordSampleRate[2]->isChecked());
         }},
        {"RIT 24000 in I/Q mode (\"Pre Demod\" shows the I/Q span)", DDSModel("RITSetting=24000\r\nScopeSource=1\r\n", "IQMode=True\r\n"),
         [](frmMain&, const QStringList&) {
             // 12000 Hz above a tuned frequency that the high-side LO puts in the lower half.
             EXPECT_TRUE(Tuning::Upper());
             EXPECT_EQ(modWheelMouse::ctlArray[lblBFOIndex].Value, 12000);
             EXPECT_EQ(PublicVars.BFOOffset, -12000);
         }, "RITCurrent=24000\r\nBFOCurrent=-12000\r\n"},
        {"RIT 24000 without I/Q mode", DDSModel("RITSetting=24000\r\n", "IQMode=False\r\n"),
         [](frmMain&, const QStringList&) {
             // The right edge of the real span, above the high-side LO's inverted IF centre.
             EXPECT_EQ(modWheelMouse::ctlArray[lblBFOIndex].Value, 12000);
             EXPECT_EQ(PublicVars.BFOOffset, -12000);
             EXPECT_EQ(PublicVars.NCOFrequency, 0);
         }, "RITCurrent=0\r\nBFOCurrent=-12000\r\n"},  // a high-side LO's IF, mirrored
        {"RIT 23999", DDSModel("RITSetting=23999\r\n", "IQMode=True\r\n"),
         [](frmMain&, const QStringList&) {
             EXPECT_FALSE(Tuning::Upper());
             EXPECT_EQ(modWheelMouse::ctlArray[lblBFOIndex].Value, 11999);
         }, "RITCurrent=23999\r\nBFOCurrent=11999\r\n"},
        {"Hamlib's dummy rig", "[frmMain]\r\nSDRModelNo=18\r\n",
         [](frmMain& m, const QStringList&) { EXPECT_EQ(m.windowTitle(), QStringLiteral("RovuvOZI - Hamlib (Hamlib:Dummy)")); }},
        {"a rig the list lacks", "[frmMain]\r\nSDRModelNo=18\r\n[RXModel.Hamlib]\r\nRigNo=999999\r\n",
         [](frmMain& m, const QStringList&) { EXPECT_EQ(m.windowTitle(), QStringLiteral("RovuvOZI - Hamlib ()")); }},
        {"Elektor port state 64", "[frmMain]\r\nSDRModelNo=19\r\n[RXModel.Elektor 2007-05 IQ SDR]\r\nPortState=64\r\n",
         [](frmMain& m, const QStringList&) { EXPECT_TRUE(m.optIFAttenuation[2]->isChecked()); }},
        {"Elektor port state 96", "[frmMain]\r\nSDRModelNo=19\r\n[RXModel.Elektor 2007-05 IQ SDR]\r\nPortState=96\r\n",
         [](frmMain& m, const QStringList& loadLines) {
             for (const QRadioButton* button : m.optIFAttenuation) EXPECT_FALSE(button->isChecked());
             EXPECT_TRUE(loadLines.contains(QStringLiteral(":no button optIFAttenuation(3), none selected")));
         }},
        // A crystal receiver comes back where it was: the stored frequency above the crystal is
        // heard in the upper half of the span, 4000 Hz above the oscillator.
        {"crystal receiver with a frequency stored above its oscillator", crystal + "TunedFrequency=70600000\r\n",
         [](frmMain& m, const QStringList&) {
             EXPECT_TRUE(m.chkIQSelectUpper->isChecked());
             EXPECT_EQ(PublicVars.VFO->TunedFrequency(), 70600000);
             EXPECT_TRUE(Tuning::Upper());
             EXPECT_FALSE(PublicVars.HiSideLo);
             EXPECT_EQ(PublicVars.RITSetting, 28000);
             EXPECT_EQ(PublicVars.NCOFrequency, 4000);
         }},
        {"no title bar while off", NullModel("FormCaptionOffOnPwrOn=True\r\n"),
         [](frmMain& m, const QStringList&) {
             EXPECT_FALSE(PublicVars.PowerOn);
             EXPECT_TRUE(m.windowFlags().testFlag(Qt::FramelessWindowHint));
         }},
        // The side of an oscillator-controlled receiver (an I/Q one without control takes it from
        // the tuned frequency).
        {"oscillator above the signal", DDSModel({}, "HiSideLo=True\r\n"),
         [](frmMain& m, const QStringList&) { ExpectLowSide(m, false); }, "LowSideLO=False\r\n"},
        {"oscillator below the signal: \"Low Side LO\" ticked",
         DDSModel({}, "HiSideLo=False\r\nLowSideLOOption=True\r\n"), [](frmMain& m, const QStringList&) { ExpectLowSide(m, true); }, "LowSideLO=True\r\n"},
        // The post-block work clears the box of a model without the choice, which turns it back.
        {"oscillator below the signal without the choice", DDSModel({}, "HiSideLo=False\r\n"),
         [](frmMain& m, const QStringList&) { ExpectLowSide(m, false); }, "LowSideLO=True\r\n"},
        {"hardware reset armed", NullModel({}, "CanDoHWReset=True\r\nCanDoRxHWReset=True\r\n"),
         [](frmMain& m, const QStringList&) {
             EXPECT_TRUE(m.chkHWResetOnFrequChange->isEnabled());
             EXPECT_TRUE(m.chkHWResetOnFrequChange->isChecked());
             EXPECT_TRUE(m.tmrRxReset.Enabled());
             EXPECT_EQ(m.tmrRxReset.Interval(), 10000);
             const auto& vfo = dynamic_cast<const clsVFO&>(*PublicVars.VFO);
             EXPECT_EQ(vfo.RXResetTimer(), &m.tmrRxReset);
             EXPECT_EQ(vfo.RxResetTimeOut(), 10000);
         }},
        // A model that cannot reset offers no reset: the box is greyed and clear, also when the
        // user's choice is stored.
        {"no hardware reset", NullModel({}, "CanDoRxHWReset=True\r\n"),
         [](frmMain& m, const QStringList&) {
             EXPECT_FALSE(m.chkHWResetOnFrequChange->isEnabled());
             EXPECT_FALSE(m.chkHWResetOnFrequChange->isChecked());
             // Its caption dimmed, so that it does not read as a setting in force.
             const QPalette& colours = m.chkHWResetOnFrequChange->palette();
             const QPalette::ColorRole caption = m.chkHWResetOnFrequChange->foregroundRole();
             EXPECT_LT(colours.color(QPalette::Disabled, caption).value(), colours.color(QPalette::Active, caption).value());
             EXPECT_FALSE(m.tmrRxReset.Enabled());
         }},
        {"title bar by default", NullModel(), [](frmMain& m, const QStringList&) { EXPECT_FALSE(m.windowFlags().testFlag(Qt::FramelessWindowHint)); }},
    };
}

class RestoredSettings : public LoadSequence, public ::testing::WithParamInterface<RestoredCase> {};

TEST_P(RestoredSettings, ReachTheControls) {
    const RestoredCase& c = GetParam();
    WriteBandPlan(BandPlans[0], "[SubBand.0]\r\n" + c.subBand);
    Load(c.settings);
    ASSERT_NE(main, nullptr);
    c.check(*main, LoadLines());
}

INSTANTIATE_TEST_SUITE_P(LoadSequence, RestoredSettings, ::testing::ValuesIn(RestoredCases()),
                         [](const ::testing::TestParamInfo<RestoredCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != 0; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             }
                             return name;
                         });

// "AutoStartSDR": the receiver is switched on after the timers are started and before the noise
// reducer's controls are set (a stored "On" reducer is switched on after the sound started).
class AutoStart : public MainWindowFixture {
protected:
    void SetUp() override {
        settings.WriteFile("[frmMain]\r\nAutoStartSDR=True\r\nNROn=True\r\n");
        onSoundEvent = [this](const char* event) {
            if (QLatin1String(event) != QLatin1String("StartSound")) return;
            ++starts;
            subBandsTimerAtStart = main->tmrSubBands.isActive();
            reducerOnAtStart = main->chkNoiseReducer->isChecked();
        };
        MainWindowFixture::SetUp();
    }

    int starts = 0;
    bool subBandsTimerAtStart = false;
    bool reducerOnAtStart = true;
};

TEST_F(AutoStart, SwitchesOnBetweenTheTimersAndTheNoiseReducer) {
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(PublicVars.PowerOn);
    EXPECT_TRUE(main->optPwr[0]->isChecked());
    EXPECT_TRUE(subBandsTimerAtStart);
    EXPECT_FALSE(reducerOnAtStart);
    EXPECT_TRUE(main->chkNoiseReducer->isChecked());
    // Once on, the played blocks arm the display's redraw (through tmrPerfStats), not the held
    // picture's chain.
    EXPECT_FALSE(main->tmrScopeRedraw.isActive());
}

}  // namespace
