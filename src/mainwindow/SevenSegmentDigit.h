#pragma once
// A digit of the frequency display: a label whose one-character text is painted as a seven-segment
// digit in the label's text colour; a blank (or any character not a digit) shows no segment.

#include <QLabel>

class QPaintEvent;

class SevenSegmentDigit : public QLabel {
    Q_OBJECT
public:
    explicit SevenSegmentDigit(QWidget* parent);
    // The painted digit's own size at the label's height, not the font's.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
