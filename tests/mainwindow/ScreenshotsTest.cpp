// Pictures for a person to look at, written to build/screenshots/ (the test programs are in
// build/tests): the main window and the display in each mode with a synthetic band loaded, and
// the AGC, notch and presets frames, the S-meter, the preset dialog and the description window, a
// description holding markup in its tool tip, and a
// colour theme on the Controls page and previewed on the main window.
// scripts/screenshots runs these; with --docs it keeps the main window's picture as
// docs/main-window.png.

#include "SupervisorFixture.h"

#include "app/DisplaySources.h"
#include "app/PublicVars.h"
#include "app/Shape.h"
#include "app/modWheelMouse.h"
#include "bandplan/frmPresetDesc.h"
#include "bandplan/modBandPlan.h"
#include "config/frmConfig.h"
#include "display/ScopePicture.h"
#include "display/clsSpectrumAnalyser.h"
#include "mainwindow/frmMain.h"
#include "platform/UserDialogs.h"
#include "platform/VBError.h"
#include "support/FakeSoundDevice.h"
#include "tuning/DDSChip.h"
#include "tuning/clsVFO.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolTip>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

// The window as the program starts it, in the colours a first start gives, with the band plan
// that comes with the program.
class Screenshots : public SupervisorFixture {
protected:
    void SetUp() override {
        SupervisorFixture::SetUp();
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/" ROVUVOZI_PROGRAM_DIR "/Broadcast.bpl"),
                                programFolder.filePath(QStringLiteral("Broadcast.bpl"))));
        supervisor = MakeSupervisor();
        // A card with the devices a desktop lists, whether or not a sound server runs here.
        supervisor->MakeSoundDevice = &FakeSoundDevice::Desktop;
        supervisor->Form_Load();
        main = supervisor->MainForm();
        ASSERT_NE(main, nullptr);
        main->optDisplaySize[3]->setChecked(true);  // the full size: the display shown
        main->tmrTune_Timer();  // the first tune tick, 50 ms into a run, shows the frequency
        ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    }
    void TearDown() override {
        if (main != nullptr) {
            main->close();
            EXPECT_TRUE(TickUntilEnded(*supervisor));
        }
        SupervisorFixture::TearDown();
    }

    static clsSpectrumAnalyser& Display() { return dynamic_cast<clsSpectrumAnalyser&>(*PublicVars.SpectrumAnalyser); }

    // A band of tones in noise, as an I/Q pair (Q lags I by a quarter period), one block a frame,
    // drawn until the averaging has settled.
    void ShowBand() {
        clsSpectrumAnalyser& display = Display();
        modWheelMouse::ctlArray[lblFrameRateIndex].Value = 1;
        display.Active = true;
        display.Freeze = false;
        display.ReverseSpectrum = true;  // the sound card's band from 0 Hz at the left, as audio is shown
        struct Tone {
            double hz, amplitude;
        };
        const Tone tones[] = {{1500, 3000}, {4200, 300}, {9000, 8000}, {12600, 1000}, {17250, 120}, {21000, 2500}};
        std::mt19937 random(38);
        std::normal_distribution<float> noise(0, 40);
        std::vector<float> i(2048), q(2048);
        for (int block = 0; block < 24; ++block) {
            for (int n = 0; n < 2048; ++n) {
                const int t = block * 2048 + n;
                double si = 0, sq = 0;
                for (const Tone& tone : tones) {
                    const double phase = 2 * std::numbers::pi * tone.hz * t / 48000;
                    si += tone.amplitude * std::cos(phase);
                    sq += tone.amplitude * std::sin(phase);
                }
                i[size_t(n)] = float(si) + noise(random);
                q[size_t(n)] = float(sq) + noise(random);
            }
            display.LoadSamples_S(i.data(), q.data());
            display.Display();
        }
    }

    // Saves the display picture now shown.
    void SaveDisplay(const QString& name) {
        ScopePicture* shown = main->picScope[0]->isHidden() ? main->picScope[1] : main->picScope[0];
        ASSERT_FALSE(shown->isHidden());
        EXPECT_TRUE(shown->grab().save(folder.filePath(name)));
    }

    const QDir folder{QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots")};
    std::unique_ptr<frmSupervisor> supervisor;
    frmMain* main = nullptr;
};

