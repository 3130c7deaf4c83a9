#include "mainwindow/ControlKinds.h"

#include "platform/VBColour.h"

#include <QAbstractButton>
#include <QFont>
#include <QFontMetrics>
#include <QVariant>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) { setAutoFillBackground(true); }

SizeMarker::SizeMarker(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Plain);
}

void SetQuietly(QAbstractButton& button, bool checked) {
    const QSignalBlocker quiet(&button);
    button.setChecked(checked);
}

void ShowCaption(QRadioButton& button, const QString& caption) {
    constexpr const char* DesignFont = "DesignFont";
    // 6 points, or 8 pixels for a font sized in pixels.
    const auto smaller = [](QFont& font) {
        if (font.pointSizeF() > 0) {
            if (font.pointSizeF() - 0.5 < 6) return false;
            font.setPointSizeF(font.pointSizeF() - 0.5);
        } else {
            if (font.pixelSize() - 1 < 8) return false;
            font.setPixelSize(font.pixelSize() - 1);
        }
        return true;
    };
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = caption;
    const int room = button.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &button).width();
    // The font the button was designed with, kept from the first caption on.
    if (!button.property(DesignFont).isValid()) button.setProperty(DesignFont, button.font());
    QFont font = button.property(DesignFont).value<QFont>();
    while (QFontMetrics(font).horizontalAdvance(caption) > room && smaller(font)) {
    }
    button.setFont(font);
    const QFontMetrics metrics(font);
    button.setText(metrics.horizontalAdvance(caption) > room ? metrics.elidedText(caption, Qt::ElideRight, room) : caption);
}

int32_t ForeColour(const QWidget& control) {
    return int32_t(ToVB(control.palette().color(control.foregroundRole())));
}

void ForeColour(QWidget& control, int32_t colour) {
    QPalette palette = control.palette();
    const QPalette::ColorRole role = control.foregroundRole();
    const QColor shown = FromVB(uint32_t(colour));
    // A greyed control, which does nothing as things stand, shows its caption dimmed, so that it
    // does not read as a setting in force.
    const QColor greyed = shown.darker(200);
    // Labels recoloured every block mostly keep their colour: no palette change, no repaint.
    if (palette.color(QPalette::Active, role) == shown && palette.color(QPalette::Disabled, role) == greyed) return;
    palette.setColor(role, shown);
    palette.setColor(QPalette::Disabled, role, greyed);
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
