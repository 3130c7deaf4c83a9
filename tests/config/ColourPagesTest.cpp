// The colours page and the display page's colour controls on a loaded dialog: picking, the two
// Defaults buttons, Preview held with the mouse, themes through the shared file dialog, and the
// live smoothing method.

#include "LoadedDialog.h"

#include "app/App.h"
#include "app/HiLiteBorder.h"
#include "app/Shape.h"
#include "config/ColourSwatches.h"
#include "config/ColourTheme.h"
#include "config/LiveColours.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstring>

namespace {

// Goes over the swatches and their buttons by way of the ColourSwatches::Rows table. A test queues
// answers in dialogs, clicks, and then reads back the requests recorded there; window records the
// painting asked of it.
class ColourPages : public LoadedDialog {
protected:
    // A row holds pointers to members, not widgets, so one table serves whichever dialog is
    // loaded; the member is itself a pointer, hence the second dereference.
    Shape& Swatch(const ColourSwatches::Row& row) const { return *(dialog.get()->*row.swatch); }
    QPushButton& Button(const ColourSwatches::Row& row) const { return *(dialog.get()->*row.button); }
    // Every swatch a colour of its own, unlike any default.
    void PaintSwatches() const {
        // Row 0 gets 0x010101, row 1 gets 0x020202 and so on. The + 1 keeps black out, which the
        // defaults test needs to tell an untouched swatch from one set to 0x000000.
        for (size_t i = 0; i < ColourSwatches::Rows.size(); ++i) Swatch(ColourSwatches::Rows[i]).FillColor(int32_t(0x010101 * (i + 1)));
    }
    // Has to be queued in fileAnswers before the click that opens the file dialog, because a
    // dialog that finds no answer counts as cancelled.
    FileDialogResult Chosen(const QString& path) const { return {true, {path}, 1}; }
};

// Rows and ColourTheme::Keys are separate tables matched by index alone, so moving an entry in one
// of them fails here at the first row that no longer lines up.
TEST_F(ColourPages, EverySwatchIsItsThemeKeyAndEveryButtonPicksIntoIt) {
    for (size_t i = 0; i < ColourSwatches::Rows.size(); ++i) {
        const ColourSwatches::Row& row = ColourSwatches::Rows[i];
        EXPECT_EQ(Swatch(row).objectName(), QLatin1String(ColourTheme::Keys[i]));
        Swatch(row).FillColor(0x123456);
        // The answer differs for each row, so a button wired to another row's swatch would be
        // noticed. The first click uses it up, which makes the second click a cancelled one.
        dialogs.colourAnswers.push_back(int32_t(i + 1));
        Button(row).click();
        EXPECT_EQ(dialogs.colourRequests.back().initial, 0x123456u);
        EXPECT_EQ(dialogs.colourRequests.back().parent, dialog.get());
        EXPECT_EQ(Swatch(row).FillColor(), int32_t(i + 1)) << i;
        Button(row).click();  // cancelled: the swatch keeps its colour
        EXPECT_EQ(Swatch(row).FillColor(), int32_t(i + 1)) << i;
    }
}

TEST_F(ColourPages, TheDefaultsButtonsGiveTheirColumns) {
    // One row gives a swatch's colour after each button: controls after cmdSDRControlDefaults,
    // display after cmdScopeDefaults. -1 can mark an untouched swatch because colours run from 0
    // to 0xFFFFFF. Where both buttons set a swatch they agree, except for the filter curve:
    // 0xC0C0C0 from one, 0x0000C0 from the other.
    struct Case {
        const char* swatch;
        int32_t controls, display;  // -1: the display page's button leaves it
    };
    const Case cases[] = {
        {"shpSDRBackGroundColour", 0x000000, -1},      {"shpSDRLabelColour", 0xBFBF00, -1},
        {"shpSDRTuningColour", 0x0000FF, -1},          {"shpSDRFrameNormalColour", 0xBFBF00, -1},
        {"shpSDRFrameFocusColour", 0xFFFF00, -1},      {"shpNormalScrollLabelColour", 0xBFBF00, -1},
        {"shpFocusScrollLabelColour", 0x0000FF, -1},   {"shpScopeBackColour", 0x000000, 0x000000},
        {"shpScopeGraticuleColour", 0x007F00, 0x007F00}, {"shpScopeXTextColour", 0xFFFF00, 0xFFFF00},
        {"shpScopeYTextColour", 0xFF7F00, 0xFF7F00},   {"shpScopeY1Colour", 0x00FF00, 0x00FF00},
        {"shpScopeY2Colour", 0x00FFFF, 0x00FFFF},      {"shpScopeFilterCurveColour", 0xC0C0C0, 0x0000C0},
        {"shpScopeNotchFilterColour", 0xC0FF60, 0xC0FF60},
    };
    const auto swatch = [&](const char* name) { return dialog->findChild<Shape*>(QLatin1String(name)); };
    PaintSwatches();
    const frmConfig::Colours before = dialog->SwatchColours();
    // The display button goes first, while the painted colours can still show which swatches it
    // leaves alone. The other button gives every swatch in the table a default, black among them.
    dialog->cmdScopeDefaults->click();
    for (const Case& c : cases) {
        const int32_t painted = swatch(c.swatch)->FillColor();
        if (c.display < 0) EXPECT_NE(painted, 0x000000) << c.swatch;  // still the painted colour
        else EXPECT_EQ(painted, c.display) << c.swatch;
    }
    EXPECT_EQ(dialog->SwatchColours().SDRBackground, before.SDRBackground);

    dialog->chkScollLabelHiliteBorder->setChecked(true);
    dialog->cmdSDRControlDefaults->click();
    for (const Case& c : cases) EXPECT_EQ(swatch(c.swatch)->FillColor(), c.controls) << c.swatch;
    EXPECT_FALSE(dialog->chkScollLabelHiliteBorder->isChecked());
    EXPECT_TRUE(dialog->chkShowClock->isChecked());
}

TEST_F(ColourPages, DefaultsThenCancelChangesNothingLive) {
    const SDRColourScheme scheme = PublicVars.SDRColourSchemes;
    const int32_t filterCurve = SharedSpectrumAnalyser().FilterCurveColour();
    // The controls button unticks the highlight box, so the flag has to start as true for a stray
    // live write to show. It outlives the test, hence the reset to false near the end.
    MouseOverS::HiLiteBorder = true;
    dialog->cmdSDRControlDefaults->click();
    dialog->cmdScopeDefaults->click();
    dialog->cmdCancel_Click();
    EXPECT_EQ(PublicVars.SDRColourSchemes.SDRLabelColour, scheme.SDRLabelColour);
    EXPECT_EQ(PublicVars.SDRColourSchemes.SDRBackgroundColour, scheme.SDRBackgroundColour);
    EXPECT_EQ(SharedSpectrumAnalyser().FilterCurveColour(), filterCurve);
    EXPECT_TRUE(MouseOverS::HiLiteBorder);
    EXPECT_TRUE(window.appearance.empty());
    MouseOverS::HiLiteBorder = false;
    // Opened again, the dialog still shows the defaults.
    EXPECT_EQ(&Open(), dialog.get()) << "not the loaded dialog";
}

TEST_F(ColourPages, PreviewShowsTheSwatchesWhileHeldAndTheSnapshotAfter) {
    dialog->show();
    const frmConfig::Colours snapshot = dialog->ColourSnapshot;
    PaintSwatches();
    const frmConfig::Colours edited = dialog->SwatchColours();
    clsSpectrumAnalyser& display = SharedSpectrumAnalyser();
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        // Cleared for each button, so the 8 entries counted below belong to one press and its
        // release.
        window.appearance.clear();
        QTest::mousePress(dialog->cmdSDRPreviewColours, button);
        EXPECT_EQ(PublicVars.SDRColourSchemes.SDRTuningColour, edited.SDRTuning);
        EXPECT_EQ(display.ScopeBackColour(), edited.ScopeBack);
        EXPECT_EQ(display.ControlColourFocused, edited.ScrollLabelFocus);
        EXPECT_EQ(window.backColor, edited.SDRBackground);
        QTest::mouseRelease(dialog->cmdSDRPreviewColours, button);
        EXPECT_EQ(PublicVars.SDRColourSchemes.SDRTuningColour, snapshot.SDRTuning);
        EXPECT_EQ(PublicVars.SDRColourSchemes.ScrollableLabelNormalColour, snapshot.ScrollLabelNormal);
        EXPECT_EQ(display.ScopeBackColour(), snapshot.ScopeBack);
        EXPECT_EQ(display.Y2BaseColour(), snapshot.Y2Base);
        // Each label colour in its own place.
        EXPECT_EQ(display.ControlColourFocused, snapshot.ScrollLabelFocus);
        EXPECT_EQ(display.ControlColourNormal, snapshot.ScrollLabelNormal);
        EXPECT_EQ(window.backColor, snapshot.SDRBackground);
        EXPECT_EQ(window.appearance.size(), 8u);  // painted at press and at release
        EXPECT_EQ(dialog->SwatchColours().SDRTuning, edited.SDRTuning);  // the swatches keep the edits
    }
}

