// The colours page's swatches, their defaults and themes, and the display page's smoothing
// method. Swatches change only the dialog; Apply and Preview put them live.

#include "config/frmConfig.h"

#include "app/App.h"
#include "app/PublicFuncs.h"
#include "app/PublicVars.h"
#include "app/Shape.h"
#include "app/clsComDlg.h"
#include "config/ColourSwatches.h"
#include "config/ColourTheme.h"
#include "display/clsSpectrumAnalyser.h"
#include "platform/UserDialogs.h"

#include <QCheckBox>

namespace ColourSwatches {

namespace {
// Keeps one table, Rows, that ties each colour swatch to its button and its defaults, so that
// handlers loop over the table instead of naming swatches one by one. The two defaults buttons
// copy table colours into the swatches, Load and Save exchange them with a theme file by row
// position, and PickColour changes a single swatch. The smoothing choice stands apart: it goes
// straight to the shared analyser and doesn't wait for Apply.
const int32_t CyanAt75 = PublicFuncs::ScaleColour(0x00FFFF00, 75);
}

// Row order matters: slot i of a ColourTheme array belongs to row i, so swapping two rows here
// would put loaded colours into the wrong swatches. Red is the low byte, which makes 0x000000FF
// red and 0x00FFFF00 cyan.
const std::array<Row, ColourTheme::ColourCount> Rows = {{
    {&frmConfig::shpSDRBackGroundColour, &frmConfig::cmdSDrBackGroundColour, 0x00000000, Untouched},
    {&frmConfig::shpSDRFrameFocusColour, &frmConfig::cmdSDRFrameFocusColour, 0x00FFFF00, Untouched},
    {&frmConfig::shpSDRFrameNormalColour, &frmConfig::cmdSDRFrameNormalColour, CyanAt75, Untouched},
    {&frmConfig::shpSDRLabelColour, &frmConfig::cmdSDrLabelColour, CyanAt75, Untouched},
    {&frmConfig::shpSDRTuningColour, &frmConfig::cmdSDRTuningColour, 0x000000FF, Untouched},
    {&frmConfig::shpNormalScrollLabelColour, &frmConfig::cmdNormalScrollLabelColour, CyanAt75, Untouched},
    {&frmConfig::shpFocusScrollLabelColour, &frmConfig::cmdFocusScrollLabelColour, 0x000000FF, Untouched},
    {&frmConfig::shpScopeBackColour, &frmConfig::cmdScopeColour, 0x00000000, 0x00000000},
    {&frmConfig::shpScopeGraticuleColour, &frmConfig::cmdScopeGraticule, 0x00007F00, 0x00007F00},
    {&frmConfig::shpScopeY1Colour, &frmConfig::cmdScopeY1Colour, 0x0000FF00, 0x0000FF00},
    {&frmConfig::shpScopeY2Colour, &frmConfig::cmdScopeY2Colour, 0x0000FFFF, 0x0000FFFF},
    {&frmConfig::shpScopeNotchFilterColour, &frmConfig::cmdScopeNotchFilterColour, 0x00C0FF60, 0x00C0FF60},
    {&frmConfig::shpScopeFilterCurveColour, &frmConfig::cmdScopeFilterCurveColour, 0x00C0C0C0, 0x000000C0},
    {&frmConfig::shpScopeXTextColour, &frmConfig::cmdScopeXTextColour, 0x00FFFF00, 0x00FFFF00},
    {&frmConfig::shpScopeYTextColour, &frmConfig::cmdScopeYTextColour, 0x00FF7F00, 0x00FF7F00},
}};

}  // namespace ColourSwatches

using ColourSwatches::Rows;

namespace {

// The shared dialog object set up for a theme file in the program folder.
clsComDlg& ThemeDialog(const QString& title, int32_t existFlags) {
    // The DREAM page's Browse button uses this same object, so settings left by an earlier caller
    // are replaced here before the dialog opens.
    clsComDlg& dialog = PublicVars.ComDlg();
    dialog.AllowMultiSelect(false);
    dialog.DialogTitle(title);
    dialog.Directory(App::Path());
    dialog.ExistFlags(existFlags);
    dialog.Filename(QString());
    dialog.Extension(QStringLiteral("thm"));
    dialog.Filter(QStringLiteral("SDR Colour Themes (*.thm)|*.thm"));
    dialog.ReadOnlyIsVisible(false);
    return dialog;
}

void Report(const QString& problem) {
    if (!problem.isEmpty()) Dialogs().MsgBox(problem, MsgBoxStyle::Exclamation, App::Title());
}

}  // namespace

void frmConfig::optSpectrumSmoothMethod_Click(int16_t index) { SharedSpectrumAnalyser().SpectrumSmoothMethod(index); }

void frmConfig::PickColour(Shape& swatch) {
    const int32_t colour = PublicVars.ComDlg().SelectColour(this, swatch.FillColor(), true);
    // A result of -1 leaves the swatch as it was. It can't be mistaken for a colour whose top byte
    // is zero, such as white, 0x00FFFFFF.
    if (colour != -1) swatch.FillColor(colour);
}

void frmConfig::cmdSDRControlDefaults_Click() {
    for (const ColourSwatches::Row& row : Rows) (this->*row.swatch)->FillColor(row.controlsDefault);
    chkScollLabelHiliteBorder->setChecked(false);
    chkShowClock->setChecked(true);
}

void frmConfig::cmdScopeDefaults_Click() {
    for (const ColourSwatches::Row& row : Rows) {
        // Seven rows are Untouched and keep their colour. Pressed right after
        // cmdSDRControlDefaults, this changes just the filter curve, from 0x00C0C0C0 to
        // 0x000000C0, since the other seven display defaults equal the controls defaults.
        if (row.displayDefault != ColourSwatches::Untouched) (this->*row.swatch)->FillColor(row.displayDefault);
    }
}

void frmConfig::cmdSDRColoursLoad_Click() {
    clsComDlg& dialog = ThemeDialog(QStringLiteral("Load SDr Colour Theme Filename"), clsComDlg::FlagFileMustExist);
    if (!dialog.ShowOpen()) return;
    const ColourTheme::Loaded theme = ColourTheme::Read(dialog.Filename());
    for (size_t i = 0; i < Rows.size(); ++i) {
        // A colour the theme doesn't supply leaves its swatch alone. The problem is reported after
        // the loop, so the colours that were read show even then.
        if (theme.colours[i]) (this->*Rows[i].swatch)->FillColor(*theme.colours[i]);
    }
    Report(theme.problem);
}

void frmConfig::cmdSDRColoursSave_Click() {
    clsComDlg& dialog = ThemeDialog(QStringLiteral("Save SDr Colour Theme Filename"), clsComDlg::FlagCreatePrompt);
    if (!dialog.ShowOpen()) return;
    ColourTheme::Colours colours{};
    for (size_t i = 0; i < Rows.size(); ++i) colours[i] = (this->*Rows[i].swatch)->FillColor();
    Report(ColourTheme::Write(dialog.Filename(), colours));
}