TEST_F(Screenshots, MainWindowWithTheSpectrumShown) {
    clsSpectrumAnalyser& display = Display();
    display.mode(0);
    display.LogMode(true);
    display.mode(0);
    // The receiver on, the notch on and the meter at S7, as a listener would have them.
    main->optPwr[0]->setChecked(true);
    ASSERT_TRUE(PublicVars.PowerOn);
    main->chkNotchOn->setChecked(true);
    ShowBand();
    float level = 130;
    main->UpdateSMeter(level);
    EXPECT_TRUE(main->grab().save(folder.filePath(QStringLiteral("main-window.png"))));
    EXPECT_TRUE(main->frAGC->grab().save(folder.filePath(QStringLiteral("frame-AGC.png"))));
    EXPECT_TRUE(main->frNotch->grab().save(folder.filePath(QStringLiteral("frame-Notch.png"))));
    EXPECT_TRUE(main->picSmeter[2]->grab().save(folder.filePath(QStringLiteral("smeter.png"))));
    EXPECT_TRUE(main->frPresets->grab().save(folder.filePath(QStringLiteral("frame-Presets.png"))));

    // Long captions, each drawn whole or cut with "…", to frame-Presets-captions.png.
    MainBandRecord& band = modBandPlan::MainBands[size_t(modBandPlan::CurrentMainBandIndex)];
    band.SubBands[1].Caption = QStringLiteral("Evening");
    band.SubBands[2].Caption = QStringLiteral("Tropical band");
    const char* names[] = {"Evening", "14230", "Wednesday net", "Ute"};
    for (size_t i = 0; i < std::size(names); ++i) {
        PresetRecord& preset = band.SubBands[size_t(band.ActiveSubBand)].Presets[i];
        preset.Caption = QLatin1String(names[i]);
        preset.Settings.FreqCurrent = 6000000 + int32_t(i) * 5000;
    }
    main->SelectBandPlan(modBandPlan::CurrentMainBandIndex);
    EXPECT_TRUE(main->frPresets->grab().save(folder.filePath(QStringLiteral("frame-Presets-captions.png"))));
}

