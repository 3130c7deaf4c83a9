/*
 * Paints a bordered rectangle; the setters only store a colour and request a repaint, which
 * reaches paintEvent later.
 */
#include "app/Shape.h"

#include "platform/VBColour.h"

#include <QPainter>

Shape::Shape(QWidget* parent) : QFrame(parent) {}

void Shape::FillColor(int32_t colour) {
    fillColour_ = colour;
    update();
}

void Shape::BorderColor(int32_t colour) {
    borderColour_ = colour;
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(FromVB(uint32_t(borderColour_)));
    painter.setBrush(FromVB(uint32_t(fillColour_)));
    // The one-pixel outline extends past the rectangle's right and bottom, so both shrink by one.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
