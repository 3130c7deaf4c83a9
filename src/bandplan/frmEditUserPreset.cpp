/*
 * Edits the preset held in PublicVars.EditPreset through a fixed-size dialog. The constructor
 * builds the widgets and ends with Form_Load, which copies the record into them, so the caller has
 * to fill EditPreset and its caption and button text before constructing the dialog. Edits live in
 * the widgets alone until cmdSave_Click checks the frequency and writes them back; cancelling
 * leaves the record as it was. The outcome goes back through PublicVars.EditPresetResult as well
 * as the dialog's own accept or reject.
 */
#include "bandplan/frmEditUserPreset.h"

#include "app/App.h"
#include "app/PublicFuncs.h"
#include "app/PublicVars.h"
#include "app/VB.h"
#include "bandplan/modBandPlan.h"
#include "platform/UserDialogs.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <limits>

namespace {

// Twip measures are divided by this: 4890 / 15 makes the dialog 326 pixels wide, 3855 / 15 makes
// it 257 high.
constexpr int PixelsPerTwip = 15;
constexpr int Width = 4890 / PixelsPerTwip;
constexpr int Height = 3855 / PixelsPerTwip;
constexpr int FieldLeft = 100;
// 326 - 100 - 10 = 216 pixels, which also sets the option columns: 54 each at four to a row, 72 at
// three.
constexpr int FieldWidth = Width - FieldLeft - 10;
constexpr double TextPoints = 8.25;
constexpr double OptionPoints = 6.75;
// Form_Load parses a stamp with this and cmdSave_Click joins date and time with one blank, so the
// two parts must stay separated by a single blank here.
const QString StampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QFont DialogFont(double points) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    return font;
}

// Returns the control under its own type, so that the constructor's initialisers can create, name
// and place a widget in one expression.
template <typename Control>
Control* Place(Control* control, const QString& name, QRect at) {
    control->setObjectName(name);
    control->setGeometry(at);
    return control;
}

QLabel* Caption(QWidget* parent, const QString& text, QRect at) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setGeometry(at);
    return label;
}

// One option per caption on `panel`, `perRow` to a row; the captions lose their access keys, which
// would clash with the buttons' own.
std::vector<QRadioButton*> Options(QWidget* panel, const QString& name, const QStringList& captions, int perRow) {
    std::vector<QRadioButton*> options;
    const int width = panel->width() / perRow;
    for (int i = 0; i < captions.size(); ++i) {
        auto* option = new QRadioButton(PublicFuncs::PlainCaption(captions[i]), panel);
        option->setFont(DialogFont(OptionPoints));
        // With four to a row on a 216 pixel panel, option 5 lands in column 1 of row 1, at x 54
        // and y 18. Two such rows take 36 of the panel's 38 pixels.
        Place(option, QStringLiteral("%1_%2").arg(name).arg(i), {(i % perRow) * width, (i / perRow) * 18, width, 18});
        options.push_back(option);
    }
    return options;
}

// The selected option's index, or `kept` when none is (a stored value without an option).
int32_t Chosen(const std::vector<QRadioButton*>& options, int32_t kept) {
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i]->isChecked()) return int32_t(i);
    }
    return kept;
}

// An index without a button checks nothing; Chosen then finds none checked and hands back the
// stored value, so saving does not alter it.
void Choose(const std::vector<QRadioButton*>& options, int32_t index) {
    if (index >= 0 && size_t(index) < options.size()) options[size_t(index)]->setChecked(true);
}

}  // namespace

// The comparisons must come before the assignments at the end, which overwrite the old values. The
// filter governs the audio edges and the mode the IF edges: going from filter 2 to 3 in the same
// mode resets FilterHi and FilterLo but keeps IFFilterHi and IFFilterLo.
void ChoosePresetModes(BandSettings& settings, int32_t demodMode, int32_t filterMode) {
    if (filterMode != settings.FilterMode) {
        settings.FilterHi = -1;
        settings.FilterLo = -1;
    }
    if (demodMode != settings.DemodMode) {
        settings.IFFilterHi = -1;
        settings.IFFilterLo = -1;
    }
    settings.DemodMode = demodMode;
    settings.FilterMode = filterMode;
}