// QAbstractButton gives out its pressed and released signals for the space key and for click()
// too, so a Preview connected to those signals would fail here; it has to follow the mouse events
// themselves. That is also what lets the right button work in the test above.
TEST_F(ColourPages, PreviewAnswersTheMouseOnly) {
    dialog->show();
    PaintSwatches();
    const SDRColourScheme scheme = PublicVars.SDRColourSchemes;
    EXPECT_EQ(dialog->cmdSDRPreviewColours->focusPolicy(), Qt::NoFocus);
    QTest::keyClick(dialog->cmdSDRPreviewColours, Qt::Key_Space);
    dialog->cmdSDRPreviewColours->click();
    EXPECT_EQ(PublicVars.SDRColourSchemes.SDRTuningColour, scheme.SDRTuningColour);
    EXPECT_TRUE(window.appearance.empty());
}

TEST_F(ColourPages, TheReleaseReturnsToTheAppliedColoursAlsoWhenOpenedAgain) {
    dialog->show();
    PaintSwatches();
    const frmConfig::Colours applied = dialog->SwatchColours();
    // Apply moves the snapshot on to the applied colours. If it kept the colours from the load,
    // the next release of Preview would undo the Apply.
    dialog->cmdApply->click();
    EXPECT_EQ(PublicVars.SDRColourSchemes.SDRBackgroundColour, applied.SDRBackground);
    // Holding Preview with other swatches, then letting go, leaves the applied colours in force.
    Swatch(ColourSwatches::Rows[0]).FillColor(0x0A0B0C);
    QTest::mousePress(dialog->cmdSDRPreviewColours, Qt::LeftButton);
    EXPECT_EQ(PublicVars.SDRColourSchemes.SDRBackgroundColour, 0x0A0B0C);
    QTest::mouseRelease(dialog->cmdSDRPreviewColours, Qt::LeftButton);
    EXPECT_EQ(PublicVars.SDRColourSchemes.SDRBackgroundColour, applied.SDRBackground);
    EXPECT_EQ(SharedSpectrumAnalyser().FilterCurveColour(), applied.FilterCurve);
    EXPECT_EQ(SharedSpectrumAnalyser().ScopeBackColour(), applied.ScopeBack);

    dialog->cmdCancel_Click();
    // Cancel only hid the dialog, so Open() hands back the same one. The press and release that
    // follow must not bring back the colours from before the Apply.
    frmConfig& again = Open();
    ASSERT_EQ(&again, dialog.get());
    QTest::mousePress(dialog->cmdSDRPreviewColours, Qt::LeftButton);
    QTest::mouseRelease(dialog->cmdSDRPreviewColours, Qt::LeftButton);
    EXPECT_EQ(PublicVars.SDRColourSchemes.SDRBackgroundColour, applied.SDRBackground);
    EXPECT_EQ(SharedSpectrumAnalyser().FilterCurveColour(), applied.FilterCurve);
}