TEST_F(Screenshots, DisplayInEachMode) {
    struct Case {
        int32_t mode;
        bool log;
        const char* file;
    };
    const Case cases[] = {{0, true, "display-spectrum-log.png"},
                          {0, false, "display-spectrum-linear.png"},
                          {1, false, "display-scope.png"},
                          {2, false, "display-xy.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        clsSpectrumAnalyser& display = Display();
        display.mode(c.mode);
        display.LogMode(c.log);
        display.Chn1Enabled(true);
        display.Chn2Enabled(c.mode != 0);
        display.mode(c.mode);  // the pictures set up for the scale chosen
        ShowBand();
        SaveDisplay(QLatin1String(c.file));
    }
}

// The display with its controls, the tune marker on the strip and the read-out beside the cursor,
// to display-readout.png, and once the pointer has left.
TEST_F(Screenshots, DisplayWithTheReadOutAndTheMarker) {
    PublicVars.ScrollWheelEnableOverScope = true;
    main->chkScopeMode[1]->click();
    main->chkScopeMode[0]->click();
    main->chkLog->setChecked(false);
    ShowBand();
    ScopePicture* shown = main->picScope[0]->isHidden() ? main->picScope[1] : main->picScope[0];
    const QPointF at(shown->width() * 0.4, shown->height() * 0.3);
    QMouseEvent move(QEvent::MouseMove, at, shown->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(shown, &move);
    EXPECT_FALSE(main->picSldScopeTune->isHidden());
    EXPECT_TRUE(main->picScopeContainer->grab().save(folder.filePath(QStringLiteral("display-readout.png"))));
    // The pointer gone, the read-out gone with it: display-readout-left.png.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(shown, &leave);
    EXPECT_TRUE(main->picScopeContainer->grab().save(folder.filePath(QStringLiteral("display-readout-left.png"))));
    PublicVars.ScrollWheelEnableOverScope = false;
}

// "AF Out": what is heard, on the audio band's axis, to display-af-out.png.
TEST_F(Screenshots, DisplayOfTheAudioOut) {
    main->optSpectrumSource[DisplaySource::AudioOut]->setChecked(true);
    ShowBand();
    EXPECT_TRUE(main->picScopeContainer->grab().save(folder.filePath(QStringLiteral("display-af-out.png"))));
}

// The keypad open over the window with an entry typed, and the two models' hardware panels.
TEST_F(Screenshots, KeypadAndHardwarePanels) {
    // The display redrawn as the running program's display timer does, on the tuned frequency.
    main->tmrSpectrumDisplay_Timer();
    main->cmdEnterFreq->click();
    for (const char key : {'7', '.', '0', '5', '5'}) main->picKeyboard_KeyPress(int16_t(key));
    EXPECT_TRUE(main->picKeyboard->grab().save(folder.filePath(QStringLiteral("keypad.png"))));
    EXPECT_TRUE(main->grab().save(folder.filePath(QStringLiteral("main-window-keypad.png"))));
    for (PictureBox* panel : {main->picElektor200705, main->picDRB32}) {
        panel->show();
        EXPECT_TRUE(panel->grab().save(folder.filePath(panel->objectName() + QStringLiteral(".png"))));
    }
}

// The configuration dialog as the Config button opens it, one picture per page: config-1-General.png
// to config-10-About.png.
TEST_F(Screenshots, ConfigurationPages) {
    main->cmdConfig->click();
    auto* dialog = main->findChild<frmConfig*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    for (int tab = 0; tab < dialog->TabStrip1->count(); ++tab) {
        dialog->TabStrip1->setCurrentIndex(tab);
        const QString name = dialog->TabStrip1->tabText(tab).remove(u' ').remove(u'/');
        EXPECT_TRUE(dialog->grab().save(folder.filePath(QStringLiteral("config-%1-%2.png").arg(tab + 1).arg(name))));
    }
    dialog->cmdCancel->click();
}

// The colour theme that comes with the program loaded on the Controls page, and the main window
// while Preview is held down.
TEST_F(Screenshots, ColourThemePreviewed) {
    const QString theme = programFolder.filePath(QStringLiteral("Night.thm"));
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/" ROVUVOZI_PROGRAM_DIR "/Night.thm"), theme));
    main->cmdConfig->click();
    auto* dialog = main->findChild<frmConfig*>();
    ASSERT_NE(dialog, nullptr);
    dialogs.fileAnswers.push_back({true, {theme}, 1});
    dialog->cmdSDRColoursLoad->click();
    ASSERT_EQ(dialog->shpSDRBackGroundColour->FillColor(), 0x301808);
    dialog->TabStrip1->setCurrentIndex(8);
    EXPECT_TRUE(dialog->grab().save(folder.filePath(QStringLiteral("config-Controls-Night.png"))));

    QTest::mousePress(dialog->cmdSDRPreviewColours, Qt::LeftButton);
    Display().mode(0);
    ShowBand();
    EXPECT_TRUE(main->grab().save(folder.filePath(QStringLiteral("main-window-Night.png"))));
    QTest::mouseRelease(dialog->cmdSDRPreviewColours, Qt::LeftButton);
    dialog->cmdCancel->click();
}

// The preset dialog as "Save to Preset" opens it on the fourth button, and a preset's details in
// the description window beside its button.
// A sub-band's description holding markup, as its tool tip shows it: the words, not a picture.
TEST_F(Screenshots, ToolTipOfADescriptionHoldingMarkup) {
    SubBandRecord& subBand = modBandPlan::MainBands[size_t(modBandPlan::CurrentMainBandIndex)].SubBands[0];
    subBand.Description = QStringLiteral("<font size=7>BIG</font><img src=\"/dev/stdin\"> 49 m band");
    main->SelectBandPlan(modBandPlan::CurrentMainBandIndex);
    QToolTip::showText(main->optSubBand[0]->mapToGlobal(QPoint(4, 4)), main->optSubBand[0]->toolTip(), main->optSubBand[0]);
    QWidget* tip = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("qtooltip_label") && widget->isVisible()) tip = widget;
    }
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->grab().save(folder.filePath(QStringLiteral("tooltip-description.png"))));
    QToolTip::hideText();
}

