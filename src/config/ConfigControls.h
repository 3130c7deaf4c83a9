#pragma once
// Making the configuration pages' controls, each with its objectName, caption and tool tip, and
// filling and selecting their lists as the load does.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

namespace ConfigControls {

// A check box with its caption left of the box.
QCheckBox* CheckBox(QWidget& parent, const char* name, const QString& caption, const QString& toolTip = {});
// A drop-down list; `editable`: a combo box with an edit field.
QComboBox* List(QWidget& parent, const char* name, const QString& toolTip, bool editable = false);
QLineEdit* TextBox(QWidget& parent, const char* name, const QString& text, const QString& toolTip);
QPushButton* Button(QWidget& parent, const char* name, const QString& caption, const QString& toolTip = {});
QRadioButton* Option(QWidget& parent, const QString& name, const QString& caption, const QString& toolTip);
QLabel* Label(QWidget& parent, const QString& name, const QString& caption, const QString& toolTip = {});
QSlider* Slider(QWidget& parent, const char* name, int minimum, int maximum, int largeStep, int tickEvery);

// Empties the list and adds the rows, none selected; no change handler runs meanwhile.
void Fill(QComboBox& list, const QStringList& rows);
// Selects a row, which runs the list's change handler; InvalidPropertyValueError for a row the
// list lacks, which leaves the selection as it was.
void Select(QComboBox& list, int row);
// Selects the row of a multiplier list that shows the multiplier (ConfigRows::MultiplierRow);
// InvalidPropertyValueError for one it cannot show, which leaves the selection as it was.
void SelectMultiplier(QComboBox& list, double multiplier);
// Selects the option at `index` of a group, which runs its click handler;
// InvalidPropertyValueError, naming the group, for an index the group lacks.
void SelectOption(std::span<QRadioButton* const> group, const char* name, int32_t index);

}  // namespace ConfigControls
