#pragma once
// The S-meter's picture: a black picture that keeps the scale printed on it (persistent
// drawing), under the meter's bar segments.

#include "mainwindow/ControlKinds.h"

#include <QPoint>
#include <QString>
#include <vector>

class SMeterScale : public PictureBox {
    Q_OBJECT
public:
    explicit SMeterScale(QWidget* parent);

    struct Text {
        QString text;
        QPoint at;  // top left, pixels
    };
    // The printed texts, white on the picture's back colour; empty clears the picture.
    void Print(std::vector<Text> texts);
    const std::vector<Text>& Printed() const { return texts_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Text> texts_;
};
