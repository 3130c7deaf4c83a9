// The DREAM, Spectrum Display, Controls and About pages.

#include "config/frmConfig.h"

#include "app/Shape.h"
#include "config/ConfigControls.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace ConfigControls;

namespace {

// Builds four pages of the configuration dialog and reads the colour swatches back. Each Build
// method creates widgets, points frmConfig's members at them and then lays them out on the page it
// is given. ColourGroup does the same for a group of swatch and button pairs, driven by a short
// table of member pointers, and serves both the Spectrum and the Controls page. SwatchColours
// gathers the chosen colours into one value; it follows the swatch pointers unchecked, so
// BuildControlsPage must have run first.
constexpr int SwatchSize = 17;  // pixels, square

// The page becomes the group's Qt parent and deletes it along with itself, so callers keep a plain
// pointer and don't free it.
QGroupBox* Group(QWidget& page, const char* name, const QString& caption) {
    auto* group = new QGroupBox(caption, &page);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}

}  // namespace

// A colour button and its swatch, left of it.
struct frmConfig::ColourChoice {
    // A pointer to member names which frmConfig field to fill, not its value, so a table can be
    // written before the button exists.
    QPushButton* frmConfig::*button;
    const char* buttonName;
    const char* caption;
    Shape* frmConfig::*swatch;
    const char* swatchName;
};

// Creates one row per choice and stores the new widgets through the choice's member pointers, so
// after the call the named frmConfig members are set. The rows follow the order of the list, and
// the group's layout is a QGridLayout, which BuildControlsPage relies on when it adds a check box
// to Frame2.
QGroupBox* frmConfig::ColourGroup(QWidget& page, const char* name, const QString& caption,
                                  std::initializer_list<ColourChoice> choices) {
    QGroupBox* group = Group(page, name, caption);
    auto* rows = new QGridLayout(group);
    rows->setContentsMargins(6, 4, 6, 4);  // five groups of up to four rows fit the page's height
    rows->setVerticalSpacing(3);
    int row = 0;
    for (const ColourChoice& choice : choices) {
        // The assignment runs from right to left: the new Shape goes first into the frmConfig
        // member that the choice names, then into the local pointer.
        Shape* swatch = this->*choice.swatch = new Shape(group);
        swatch->setObjectName(QString::fromLatin1(choice.swatchName));
        swatch->setFixedSize(SwatchSize, SwatchSize);
        this->*choice.button = Button(*group, choice.buttonName, QString::fromLatin1(choice.caption));
        rows->addWidget(swatch, row, 0);
        // The row number moves on only here, after the swatch has used it, so both land on the
        // same line. The three choices of Frame4 take rows 0, 1 and 2.
        rows->addWidget(this->*choice.button, row++, 1);
    }
    return group;
}

