#pragma once
// The kinds of control the main window has beyond Qt's own widgets, so that the colour scheme
// can tell them apart: picture boxes (panels and drawing surfaces), shapes (app/Shape.h) and the
// size-marker lines. Places are in twips, 15 to a pixel.

#include "app/Shape.h"

#include <QButtonGroup>
#include <QFrame>
#include <QRadioButton>
#include <QSignalBlocker>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

class QAbstractButton;

// A window place in twips.
struct Twips {
    int32_t left, top, width, height;
};

inline constexpr int32_t TwipsPerPixel = 15;
// Pixels (a mouse position inside a control, a size) in whole twips.
inline int32_t TwipsOf(double pixels) { return int32_t(std::lround(pixels * TwipsPerPixel)); }

// A panel or drawing surface with a back colour of its own.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent);
};

// A horizontal line marking where one of the window's sizes ends.
class SizeMarker : public QFrame {
    Q_OBJECT
public:
    explicit SizeMarker(QWidget* parent);
};

// Ticks or clears a check box or option button without running its click handler.
void SetQuietly(QAbstractButton& button, bool checked);

// Puts a caption on an option button of fixed width (a sub-band's or a preset's): the font is
// made smaller, down to 6 points (8 pixels), until the caption fits beside the mark; a caption still too
// long is cut with "…". The button's own font serves every caption that fits in it.
void ShowCaption(QRadioButton& button, const QString& caption);

// The front panel's caption colours (&H00BBGGRR): cyan for what is on or selected, a darker
// cyan for the rest.
inline constexpr int32_t Cyan = 0xFFFF00;
inline constexpr int32_t DimCyan = 0xC0C000;

// No option of the array selected (an exclusive group keeps one otherwise).
template <size_t Count>
void SelectNone(const std::array<QRadioButton*, Count>& options) {
    QButtonGroup* group = options[0]->group();
    if (group != nullptr) group->setExclusive(false);
    for (QRadioButton* option : options) option->setChecked(false);
    if (group != nullptr) group->setExclusive(true);
}

// Selects option `index` of the array (none when out of range) without running a click handler.
template <size_t Count>
void SelectQuietly(const std::array<QRadioButton*, Count>& options, int32_t index) {
    std::vector<QSignalBlocker> quiet;
    quiet.reserve(Count);
    for (QRadioButton* option : options) quiet.emplace_back(option);
    if (index >= 0 && size_t(index) < Count) options[size_t(index)]->setChecked(true);
    else SelectNone(options);
}

// Colours of a control, &H00BBGGRR: the text (or a frame's caption) and the back colour.
int32_t ForeColour(const QWidget& control);
void ForeColour(QWidget& control, int32_t colour);
int32_t BackColour(const QWidget& control);
void BackColour(QWidget& control, int32_t colour);

// An option group's captions: all dim, the one at `selected` cyan (none when out of range).
template <typename Button, size_t Count>
void MarkSelected(const std::array<Button*, Count>& buttons, size_t selected) {
    for (Button* button : buttons) ForeColour(*button, DimCyan);
    if (selected < Count) ForeColour(*buttons[selected], Cyan);
}
