/*
 * Keeps the texts last printed and draws them afresh at each repaint.
 */
#include "mainwindow/SMeterScale.h"

#include <QPainter>

SMeterScale::SMeterScale(QWidget* parent) : PictureBox(parent) {}

void SMeterScale::Print(std::vector<Text> texts) {
    texts_ = std::move(texts);
    update();
}

void SMeterScale::paintEvent(QPaintEvent* event) {
    PictureBox::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::white);
    painter.setFont(font());
    // drawText places the baseline, so the ascent is added to the top edge.
    for (const Text& text : texts_) painter.drawText(text.at.x(), text.at.y() + painter.fontMetrics().ascent(), text.text);
}