void frmConfig::BuildDreamPage(QFrame& page) {
    chkDreamRunOnDRM = CheckBox(page, "chkDreamRunOnDRM", QStringLiteral("Run DREAM.EXE on DRM"),
                                QStringLiteral("Run DREAM.EXE when DRM mode selected"));
    // The font is copied, made bold and set again because a widget's own font can't be changed in
    // place; size and family stay as they were.
    QFont bold = chkDreamRunOnDRM->font();
    bold.setBold(true);
    chkDreamRunOnDRM->setFont(bold);
    chkMuteAFOnDRM = CheckBox(page, "chkMuteAFOnDRM", QStringLiteral("Mute SDR AF on DRM Mode Selected"),
                              QStringLiteral("Mute AF Output when DRM selected"));
    chkCloseSoundCardOnDRM = CheckBox(page, "chkCloseSoundCardOnDRM", QStringLiteral("Close Soundcard on DRM Mode"),
                                      QStringLiteral("Release Soundcard when DRM Selected - Win98"));
    chkDreamCloseOnModeChange = CheckBox(page, "chkDreamCloseOnModeChange", QStringLiteral("Close Dream on Mode Change"),
                                         QStringLiteral("Kill DREAM.EXE when Changing Demod mode away from DRM"));
    chkDreamCloseOnExit = CheckBox(page, "chkDreamCloseOnExit", QStringLiteral("Close Dream On SDR Exit"),
                                   QStringLiteral("Kill DREAM.EXE when RovuvOZI exists"));
    frDreamWindowMode = Group(page, "frDreamWindowMode", QStringLiteral("Dream Window"));
    frDreamWindowMode->setToolTip(QStringLiteral("Set DREAM.EXE Window Style"));
    // Both arrays run parallel to optDreamWindow and need an entry for each of its buttons. The
    // position counts elsewhere too: cmdDreamDefault_Click picks "Min" as index 1.
    const char* styles[] = {"Default", "Min", "Hide"};
    const char* styleTips[] = {"Run DREAM with Window showing", "Run DREAM minimised", "Run DREAM hidden"};
    auto* styleRow = new QHBoxLayout(frDreamWindowMode);
    for (size_t i = 0; i < optDreamWindow.size(); ++i) {
        optDreamWindow[i] = Option(*frDreamWindowMode, QStringLiteral("optDreamWindow_%1").arg(i),
                                   QString::fromLatin1(styles[i]), QString::fromLatin1(styleTips[i]));
        styleRow->addWidget(optDreamWindow[i]);
    }
    // Radio buttons with a common parent exclude one another by default, but none starts checked,
    // so "Default" is chosen here to leave no empty choice.
    optDreamWindow[0]->setChecked(true);
    txtPathToDream = TextBox(page, "txtPathToDream", {}, QStringLiteral("Full Pathname of DREAM.EXE"));
    cmdFindDREAM = Button(page, "cmdFindDREAM", QStringLiteral("&Browse"), QStringLiteral("Locate DREAM.EXE"));
    lblSDRDreamArgs = Label(page, QStringLiteral("lblSDRDreamArgs"), QStringLiteral("-M 0 -I 0 -O 0"),
                            QStringLiteral("SDR generated Dream.exe cli args"));
    lblSDRDreamArgs->setFrameShape(QFrame::Box);
    // A label normally lets its parent's background show through; without this the white set in
    // the palette below wouldn't be painted.
    lblSDRDreamArgs->setAutoFillBackground(true);
    QPalette white = lblSDRDreamArgs->palette();
    // Without a colour group, setColor changes the active, inactive and disabled colours alike, so
    // the label stays white although it is disabled two lines further on.
    white.setColor(QPalette::Window, Qt::white);
    lblSDRDreamArgs->setPalette(white);
    lblSDRDreamArgs->setEnabled(false);
    txtDreamProgArgs = TextBox(page, "txtDreamProgArgs", {}, QStringLiteral("DREAM.EXE Arguments"));
    cmdDreamDefault = Button(page, "cmdDreamDefault", QStringLiteral("Defaults"), QStringLiteral("Set to Default Values"));

    auto* grid = new QGridLayout(&page);
    // Created without a parent, this layout belongs to nobody until addLayout hands it to the
    // grid, which then owns it.
    auto* boxes = new QVBoxLayout;
    boxes->setSpacing(0);
    for (QCheckBox* box :
         {chkDreamRunOnDRM, chkMuteAFOnDRM, chkCloseSoundCardOnDRM, chkDreamCloseOnModeChange, chkDreamCloseOnExit}) {
        // The alignment keeps each box at its natural width; otherwise it would be stretched
        // across both grid columns that the layout spans.
        boxes->addWidget(box, 0, Qt::AlignLeft);
    }
    grid->addLayout(boxes, 0, 0, 1, 2);
    grid->addWidget(frDreamWindowMode, 0, 2, 1, 2, Qt::AlignTop);
    QLabel* program = DeviceLabel(12, QStringLiteral("DREAM Program"), page);
    program->setToolTip(QStringLiteral("Location of DREAM"));
    grid->addWidget(program, 1, 0);
    grid->addWidget(txtPathToDream, 1, 1, 1, 2);
    grid->addWidget(cmdFindDREAM, 1, 3);
    QLabel* arguments = DeviceLabel(13, QStringLiteral("DREAM Prog Args"), page);
    arguments->setToolTip(QStringLiteral("CLI Arguments"));
    grid->addWidget(arguments, 2, 0);
    grid->addWidget(lblSDRDreamArgs, 2, 1);
    grid->addWidget(txtDreamProgArgs, 2, 2);
    grid->addWidget(cmdDreamDefault, 2, 3);
    // Column 2 takes the spare width, so the path box, which spans columns 1 and 2, and the
    // arguments box grow while labels and buttons keep their size.
    grid->setColumnStretch(2, 1);
    // Row 3 holds nothing and soaks up the spare height, which keeps the three rows above packed
    // at the top.
    grid->setRowStretch(3, 1);
}

