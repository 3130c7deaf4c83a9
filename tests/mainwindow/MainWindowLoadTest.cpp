// The main window's load on a real settings file and the real band-plan list: its trace in step
// order, the colours, the selector buttons and anchors, the sliders, the display object and the
// default tables.

#include "support/PlainTextLabels.h"
#include "MainWindowLoadFixture.h"

#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "app/VFOService.h"
#include "bandplan/modBandPlan.h"
#include "display/clsSpectrumAnalyser.h"
#include "dsp/clsFFTReal.h"
#include "dsp/clsLMSFilter_S.h"
#include "app/frmLog.h"
#include "mainwindow/frmMain.h"
#include "support/FakeSerialLines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

namespace {

// A sound device chosen that the server does not list at start (a headset unplugged for now) is
// replaced by the default for the run, told once; the close keeps the choice in the file.
TEST_F(MainWindowLoad, AMissingSoundDeviceIsReplacedForTheRunAndStaysChosen) {
    Load("[frmMain]\r\nSDRModelNo=0\r\nCurrentPlaybackDevice=5\r\nCurrentCaptureDevice=4\r\n"
         "[RXModel.Sat Schneider DEV1]\r\nDDSInterfaceType=3\r\n");
    ASSERT_NE(main, nullptr);
    for (int run = 0; run < 2; ++run) {
        main->optPwr[0]->setChecked(true);
        EXPECT_TRUE(PublicVars.PowerOn);
        main->optPwr[1]->setChecked(true);
    }
    QStringList told;
    for (const FakeUserDialogs::Shown& shown : dialogs.shown) told << shown.prompt.section(u':', 0, 0);
    EXPECT_EQ(told, QStringList({"The playback device 5 is not there any more (unplugged?)",
                                 "The capture device 4 is not there any more (unplugged?)"}));
    Close();
    QFile saved(settings.FilePath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    EXPECT_TRUE(text.contains("\r\nCurrentPlaybackDevice=5\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\r\nCurrentCaptureDevice=4\r\n")) << text.toStdString();
}

TEST_F(MainWindowLoad, StepsTraceInOrderFromResizingToTheNotchDefaults) {
    Load("[frmMain]\r\nSDRModelNo=2\r\n");
    const QStringList expected = {
        ":Resizing", ":Restoring SDR Colour Settings from Registry", ":Creating SpectrumAnalyser Object",
        ":Making frmMain Visible", ":Setting Colour Scheme", ":Creating Wavfile Object", ":Positioning Presets",
        ":Initialising MouseOverS", ":Initialising 7Segment Display Tuning", ":Initialising dialtuner",
        ":Initialising CtlArray(9)", ":Initialising sldNB", ":Initialising dialNB", ":Initialising ctlArray(10)",
        ":Initialising dialOutVol", ":Initialising sldOutVolume", ":Initialising picSldScopeTune - ctlArray(picSldScopeTuneIndex)",
        ":Initialising cboBandSelect", ":Initialising optSubBand", ":Initialising optPreset", ":New RozadAV8",
        ":Loading frmDX8Events", ":New clsFFTReal", ":Initialising FFTReal", " : Initialising Interface Objects",
        ":Initialising sldAGCAttack", ":Initialising sldAGCDecay", ":Initialising SpectrumAnalyser",
        ":Initialising Variable Filter Default Values (0)", ":Initialising Variable Filter Default Values (4)",
        ":Initialising Variable AGC Default Values (1)", ":Initialising Variable AGC Default Values (3)",
        ":Initialising Variable IF Filter Default Values (0)", ":Initialising NotchFilter Default Values",
        ":Restoring SDR Settings"};
    ExpectInOrder(LoadLines(), expected);
    // The window was sized (the restored settings then pick the size); the scope mode's box was
    // checked and cleared; the AGC went to "Fast" and its tables were filled.
    EXPECT_GT(main->FormHeight, 0);
    EXPECT_TRUE(main->chkScopeMode[0]->isChecked()) << "a click on the checked box checks it again";
    EXPECT_FALSE(main->chkScopeMode[1]->isChecked());
    EXPECT_TRUE(main->optAGC[1]->isChecked());
    EXPECT_EQ(PublicVars.AGCTable[1].DefAttack, 25);
    // The "NR" level's slider and dial handlers captioned its label from position 0; the first
    // strength's Mu (0.02) lies beyond the reducer's slider, which goes to its end while the
    // reducer keeps that Mu and the slider's tool tip shows it.
    EXPECT_EQ(main->lblNB->text(), QStringLiteral("0.00"));
    EXPECT_EQ(PublicVars.NBLevel, 0);
    const clsLMSFilter_S& reducer = *Rx().LMSNoiseReducer;
    EXPECT_EQ(reducer.Strength(), 0);
    EXPECT_DOUBLE_EQ(reducer.Mu(), reducer.Strengths()[0].Mu);
    EXPECT_EQ(main->sldNoiseReducer->value(), main->sldNoiseReducer->maximum());
    EXPECT_EQ(main->sldNoiseReducer->toolTip(), QStringLiteral("0.02"));
}

TEST_F(MainWindowLoad, ColoursAreTakenFromTheStoreAndMissingOnesKeepTheirStart) {
    Load("[frmMain]\r\nSDRModelNo=2\r\nSDRTuningColour=255\r\nScrollableLabelFocusColour=65280\r\n"
         "SDRLabelColour=red\r\n");
    const SDRColourScheme& colours = PublicVars.SDRColourSchemes;
    EXPECT_EQ(colours.SDRTuningColour, 255);
    EXPECT_EQ(colours.ScrollableLabelFocusColour, 65280);
    // The rest keep start-up's scheme; a text that is no number too.
    EXPECT_EQ(colours.SDRLabelColour, 0xBFBF00);
    EXPECT_EQ(colours.SDRBackgroundColour, 0);
    EXPECT_EQ(colours.SDRFrameFocusColour, 0xFFFF00);
}

// Captions that come from band plans, files and devices are shown as they stand, not as markup.
TEST_F(MainWindowLoad, EveryLabelShowsPlainText) {
    Load("[frmMain]\r\nSDRModelNo=2\r\n");
    EXPECT_EQ(LabelsRenderingMarkup(*main), "");
}

TEST_F(MainWindowLoad, SelectorsButtonsAndAnchorsAreLaidOut) {
    Load("[frmMain]\r\nSDRModelNo=2\r\n");
    ASSERT_EQ(main->cboBandSelect->count(), int(modBandPlan::MainBands.size()));
    for (int i = 0; i < main->cboBandSelect->count(); ++i) {
        EXPECT_EQ(main->cboBandSelect->itemText(i), modBandPlan::MainBands[size_t(i)].Caption);
    }
    const int w = main->optPreset[0]->width();
    ASSERT_EQ(main->SubBandDescPos.size(), 18u);
    ASSERT_EQ(main->PresetDescPos.size(), 18u);
    const auto twips = [](const QWidget* c) { return QPoint(c->x() * TwipsPerPixel, c->y() * TwipsPerPixel); };
    for (size_t i = 0; i < 18; ++i) {
        SCOPED_TRACE(i);
        const QRadioButton* sub = main->optSubBand[i];
        const QRadioButton* preset = main->optPreset[i];
        EXPECT_EQ(sub->text(), QStringLiteral("S%1").arg(i + 1));
        EXPECT_EQ(preset->text(), QStringLiteral("P%1").arg(i + 1));  // unused
        EXPECT_EQ(sub->width(), w);
        // The second row starts at its designed left, the others follow at the button width.
        const int left = int(i % 9) * w;
        EXPECT_EQ(sub->x(), left);
        EXPECT_EQ(preset->x(), left);
        const QPoint frFreqCtl = twips(main->frFreqCtl), frPresets = twips(main->frPresets);
        EXPECT_EQ(main->SubBandDescPos[i].X, twips(sub).x() + twips(main->picSubBands).x() + frFreqCtl.x());
        EXPECT_EQ(main->SubBandDescPos[i].Y, 2 * sub->height() * TwipsPerPixel + twips(sub).y() +
                                                 twips(main->picSubBands).y() + frFreqCtl.y() + frPresets.y());
        EXPECT_EQ(main->PresetDescPos[i].X, twips(preset).x() + frPresets.x() + frFreqCtl.x());
        EXPECT_EQ(main->PresetDescPos[i].Y, 2 * preset->height() * TwipsPerPixel + twips(preset).y() +
                                                twips(main->picPresets).y() + frFreqCtl.y() + frPresets.y());
    }
    EXPECT_EQ(main->optSubBand[9]->y(), main->optSubBand[10]->y());
    EXPECT_EQ(main->Label15->text(), QStringLiteral("29999"));
}

TEST_F(MainWindowLoad, SlidersDisplayAndFFTAreSetUp) {
    Load("[frmMain]\r\nSDRModelNo=2\r\n");
    struct Expected {
        const QSlider* slider;
        int ticks, large, small, position;
    };
    for (const Expected& e : {Expected{main->sldAGCAttack, 4, 4, 2, 30}, Expected{main->sldAGCDecay, 19, 19, 10, 40}}) {
        SCOPED_TRACE(e.slider->objectName().toStdString());
        EXPECT_EQ(e.slider->tickInterval(), e.ticks);
        EXPECT_EQ(e.slider->pageStep(), e.large);
        EXPECT_EQ(e.slider->singleStep(), e.small);
        EXPECT_EQ(e.slider->value(), e.position);
    }
    // Position 100 is refused: no change handler for the attack slider, whose tool tip stays unset.
    EXPECT_EQ(main->sldAGCAttack->toolTip(), QString());
    EXPECT_EQ(main->sldAGCDecay->toolTip(), QStringLiteral("AGC Attack=4 mS"));
    EXPECT_EQ(main->sldNB->minimum(), 0);
    EXPECT_EQ(main->sldNB->maximum(), 10000);
    EXPECT_EQ(main->sldNB->tickInterval(), 1000);
    EXPECT_EQ(main->sldOutVolume->tickInterval(), 1800);

    const auto& analyser = dynamic_cast<const clsSpectrumAnalyser&>(*PublicVars.SpectrumAnalyser);
    EXPECT_EQ(analyser.FEnd - analyser.FStart, 24000);
    // The stored source ("Soundcard") puts the tuned frequency in the middle of the span.
    EXPECT_EQ(analyser.FOffset, PublicVars.VFO->TunedFrequency() / 10 - 12000);
    // init brings back mode 0's stored view: the whole screen, bins 0 to 1023.
    EXPECT_TRUE(analyser.Initialised);
    EXPECT_EQ(analyser.StopBin(), 1023);
    EXPECT_TRUE(analyser.Freeze);
    ASSERT_NE(Rx().FFTReal, nullptr);
    EXPECT_EQ(Rx().FFTReal->Points, 4096);
    EXPECT_EQ(PublicVars.AGCMode, 1);
    EXPECT_FALSE(PublicVars.AGCOn);
}

TEST_F(MainWindowLoad, DefaultTablesAndTheRestoredBlanker) {
    Load("[frmMain]\r\nSDRModelNo=2\r\n[NoiseBlanker]\r\nThreshold=20\r\nBlankingOpt=1\r\nBlankerAlgorithm=1\r\n");
    const SharedState& v = PublicVars;
    const std::pair<int32_t, int32_t> audio[] = {{50, 5000}, {200, 600}, {150, 2300}, {150, 3300}, {150, 4000}};
    for (size_t i = 0; i < std::size(audio); ++i) {
        const VariableFilter& f = v.AFFilterTable[i];
        EXPECT_EQ(std::pair(f.DefLo, f.DefHi), audio[i]) << i;
        EXPECT_EQ(std::tuple(f.Lo, f.Hi, f.Lo2, f.Hi2), std::tuple(f.DefLo, f.DefHi, f.DefLo, f.DefHi)) << i;
    }
    EXPECT_EQ(v.AFFilterTable[5].DefHi, 0);
    const std::pair<int32_t, int32_t> agc[] = {{25, 50}, {50, 100}, {100, 200}};
    for (size_t i = 0; i < std::size(agc); ++i) {
        const VariableAGC& a = v.AGCTable[i + 1];
        EXPECT_EQ(std::pair(a.DefAttack, a.DefDecay), agc[i]) << i;
        EXPECT_EQ(std::tuple(a.Attack, a.Attack2, a.Decay, a.Decay2), std::tuple(a.DefAttack, a.DefAttack, a.DefDecay, a.DefDecay));
    }
    constexpr size_t SAM = 6;
    EXPECT_EQ(std::pair(v.IFFilterTable[2][SAM].DefLo, v.IFFilterTable[2][SAM].DefHi), std::pair(150, 3300));
    EXPECT_EQ(std::pair(v.IFFilterTable[1][SAM].DefLo, v.IFFilterTable[1][SAM].DefHi), std::pair(3300, 3300));
    EXPECT_EQ(v.IFFilterTable[0][SAM].DefHi, 0);
    // The sub-band chose the automatic notch, kept while the notch is off, whose centre follows
    // the tracked tone; the centre's label keeps the default.
    EXPECT_EQ(std::tuple(v.NotchWidth, v.NotchWidthPrevious), std::tuple(200, 200));
    EXPECT_EQ(v.NotchMode, 1);
    EXPECT_EQ(modWheelMouse::ctlArray[lblNotchCIndex].Value, 1000);
    EXPECT_EQ(v.IFFilterMode, 2);
    EXPECT_TRUE(main->optIFFilter[2]->isChecked());
    EXPECT_FALSE(v.IFFilterActive);

    // The blanker's own threshold wins over its option's preset.
    EXPECT_TRUE(main->optNBlanker[1]->isChecked());
    EXPECT_EQ(main->sldNBlanker->value(), -20);
    EXPECT_EQ(main->frNoiseBlanker->title(), QStringLiteral("NB(b)"));
}

}  // namespace
