#include "mainwindow/ControlKinds.h"

#include "platform/VBColour.h"

#include <QAbstractButton>
#include <QSignalBlocker>

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) { setAutoFillBackground(true); }

SizeMarker::SizeMarker(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Plain);
}

void SetQuietly(QAbstractButton& button, bool checked) {
    const QSignalBlocker quiet(&button);
    button.setChecked(checked);
}

int32_t ForeColour(const QWidget& control) {
    return int32_t(ToVB(control.palette().color(control.foregroundRole())));
}

void ForeColour(QWidget& control, int32_t colour) {
    QPalette palette = control.palette();
    // Labels recoloured every block mostly keep their colour: no palette change, no repaint.
    if (palette.color(control.foregroundRole()) == FromVB(uint32_t(colour))) return;
    palette.setColor(control.foregroundRole(), FromVB(uint32_t(colour)));
    control.setPalette(palette);
}

int32_t BackColour(const QWidget& control) {
    return int32_t(ToVB(control.palette().color(control.backgroundRole())));
}

void BackColour(QWidget& control, int32_t colour) {
    QPalette palette = control.palette();
    palette.setColor(control.backgroundRole(), FromVB(uint32_t(colour)));
    control.setPalette(palette);
    control.setAutoFillBackground(true);
}