void frmConfig::BuildSpectrumPage(QFrame& page) {
    txtSpectrumDisplaySmoothingCount = TextBox(page, "txtSpectrumDisplaySmoothingCount", QStringLiteral("8"),
                                               QStringLiteral("Number of Sampling Cycles to average display over"));
    txtSpectrumDisplaySmoothingCount->setAlignment(Qt::AlignCenter);
    txtSpectrumDisplaySmoothingCount->setMaximumWidth(60);
    // Both buttons end up as children of the page, which makes them exclude each other by default.
    // The number in each name matches the index in the array.
    optSpectrumSmoothMethod[0] = Option(page, QStringLiteral("optSpectrumSmoothMethod_0"), QStringLiteral("A"), {});
    optSpectrumSmoothMethod[1] = Option(page, QStringLiteral("optSpectrumSmoothMethod_1"), QStringLiteral("B"), {});
    chkSpectrumDisplayHideToolTip =
        CheckBox(page, "chkSpectrumDisplayHideToolTip", {}, QStringLiteral("Hide the Frequency tooltip"));
    Frame6 = ColourGroup(page, "Frame6", QStringLiteral("Control Colours"),
                         {{&frmConfig::cmdScopeControlNormalColour, "cmdScopeControlNormalColour", "Normal",
                           &frmConfig::shpControlNormalColour, "shpControlNormalColour"},
                          {&frmConfig::cmdScopeControlFocusedColour, "cmdScopeControlFocusedColour", "Focused",
                           &frmConfig::shpControlFocusedColour, "shpControlFocusedColour"}});
    // The group gets no place in the grid below. Left visible, it would sit at the page's top left
    // corner, over the widgets that the grid puts there.
    Frame6->hide();
    cmdScopeDefaults = Button(page, "cmdScopeDefaults", QStringLiteral("Defaults"), QStringLiteral("Set to Default Values"));

    auto* grid = new QGridLayout(&page);
    grid->addWidget(DeviceLabel(14, QStringLiteral("Default Smooth Count"), page), 0, 0);
    grid->addWidget(txtSpectrumDisplaySmoothingCount, 0, 1, 1, 2);
    grid->addWidget(DeviceLabel(23, QStringLiteral("Smoothing Method"), page), 1, 0);
    grid->addWidget(optSpectrumSmoothMethod[0], 1, 1);
    grid->addWidget(optSpectrumSmoothMethod[1], 1, 2);
    grid->addWidget(DeviceLabel(9, QStringLiteral("Hide Freq ToolTip"), page), 2, 0);
    grid->addWidget(chkSpectrumDisplayHideToolTip, 2, 1, Qt::AlignLeft);
    grid->addWidget(cmdScopeDefaults, 4, 0, Qt::AlignLeft);
    grid->setColumnStretch(3, 1);
    // Row 3 is left empty on purpose of the stretch: it takes the spare height and pushes the
    // Defaults button in row 4 to the bottom of the page.
    grid->setRowStretch(3, 1);
}

