// The General and Soundcard pages' options: the recordings folder, the priority list's typed
// text and the two live I/Q corrections with their labels, tool tips and mouse presses.

#include "LoadedDialog.h"

#include "dsp/FilterDesign.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {

using OptionsPage = LoadedDialog;

// Moves the sliders, boxes and lists of a loaded dialog and checks which changes act at once and
// which wait for Apply. Both correction sliders write PublicVars directly; the phase slider also
// sets the angle of HilbertFilter1 and asks the main window to rebuild its filter, which the
// recording window counts. The recordings folder, by contrast, stays in its box, and text typed
// into the priority list has no effect.
TEST_F(OptionsPage, ThePhaseSliderSetsTheCorrectionTheFilterAndAsksARebuild) {
    struct Case {
        int value;
        const char* label;
        const char* toolTip;
    };
    // The slider counts hundredths of a degree: 525 is 5.25 degrees, and 5.25 * Pi / 180 gives
    // 0.0916 radians. Neighbouring cases differ because QSlider signals no change when it is set
    // to the value it already has.
    for (const Case& c : {Case{525, "05.25 Degrees", "0.0916 Radians"}, Case{-4500, "-45.00 Degrees", "-0.7854 Radians"},
                          Case{9000, "90.00 Degrees", "1.5708 Radians"}, Case{0, "00.00 Degrees", "0.0000 Radians"}}) {
        // Counted afresh for each case, so every move must ask for exactly one rebuild.
        const int32_t rebuilds = window.filterRequests;
        dialog->sldPhaseAngle->setValue(c.value);
        const double radians = c.value / 100.0 * FilterDesign::Pi / 180;
        EXPECT_EQ(dialog->lblPhaseAngle->text(), c.label);
        EXPECT_EQ(dialog->sldPhaseAngle->toolTip(), c.toolTip);
        EXPECT_DOUBLE_EQ(PublicVars.SoundcardCorrection, radians) << c.value;
        EXPECT_DOUBLE_EQ(receiver->Filters.HilbertFilter1->PhaseAngle, radians) << c.value;
        EXPECT_EQ(window.filterRequests, rebuilds + 1) << c.value;
    }
    EXPECT_NEAR(9000 / 100.0 * FilterDesign::Pi / 180, 1.5708, 1e-4);
}

TEST_F(OptionsPage, TheGainSliderSetsTheBalanceWithoutARebuild) {
    struct Case {
        int value;
        const char* text;
        double balance;
    };
    const int32_t rebuilds = window.filterRequests;
    // The slider counts ten-thousandths: 2500 gives 0.25, and a single step gives 0.0001.
    for (const Case& c : {Case{2500, "0.2500", 0.25}, Case{-10000, "-1.0000", -1.0}, Case{1, "0.0001", 0.0001}}) {
        dialog->sldAmpBalance->setValue(c.value);
        EXPECT_EQ(dialog->lblAmplitudeGain->text(), c.text);
        EXPECT_EQ(dialog->sldAmpBalance->toolTip(), c.text);
        EXPECT_DOUBLE_EQ(PublicVars.SoundcardCorrectionAmpBalance, c.balance);
    }
    EXPECT_EQ(window.filterRequests, rebuilds);
    dialog->cmdCancel_Click();  // live: nothing to undo
    EXPECT_DOUBLE_EQ(PublicVars.SoundcardCorrectionAmpBalance, 0.0001);
}

TEST_F(OptionsPage, TheLoadWritesTheStoredCorrectionsBackThroughTheSliders) {
    // This is 5.25 degrees cut to ten decimals, a little under 525 slider steps, so dropping the
    // fraction instead of rounding would show 524.
    PublicVars.SoundcardCorrection = 0.0916297857;
    PublicVars.SoundcardCorrectionAmpBalance = 0.25;
    frmConfig loaded(owner.get());
    Load(loaded);
    EXPECT_EQ(loaded.sldPhaseAngle->value(), 525);
    // The stored value is now the one computed from the slider's whole step, no longer the digits
    // set above.
    EXPECT_DOUBLE_EQ(PublicVars.SoundcardCorrection, 525 / 100.0 * FilterDesign::Pi / 180);
    EXPECT_EQ(loaded.lblPhaseAngle->text(), "05.25 Degrees");
    EXPECT_EQ(loaded.sldAmpBalance->value(), 2500);
    EXPECT_EQ(loaded.lblAmplitudeGain->text(), "0.2500");
    EXPECT_DOUBLE_EQ(PublicVars.SoundcardCorrectionAmpBalance, 0.25);
}