// The notice of an oscillator chip whose clock is 0, as the Qt dialogs show it (that it is not
// modal is MessageBox.ANoticeHoldingMarkupIsShownAsItStands's).
TEST_F(Screenshots, NoticeOfAChipWithoutAClock) {
    UserDialogs* fake = SetDialogs(nullptr);
    DDSChip& chip = *SharedVFO().OscType();
    const double clock = chip.ClkIn();
    EXPECT_THROW(chip.ClkIn(0), DivisionByZeroError);
    chip.SetFrequency(71000000);
    QMessageBox* notice = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) notice = box;
    }
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->grab().save(folder.filePath(QStringLiteral("notice-clock.png"))));
    notice->close();
    chip.ClkIn(clock);
    SetDialogs(fake);
}

TEST_F(Screenshots, PresetDialogAndDescriptionWindow) {
    SharedVFO().TunedFrequency(71000000);
    main->optMode[1]->setChecked(true);
    main->optFilter[2]->setChecked(true);
    SubBandRecord& subBand = modBandPlan::MainBands[size_t(modBandPlan::CurrentMainBandIndex)].SubBands[0];
    PresetRecord& preset = subBand.Presets[3];
    preset.Description = QStringLiteral("Evening net");
    preset.When = QStringLiteral("2024-05-06 07:08:09");
    subBand.ActivePreset = 3;
    dialogs.modalStep = [&](QDialog& dialog) {
        dialog.show();
        EXPECT_TRUE(dialog.grab().save(folder.filePath(QStringLiteral("preset-dialog.png"))));
    };
    main->mnuUserPresets_Save_Click();
    ASSERT_EQ(dialogs.modalShown.size(), 1u);

    preset.Caption = QStringLiteral("7100");
    preset.Settings.Loaded = true;
    preset.Settings.FreqCurrent = 7100000;
    preset.Settings.DemodMode = 1;
    preset.Settings.FilterMode = 2;
    main->PresetDescVisible = true;
    main->optPreset_MouseMove(3);
    ASSERT_TRUE(main->PresetDescWindow->isVisible());
    EXPECT_TRUE(main->PresetDescWindow->grab().save(folder.filePath(QStringLiteral("preset-description.png"))));
}

// The message of a program folder without band plans, as the program's message box lays it out,
// to message-no-band-plan.png.
class ScreenshotsWithoutBandPlans : public SupervisorFixture {};

TEST_F(ScreenshotsWithoutBandPlans, TheMessageNamesTheFolder) {
    auto supervisor = MakeSupervisor();
    ASSERT_EQ(supervisor->Initialise(), frmSupervisor::Ended);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    QMessageBox box(QMessageBox::Critical, dialogs.shown[0].title, dialogs.shown[0].prompt, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.show();
    // The folder on a line of its own, whole within the box's text.
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    const QString folderLine = QDir::toNativeSeparators(programFolder.path());
    EXPECT_TRUE(label->text().split(QLatin1Char('\n')).contains(folderLine)) << label->text().toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(folderLine), label->contentsRect().width()) << "the folder cut off";
    const QDir folder{QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots")};
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(box.grab().save(folder.filePath(QStringLiteral("message-no-band-plan.png"))));
}

}  // namespace