// Creates the fifteen swatches that ColourSwatches::Rows points to, in groups of 3, 2, 2, 4 and 4.
// The defaults, theme and SwatchColours code follows those pointers without a check, so this must
// run before any of it.
void frmConfig::BuildControlsPage(QFrame& page) {
    Frame4 = ColourGroup(page, "Frame4", QStringLiteral("SDR Colours"),
                         {{&frmConfig::cmdSDrBackGroundColour, "cmdSDrBackGroundColour", "Backgrnd",
                           &frmConfig::shpSDRBackGroundColour, "shpSDRBackGroundColour"},
                          {&frmConfig::cmdSDrLabelColour, "cmdSDrLabelColour", "Labels", &frmConfig::shpSDRLabelColour,
                           "shpSDRLabelColour"},
                          {&frmConfig::cmdSDRTuningColour, "cmdSDRTuningColour", "Tuning", &frmConfig::shpSDRTuningColour,
                           "shpSDRTuningColour"}});
    Frame2 = ColourGroup(page, "Frame2", QStringLiteral("Scroll Labels"),
                         {{&frmConfig::cmdNormalScrollLabelColour, "cmdNormalScrollLabelColour", "Normal",
                           &frmConfig::shpNormalScrollLabelColour, "shpNormalScrollLabelColour"},
                          {&frmConfig::cmdFocusScrollLabelColour, "cmdFocusScrollLabelColour", "Focused",
                           &frmConfig::shpFocusScrollLabelColour, "shpFocusScrollLabelColour"}});
    chkScollLabelHiliteBorder = CheckBox(*Frame2, "chkScollLabelHiliteBorder", QStringLiteral("  Hilite Border"));
    chkScollLabelHiliteBorder->setLayoutDirection(Qt::LeftToRight);  // the one box with its caption on the right
    // The cast holds because ColourGroup gives its group a QGridLayout. Its two choices fill rows
    // 0 and 1, so the check box takes row 2 across both columns; a third colour choice would need
    // this number raised.
    static_cast<QGridLayout*>(Frame2->layout())->addWidget(chkScollLabelHiliteBorder, 2, 0, 1, 2);
    Frame1 = ColourGroup(page, "Frame1", QStringLiteral("Frame Colours"),
                         {{&frmConfig::cmdSDRFrameNormalColour, "cmdSDRFrameNormalColour", "Normal",
                           &frmConfig::shpSDRFrameNormalColour, "shpSDRFrameNormalColour"},
                          {&frmConfig::cmdSDRFrameFocusColour, "cmdSDRFrameFocusColour", "Focused",
                           &frmConfig::shpSDRFrameFocusColour, "shpSDRFrameFocusColour"}});
    Frame5 = ColourGroup(page, "Frame5", QStringLiteral("Scope Colours"),
                         {{&frmConfig::cmdScopeColour, "cmdScopeColour", "Scope", &frmConfig::shpScopeBackColour,
                           "shpScopeBackColour"},
                          {&frmConfig::cmdScopeGraticule, "cmdScopeGraticule", "Graticule",
                           &frmConfig::shpScopeGraticuleColour, "shpScopeGraticuleColour"},
                          {&frmConfig::cmdScopeXTextColour, "cmdScopeXTextColour", "X-Text", &frmConfig::shpScopeXTextColour,
                           "shpScopeXTextColour"},
                          {&frmConfig::cmdScopeYTextColour, "cmdScopeYTextColour", "Y-Text", &frmConfig::shpScopeYTextColour,
                           "shpScopeYTextColour"}});
    // The order here decides only what the user sees. Themes go by the order of Rows, where the
    // notch filter comes before the filter curve, so these entries can be moved without upsetting
    // saved files.
    Frame3 = ColourGroup(page, "Frame3", QStringLiteral("Trace Colours"),
                         {{&frmConfig::cmdScopeY1Colour, "cmdScopeY1Colour", "Y1", &frmConfig::shpScopeY1Colour,
                           "shpScopeY1Colour"},
                          {&frmConfig::cmdScopeY2Colour, "cmdScopeY2Colour", "Y2", &frmConfig::shpScopeY2Colour,
                           "shpScopeY2Colour"},
                          {&frmConfig::cmdScopeFilterCurveColour, "cmdScopeFilterCurveColour", "Filtr Curv",
                           &frmConfig::shpScopeFilterCurveColour, "shpScopeFilterCurveColour"},
                          {&frmConfig::cmdScopeNotchFilterColour, "cmdScopeNotchFilterColour", "Notch Filtr",
                           &frmConfig::shpScopeNotchFilterColour, "shpScopeNotchFilterColour"}});

    cmdSDRColoursLoad = Button(page, "cmdSDRColoursLoad", QStringLiteral("Load"));
    cmdSDRColoursSave = Button(page, "cmdSDRColoursSave", QStringLiteral("Save"));
    cmdSDRPreviewColours = Button(page, "cmdSDRPreviewColours", QStringLiteral("Preview"),
                                  QStringLiteral("Hold the mouse button down to see these colours on the main window"));
    cmdSDRControlDefaults =
        Button(page, "cmdSDRControlDefaults", QStringLiteral("Defaults"), QStringLiteral("Set to Default Values"));

    auto* grid = new QGridLayout(&page);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setVerticalSpacing(2);
    // Frame4 and Frame1 share the first column, one above the other, since they have just three
    // and two rows; the other groups get a column each.
    auto* first = new QVBoxLayout;
    first->addWidget(Frame4);
    first->addWidget(Frame1);
    grid->addLayout(first, 0, 0);
    // Top alignment keeps a group at its natural height; without it the shorter groups would be
    // stretched to the height of the stacked pair in column 0.
    grid->addWidget(Frame2, 0, 1, Qt::AlignTop);
    grid->addWidget(Frame5, 0, 2, Qt::AlignTop);
    grid->addWidget(Frame3, 0, 3, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {cmdSDRColoursLoad, cmdSDRColoursSave, cmdSDRPreviewColours, cmdSDRControlDefaults}) {
        buttons->addWidget(button);
    }
    // The button row spans all four group columns, so its width doesn't widen any single one of
    // them.
    grid->addLayout(buttons, 1, 0, 1, 4);
}

