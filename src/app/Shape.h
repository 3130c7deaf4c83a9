#pragma once
// A filled rectangle with a border, such as a decimal point or a colour swatch; fill and border
// colours are &H00BBGGRR.

#include <QFrame>
#include <cstdint>

class QPaintEvent;

class Shape : public QFrame {
    Q_OBJECT
public:
    explicit Shape(QWidget* parent);
    int32_t FillColor() const { return fillColour_; }
    void FillColor(int32_t colour);
    int32_t BorderColor() const { return borderColour_; }
    void BorderColor(int32_t colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int32_t fillColour_ = 0;
    int32_t borderColour_ = 0;
};