frmEditUserPreset::frmEditUserPreset(QWidget* owner, const QStringList& modeCaptions, const QStringList& filterCaptions)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      lblPresetIndex(Place(new QLabel(this), QStringLiteral("lblPresetIndex"), {FieldLeft, 8, 60, 18})),
      picDemodulation(Place(new QWidget(this), QStringLiteral("picDemodulation"), {FieldLeft, 80, FieldWidth, 38})),
      PicFiltering(Place(new QWidget(this), QStringLiteral("PicFiltering"), {FieldLeft, 126, FieldWidth, 38})),
      chkPresetTuneImage(Place(new QCheckBox(QStringLiteral("Low Side LO"), this),
                               QStringLiteral("chkPresetTuneImage"), {FieldLeft, 198, FieldWidth, 20})),
      cmdSave(Place(new QPushButton(this), QStringLiteral("cmdSave"), {Width - 176, Height - 32, 80, 24})),
      cmdCancel(Place(new QPushButton(QStringLiteral("&Cancel"), this), QStringLiteral("cmdCancel"),
                      {Width - 90, Height - 32, 80, 24})) {
    setObjectName(QStringLiteral("frmEditUserPreset"));
    lblPresetIndex->setTextFormat(Qt::PlainText);
    setFont(DialogFont(TextPoints));
    setFixedSize(Width, Height);
    // In the order of txtPresetValues: description, frequency, date, time. Loading and saving
    // address the boxes by these indexes.
    const QRect boxes[] = {{FieldLeft, 30, FieldWidth, 20}, {FieldLeft, 54, 120, 20}, {FieldLeft, 172, 84, 20},
                           {FieldLeft + 140, 172, FieldWidth - 140, 20}};
    for (size_t i = 0; i < txtPresetValues.size(); ++i) {
        txtPresetValues[i] = Place(new QLineEdit(this), QStringLiteral("txtPresetValues_%1").arg(i), boxes[i]);
    }
    Caption(this, QStringLiteral("Preset No."), {8, 8, 90, 18});
    Caption(this, QStringLiteral("Description"), {8, 30, 90, 20});
    Caption(this, QStringLiteral("Frequency"), {8, 54, 90, 20});
    Caption(this, QStringLiteral("Hz"), {FieldLeft + 126, 54, 30, 20});
    Caption(this, QStringLiteral("Demodulation"), {8, 80, 90, 18});
    Caption(this, QStringLiteral("Filtering"), {8, 126, 90, 18});
    Caption(this, QStringLiteral("Date"), {8, 172, 90, 20});
    Caption(this, QStringLiteral("Time"), {FieldLeft + 96, 172, 40, 20});
    optDemodulationValue = Options(picDemodulation, QStringLiteral("optDemodulationValue"), modeCaptions, 4);
    optFilteringValues = Options(PicFiltering, QStringLiteral("optFilteringValues"), filterCaptions, 3);
    // Enter anywhere but on the save button discards; Esc rejects as the cancel button does.
    cmdCancel->setDefault(true);
    connect(cmdSave, &QPushButton::clicked, this, &frmEditUserPreset::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditUserPreset::cmdCancel_Click);
    // Comes last because it fills the boxes and options made above.
    Form_Load();
}

void frmEditUserPreset::Form_Load() {
    SharedState& v = PublicVars;
    const PresetRecord& preset = v.EditPreset;
    // Cleared at load, so that closing the dialog in any way but a successful save reports no
    // change.
    v.EditPresetResult = false;
    setWindowTitle(App::Title() + QStringLiteral(" - ") + v.EditPresetCaption);
    cmdSave->setText(v.EditPresetButton);
    // Numbered as its button is, from 1 ("P1").
    lblPresetIndex->setText(QString::number(preset.Index + 1));
    txtPresetValues[0]->setText(preset.Description);
    // Groups the digits in threes, 7100000 as "7 100 000", and trims the blanks of unused leading
    // places. VB::Val reads this same text back on saving.
    txtPresetValues[1]->setText(VB::Format(preset.Settings.FreqCurrent, QStringLiteral("### ### 000")).trimmed());
    // A stamp in another form is split at its first blank, so that it goes back unchanged.
    const QDateTime stamp = QDateTime::fromString(preset.When, StampFormat);
    const qsizetype blank = preset.When.indexOf(u' ');
    // An unparsed "noon today" gives "noon" and "today"; one without a blank goes whole into the
    // date box and leaves the time empty. Both parts are remembered, so that saving can tell
    // whether the user edited them.
    loadedDate_ = stamp.isValid() ? stamp.toString(QStringLiteral("yyyy-MM-dd"))
                                  : blank < 0 ? preset.When : preset.When.left(blank);
    loadedTime_ = stamp.isValid() ? stamp.toString(QStringLiteral("HH:mm:ss"))
                                  : blank < 0 ? QString() : preset.When.mid(blank + 1);
    txtPresetValues[2]->setText(loadedDate_);
    txtPresetValues[3]->setText(loadedTime_);
    Choose(optDemodulationValue, preset.Settings.DemodMode);
    Choose(optFilteringValues, preset.Settings.FilterMode);
    chkPresetTuneImage->setChecked(preset.Settings.LowSideLO);
}

void frmEditUserPreset::cmdSave_Click() {
    SharedState& v = PublicVars;
    const double frequency = VB::Val(txtPresetValues[1]->text());
    // Beyond what a 32-bit frequency holds once rounded.
    if (!(std::fabs(frequency) < double(std::numeric_limits<int32_t>::max()) + 0.5)) {
        Dialogs().MsgBox(QStringLiteral("The frequency %1 Hz is out of range.").arg(txtPresetValues[1]->text()),
                         MsgBoxStyle::Exclamation, App::Title());
        txtPresetValues[1]->setFocus();
        // Nothing has been written to the preset yet, so a refused save leaves it whole.
        return;
    }
    PresetRecord& preset = v.EditPreset;
    // Asked while the record still holds its old frequency; the answer decides below whether the
    // caption is made anew from the new one.
    const bool madeCaption = modBandPlan::CaptionFollowsFrequency(preset);
    ChoosePresetModes(preset.Settings, Chosen(optDemodulationValue, preset.Settings.DemodMode),
                      Chosen(optFilteringValues, preset.Settings.FilterMode));
    preset.Settings.LowSideLO = chkPresetTuneImage->isChecked();
    preset.Description = txtPresetValues[0]->text();
    preset.Settings.FreqCurrent = VB::CLng(frequency);
    const QString date = txtPresetValues[2]->text(), time = txtPresetValues[3]->text();
    // An untouched stamp is not rebuilt and keeps its exact text. Trimming drops the joining blank
    // when one box is empty.
    if (date != loadedDate_ || time != loadedTime_) preset.When = (date + u' ' + time).trimmed();
    if (madeCaption) preset.Caption = modBandPlan::FrequencyCaption(preset.Settings.FreqCurrent);
    v.EditPresetResult = true;
    accept();
}

void frmEditUserPreset::cmdCancel_Click() {
    PublicVars.EditPresetResult = false;
    reject();
}