void frmConfig::BuildAboutPage(QFrame& page) {
    // The label starts without text, so whoever fills it must do so after this page has been
    // built.
    lblAbout = Label(page, QStringLiteral("lblAbout"), {});
    lblAbout->setAlignment(Qt::AlignCenter);
    lblAbout->setWordWrap(true);
    // Lets the user mark the text with the mouse and copy it, which a plain label doesn't allow.
    lblAbout->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* column = new QVBoxLayout(&page);
    column->addWidget(lblAbout);
}

// Returns a copy, so later changes to the swatches don't reach a caller that already holds the
// result. A colour added to the Controls page needs a line here as well as a row in Rows, or its
// choice won't be part of what is returned.
frmConfig::Colours frmConfig::SwatchColours() const {
    Colours colours;
    colours.SDRBackground = shpSDRBackGroundColour->FillColor();
    colours.SDRLabel = shpSDRLabelColour->FillColor();
    colours.SDRTuning = shpSDRTuningColour->FillColor();
    colours.SDRFrameNormal = shpSDRFrameNormalColour->FillColor();
    colours.SDRFrameFocus = shpSDRFrameFocusColour->FillColor();
    colours.ScrollLabelNormal = shpNormalScrollLabelColour->FillColor();
    colours.ScrollLabelFocus = shpFocusScrollLabelColour->FillColor();
    colours.ScopeBack = shpScopeBackColour->FillColor();
    colours.Graticule = shpScopeGraticuleColour->FillColor();
    colours.Y1Base = shpScopeY1Colour->FillColor();
    colours.Y2Base = shpScopeY2Colour->FillColor();
    colours.FilterCurve = shpScopeFilterCurveColour->FillColor();
    colours.NotchFilter = shpScopeNotchFilterColour->FillColor();
    colours.XText = shpScopeXTextColour->FillColor();
    colours.YText = shpScopeYTextColour->FillColor();
    return colours;
}