TEST_F(OptionsPage, ARightPressResetsASliderAndAnyPressRunsItsHandler) {
    dialog->show();
    QSlider& phase = *dialog->sldPhaseAngle;
    QSlider& gain = *dialog->sldAmpBalance;
    phase.setValue(-4500);
    gain.setValue(2500);
    int32_t rebuilds = window.filterRequests;
    QTest::mousePress(&phase, Qt::RightButton);
    QTest::mouseRelease(&phase, Qt::RightButton);
    EXPECT_EQ(phase.value(), 0);
    EXPECT_EQ(dialog->lblPhaseAngle->text(), "00.00 Degrees");
    EXPECT_EQ(phase.toolTip(), "0.0000 Radians");
    EXPECT_DOUBLE_EQ(PublicVars.SoundcardCorrection, 0.0);
    // The reset from -4500 to 0 asks for one rebuild, not two.
    EXPECT_EQ(window.filterRequests, rebuilds + 1);

    QTest::mousePress(&gain, Qt::RightButton);
    QTest::mouseRelease(&gain, Qt::RightButton);
    EXPECT_EQ(gain.value(), 0);
    EXPECT_EQ(dialog->lblAmplitudeGain->text(), "0.0000");
    EXPECT_DOUBLE_EQ(PublicVars.SoundcardCorrectionAmpBalance, 0.0);

    // A left press on the handle moves nothing, yet the handler runs and asks a rebuild.
    PublicVars.SoundcardCorrection = 1;
    rebuilds = window.filterRequests;
    QTest::mouseClick(&phase, Qt::LeftButton, {}, phase.rect().center());
    EXPECT_EQ(phase.value(), 0);
    // The 1 planted above is overwritten although the slider never moved, which shows that the
    // press itself ran the handler.
    EXPECT_DOUBLE_EQ(PublicVars.SoundcardCorrection, 0.0);
    EXPECT_EQ(window.filterRequests, rebuilds + 1);
}

TEST_F(OptionsPage, TheRecordingsFolderComesFromAFolderDialog) {
    PublicVars.SaveRecordingsPath = folder.path();
    dialog->txtSaveRecordingsPath->setText(QStringLiteral("/typed/elsewhere"));
    struct Case {
        QString answer;
        QString shown;
    };
    const QString rec = folder.filePath(QStringLiteral("rec"));
    // A trailing slash is dropped, so "rec/" is shown as "rec", but the root "/" stays whole. The
    // cancelled case comes last and expects the "/" left by the case before it, so the order
    // matters.
    for (const Case& c : {Case{rec, rec}, Case{rec + QStringLiteral("/"), rec}, Case{QStringLiteral("/"), QStringLiteral("/")},
                          Case{QString(), QStringLiteral("/")}}) {
        dialogs.folderAnswers.push_back(c.answer);  // empty: cancelled
        dialog->cmdSavePath->click();
        EXPECT_EQ(dialog->txtSaveRecordingsPath->text(), c.shown) << c.answer.toStdString();
        // It starts in the folder in force, not in the box's text.
        EXPECT_EQ(dialogs.folderRequests.back(),
                  std::make_pair(QStringLiteral("Select Path for Saving Recordings"), folder.path()));
    }
    EXPECT_EQ(PublicVars.SaveRecordingsPath, folder.path());  // only Apply stores it
}

TEST_F(OptionsPage, TextTypedIntoThePriorityListChangesNothing) {
    dialog->show();
    dialog->cboRunPriority->setCurrentIndex(2);  // "Normal"
    // Fixes the starting value, since the checks below only show that typing leaves it unchanged.
    ASSERT_EQ(dialog->NewRunPriority, 32);
    QTest::keyClicks(dialog->cboRunPriority->lineEdit(), QStringLiteral("Fast"));
    EXPECT_EQ(dialog->NewRunPriority, 32);
    // Return is checked apart from the typing because an editable QComboBox can insert the typed
    // text as a new entry on that key.
    QTest::keyClick(dialog->cboRunPriority->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog->NewRunPriority, 32);
}

}  // namespace