TEST_F(ColourPages, AThemeSavedAndLoadedGivesBackEverySwatch) {
    // Both theme dialogs must start in the application path. It is shared state, cleared on the
    // last line; the checks between are EXPECT, not ASSERT, so a failure does not return early and
    // skip that.
    App::Path(folder.path());
    PaintSwatches();
    const frmConfig::Colours saved = dialog->SwatchColours();
    const QString path = Path("Night.thm");
    dialogs.fileAnswers.push_back(Chosen(path));
    dialog->cmdSDRColoursSave->click();
    const FileDialogRequest save = dialogs.fileRequests.back();
    EXPECT_EQ(save.title, "Save SDr Colour Theme Filename");
    EXPECT_EQ(save.directory, folder.path());
    EXPECT_EQ(save.filters, QStringList{"SDR Colour Themes (*.thm)"});
    EXPECT_EQ(save.defaultSuffix, "thm");
    EXPECT_FALSE(save.fileMustExist);
    EXPECT_TRUE(Read(path).startsWith("[SDRColours]\r\nName=Night.thm\r\n"));

    dialog->cmdSDRControlDefaults->click();
    dialogs.fileAnswers.push_back(Chosen(path));
    dialog->cmdSDRColoursLoad->click();
    const FileDialogRequest load = dialogs.fileRequests.back();
    EXPECT_EQ(load.title, "Load SDr Colour Theme Filename");
    EXPECT_EQ(load.directory, folder.path());
    EXPECT_EQ(load.fileName, QString());
    EXPECT_TRUE(load.fileMustExist);
    const frmConfig::Colours loaded = dialog->SwatchColours();
    // Compares all the fields at once, which works only while Colours holds plain values with no
    // padding bytes between them.
    EXPECT_EQ(std::memcmp(&loaded, &saved, sizeof loaded), 0);
    EXPECT_TRUE(dialogs.shown.empty());

    // A Save after a Load may name a new file.
    dialogs.fileAnswers.push_back(Chosen(Path("Day.thm")));
    dialog->cmdSDRColoursSave->click();
    EXPECT_FALSE(dialogs.fileRequests.back().fileMustExist);
    EXPECT_TRUE(QFile::exists(Path("Day.thm")));
    App::Path(QString());
}

