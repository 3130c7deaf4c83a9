/*
 * Paints a label's single digit as up to seven bars. The digit picks a bit mask, the label's size
 * fixes the digit's box, and the bars whose bits are set are filled after a slight slant is
 * applied.
 */
#include "mainwindow/SevenSegmentDigit.h"

#include <QPainter>
#include <QPolygonF>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

// Segments a to g as bits 0 to 6, for the digits 0 to 9.
constexpr std::array<uint8_t, 10> Segments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// A bar between two points, with pointed ends, `thickness` wide.
QPolygonF Bar(QPointF from, QPointF to, double thickness) {
    // `from` must be the left or upper end, or the points would turn outwards. Only level and
    // upright bars are handled.
    const double h = thickness / 2;
    if (from.y() == to.y()) {
        return QPolygonF({from, {from.x() + h, from.y() - h}, {to.x() - h, to.y() - h}, to, {to.x() - h, to.y() + h},
                          {from.x() + h, from.y() + h}});
    }
    return QPolygonF({from, {from.x() + h, from.y() + h}, {to.x() + h, to.y() - h}, to, {to.x() - h, to.y() - h},
                      {from.x() - h, from.y() + h}});
}

}  // namespace

SevenSegmentDigit::SevenSegmentDigit(QWidget* parent) : QLabel(parent) {}

// A label 40 pixels high asks for 18 + 2 = 20 pixels of width.
QSize SevenSegmentDigit::sizeHint() const { return {int(std::ceil(height() * 0.45)) + 2, height()}; }

void SevenSegmentDigit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (autoFillBackground()) painter.fillRect(rect(), palette().color(backgroundRole()));
    const QString shown = text();
    if (shown.size() != 1 || !shown[0].isDigit()) return;
    const uint8_t lit = Segments[size_t(shown[0].digitValue())];

    // The digit's box keeps a slim 0.42:1 shape inside the label, leaning a little to the right,
    // so that neighbouring digits stay apart.
    constexpr double aspect = 0.42;
    // The tighter side decides: at 20 by 40 pixels the height is min(36, 42.9) = 36, so the width
    // is 15.1 and the bars are 2.75 thick.
    const double height = std::min(double(this->height()) * 0.9, double(width()) * 0.9 / aspect);
    const double width = height * aspect;
    const double thickness = std::max(2.0, width / 5.5);
    const double left = (this->width() - width) / 2, top = (this->height() - height) / 2;
    const double gap = thickness * 0.15;
    const QPointF tl(left, top), tr(left + width, top), ml(left, top + height / 2), mr(left + width, top + height / 2),
        bl(left, top + height), br(left + width, top + height);
    const QPointF dx(gap, 0), dy(0, gap);
    // The order must match the mask's bits: top, upper right, lower right, bottom, lower left,
    // upper left, middle. The mask 0x06 lights bars 1 and 2, the right side, for "1".
    const std::array<QPolygonF, 7> bars = {
        Bar(tl + dx, tr - dx, thickness), Bar(tr + dy, mr - dy, thickness), Bar(mr + dy, br - dy, thickness),
        Bar(bl + dx, br - dx, thickness), Bar(ml + dy, bl - dy, thickness), Bar(tl + dy, ml - dy, thickness),
        Bar(ml + dx, mr - dx, thickness)};

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(foregroundRole()));
    // Shifting the origin to the centre makes the slant turn about it: points above move right,
    // those below move left.
    painter.translate(this->width() / 2.0, this->height() / 2.0);
    painter.shear(-0.08, 0);
    painter.translate(-this->width() / 2.0, -this->height() / 2.0);
    for (size_t i = 0; i < bars.size(); ++i) {
        if (lit & (1u << i)) painter.drawPolygon(bars[i]);
    }
}
