#pragma once
// The modal dialog that edits one preset: its description, frequency, mode, filter, time stamp
// and low-side flag. It works on PublicVars.EditPreset only; EditPresetCaption and
// EditPresetButton name it, EditPresetResult tells the caller whether it was saved.

#include "app/PublicTypes.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// Gives a preset's block another mode and audio filter. The edges it holds were stored for the old
// ones and, applied after them, would override the new choice, so they go back to the tables'
// edges (-1) when the choice changes.
void ChoosePresetModes(BandSettings& settings, int32_t demodMode, int32_t filterMode);

class frmEditUserPreset : public QDialog {
    Q_OBJECT
public:
    // The option captions are the main window's mode and filter captions, in their order.
    frmEditUserPreset(QWidget* owner, const QStringList& modeCaptions, const QStringList& filterCaptions);

    void Form_Load();
    // Stores the boxes into PublicVars.EditPreset and closes; a frequency beyond 32 bits is
    // refused with a message and the dialog stays open.
    void cmdSave_Click();
    void cmdCancel_Click();

    QLabel* lblPresetIndex;
    // Description, frequency (Hz), date, time.
    std::array<QLineEdit*, 4> txtPresetValues{};
    QWidget* picDemodulation;
    QWidget* PicFiltering;
    std::vector<QRadioButton*> optDemodulationValue;
    std::vector<QRadioButton*> optFilteringValues;
    QCheckBox* chkPresetTuneImage;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;

private:
    QString loadedDate_, loadedTime_;  // the stamp as the boxes showed it at load
};
