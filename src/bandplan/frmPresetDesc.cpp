/*
 * Shows a caption strip and detail lines in a small frameless tool window that does not take the
 * focus when it appears. The constructor sets up both labels and leaves their final sizes to
 * Form_Load. A key press goes through ShiftState to Form_KeyDown, which hides the window on Ctrl
 * alone and then tells the owner through Hidden.
 */
#include "bandplan/frmPresetDesc.h"

#include <QKeyEvent>
#include <QLabel>

namespace {

constexpr int PixelsPerTwip = 15;
constexpr int Width = 2700 / PixelsPerTwip;
constexpr int Height = 1605 / PixelsPerTwip;
// Compared with the whole ShiftState sum, so Ctrl with Shift (2 + 1 = 3) does not match.
constexpr int CtrlAlone = 2;

QFont DescFont(bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    font.setBold(bold);
    return font;
}

}  // namespace

int16_t ShiftState(Qt::KeyboardModifiers modifiers) {
    return int16_t((modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
                   (modifiers & Qt::AltModifier ? 4 : 0));
}

frmPresetDesc::frmPresetDesc(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), lblCaption(new QLabel(this)), lblPresetDesc(new QLabel(this)) {
    setObjectName(QStringLiteral("frmPresetDesc"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(Width, Height);
    // Its own colours, whatever the owner's colour scheme gives its children.
    setAttribute(Qt::WA_StyledBackground);
    // The rules find the widgets by object name, so renaming one here or below loses its colours.
    setStyleSheet(QStringLiteral("#frmPresetDesc { background: #FFFFC0; }"
                                 "#lblCaption { background: black; color: #FFFF00; border: 1px solid #808080; }"
                                 "#lblPresetDesc { background: transparent; color: black; }"));
    // The preset's name and description come from the band plan: shown as they stand.
    lblCaption->setTextFormat(Qt::PlainText);
    lblPresetDesc->setTextFormat(Qt::PlainText);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setAlignment(Qt::AlignCenter);
    lblCaption->setFont(DescFont(true));
    lblPresetDesc->setObjectName(QStringLiteral("lblPresetDesc"));
    lblPresetDesc->setFont(DescFont(false));
    lblPresetDesc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The height of 0 stands only until Form_Load stretches the label to the window's bottom.
    lblPresetDesc->setGeometry(90 / PixelsPerTwip, 345 / PixelsPerTwip, 2535 / PixelsPerTwip, 0);
    Form_Load();
}

void frmPresetDesc::Form_Load() {
    // The details start at y 345 / 15 = 23 and get the remaining 107 - 23 = 84 pixels, below a
    // caption 19 high.
    lblPresetDesc->resize(lblPresetDesc->width(), height() - lblPresetDesc->y());
    lblCaption->setGeometry(0, 0, width(), 285 / PixelsPerTwip);
}

void frmPresetDesc::Form_KeyDown(int, int16_t shift) {
    if (shift != CtrlAlone) return;
    hide();
    // The callback is optional, and calling an empty std::function would throw.
    if (Hidden) Hidden();
}

void frmPresetDesc::keyPressEvent(QKeyEvent* event) {
    Form_KeyDown(event->key(), ShiftState(event->modifiers()));
    // Runs after Hidden, so that callback must not delete the window outright.
    QWidget::keyPressEvent(event);
}