TEST_F(ColourPages, CancelledThemeDialogsChangeNothing) {
    const QString path = Path("Night.thm");
    dialogs.fileAnswers.push_back(Chosen(path));
    dialog->cmdSDRColoursSave->click();  // an earlier dialog chose a file
    const QByteArray content = Read(path);
    // Painted after the first save, so the file and the swatches differ: a load that ran on the
    // earlier path would change the swatches, and a save that did so would change the file.
    PaintSwatches();
    const frmConfig::Colours painted = dialog->SwatchColours();
    dialog->cmdSDRColoursLoad->click();  // no answer: cancelled
    dialog->cmdSDRColoursSave->click();
    const frmConfig::Colours after = dialog->SwatchColours();
    EXPECT_EQ(std::memcmp(&after, &painted, sizeof after), 0);
    EXPECT_EQ(Read(path), content);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ColourPages, ADamagedThemeIsReportedAndKeepsItsSwatches) {
    struct Case {
        const char* name;
        QByteArray content;
        const char* where;
    };
    const Case cases[] = {
        {"Binary.thm", QByteArray("[SDRColours]\nshpScopeY1Colour=5\n\0\1", 34), "line 3"},
        {"Text.thm", "[SDRColours]\nshpScopeY1Colour=abc\n", "line 2 (shpScopeY1Colour=abc)"},
        {"Negative.thm", "[SDRColours]\nshpScopeY1Colour=-5\n", "line 2 (shpScopeY1Colour=-5)"},
        {"Large.thm", "[SDRColours]\n\nshpScopeY1Colour=99999999\n", "line 3 (shpScopeY1Colour=99999999)"},
    };
    for (const Case& c : cases) {
        const QString path = Path(c.name);
        Write(path, c.content);
        dialog->shpScopeY1Colour->FillColor(0x00AA00);
        dialogs.fileAnswers.push_back(Chosen(path));
        dialog->cmdSDRColoursLoad->click();
        ASSERT_FALSE(dialogs.shown.empty()) << c.name;
        EXPECT_TRUE(dialogs.shown.back().prompt.contains(path)) << c.name;
        EXPECT_TRUE(dialogs.shown.back().prompt.contains(QLatin1String(c.where))) << dialogs.shown.back().prompt.toStdString();
        EXPECT_EQ(dialog->shpScopeY1Colour->FillColor(), 0x00AA00) << c.name;
        EXPECT_EQ(Read(path), c.content) << c.name;
    }
    // Saving over the unreadable one is refused with a message.
    const size_t messages = dialogs.shown.size();
    dialogs.fileAnswers.push_back(Chosen(Path("Binary.thm")));
    dialog->cmdSDRColoursSave->click();
    EXPECT_EQ(dialogs.shown.size(), messages + 1);
    EXPECT_EQ(Read(Path("Binary.thm")), cases[0].content);
}

TEST_F(ColourPages, TheSmoothingMethodActsLiveAndCancelKeepsIt) {
    clsSpectrumAnalyser& display = SharedSpectrumAnalyser();
    // The choice reaches the analyser in the click itself, without Apply, so Cancel has nothing
    // held back to drop. The last click works on the hidden dialog and leaves the shared analyser
    // at method 0.
    dialog->optSpectrumSmoothMethod[1]->click();
    EXPECT_EQ(display.SpectrumSmoothMethod(), 1);
    dialog->cmdCancel_Click();
    EXPECT_EQ(display.SpectrumSmoothMethod(), 1);
    dialog->optSpectrumSmoothMethod[0]->click();
    EXPECT_EQ(display.SpectrumSmoothMethod(), 0);
}

}  // namespace
