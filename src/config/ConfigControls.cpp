/*
 * Builds the widgets of the configuration pages and sets what their lists and option groups show.
 * Every maker goes through Named, which gives the new widget its object name and tool tip; the
 * parent passed in owns it, so the returned pointer is not for the caller to delete. Fill loads a
 * list silently, while Select, SelectMultiplier and SelectOption check their argument first and
 * throw before touching the widget.
 */
#include "config/ConfigControls.h"

#include "config/ConfigRows.h"
#include "platform/VBError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

namespace ConfigControls {

namespace {

// Returns the control under its own type, so that a maker can go on setting it without a cast.
template <typename Control>
Control* Named(Control* control, const QString& name, const QString& toolTip) {
    control->setObjectName(name);
    if (!toolTip.isEmpty()) control->setToolTip(toolTip);
    return control;
}

}  // namespace

QCheckBox* CheckBox(QWidget& parent, const char* name, const QString& caption, const QString& toolTip) {
    auto* box = Named(new QCheckBox(caption, &parent), QString::fromLatin1(name), toolTip);
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

QComboBox* List(QWidget& parent, const char* name, const QString& toolTip, bool editable) {
    auto* list = Named(new QComboBox(&parent), QString::fromLatin1(name), toolTip);
    list->setEditable(editable);
    return list;
}

QLineEdit* TextBox(QWidget& parent, const char* name, const QString& text, const QString& toolTip) {
    return Named(new QLineEdit(text, &parent), QString::fromLatin1(name), toolTip);
}

QPushButton* Button(QWidget& parent, const char* name, const QString& caption, const QString& toolTip) {
    auto* button = Named(new QPushButton(caption, &parent), QString::fromLatin1(name), toolTip);
    // Qt makes push buttons in a dialog auto-default, and Enter typed in a text box could then
    // press one of them.
    button->setAutoDefault(false);
    return button;
}

QRadioButton* Option(QWidget& parent, const QString& name, const QString& caption, const QString& toolTip) {
    return Named(new QRadioButton(caption, &parent), name, toolTip);
}

QLabel* Label(QWidget& parent, const QString& name, const QString& caption, const QString& toolTip) {
    // Device names, paths and versions: shown as they stand, never as markup.
    auto* label = Named(new QLabel(&parent), name, toolTip);
    // Set before the text, as the default format would guess from the caption whether it is rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    return label;
}

QSlider* Slider(QWidget& parent, const char* name, int minimum, int maximum, int largeStep, int tickEvery) {
    auto* slider = Named(new QSlider(Qt::Horizontal, &parent), QString::fromLatin1(name), {});
    slider->setRange(minimum, maximum);
    slider->setSingleStep(1);
    slider->setPageStep(largeStep);
    slider->setTickInterval(tickEvery);
    slider->setTickPosition(QSlider::TicksBelow);
    return slider;
}

void Fill(QComboBox& list, const QStringList& rows) {
    // Blocks the signals until the function returns, so the reset to no selection below is silent
    // too.
    const QSignalBlocker quiet(&list);
    list.clear();
    list.addItems(rows);
    // Qt selects the first row when rows are added to an empty box; this undoes it.
    list.setCurrentIndex(-1);
}

void Select(QComboBox& list, int row) {
    // Qt would take a row out of range as "no selection" without complaint.
    if (row < 0 || row >= list.count()) {
        throw InvalidPropertyValueError(list.objectName().toStdString() + " row " + std::to_string(row));
    }
    // Qt signals a change only if the row differs from the current one, which holds for any valid
    // row just after Fill.
    list.setCurrentIndex(row);
}

void SelectMultiplier(QComboBox& list, double multiplier) {
    const std::optional<int> row = ConfigRows::MultiplierRow(multiplier, list.count());
    if (!row) {
        throw InvalidPropertyValueError(list.objectName().toStdString() + " multiplier " +
                                        QString::number(multiplier).toStdString());
    }
    Select(list, *row);
}

// A group of three accepts 0 to 2; -1 or 3 throws.
void SelectOption(std::span<QRadioButton* const> group, const char* name, int32_t index) {
    if (index < 0 || size_t(index) >= group.size()) {
        throw InvalidPropertyValueError(std::string(name) + " " + std::to_string(index));
    }
    group[size_t(index)]->setChecked(true);
}

}  // namespace ConfigControls
