#pragma once
// A display picture: the persistent image the display draws into, with the picture's user scale
// (left, top, width, height; a negative height makes values grow upwards), shown as it stands.
// The display clears it when it renews the background and adds the traces on top.

#include <QFont>
#include <QFontMetricsF>
#include <QFrame>
#include <QImage>
#include <QRect>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// The picture draw modes the display uses, by their Windows raster-operation numbers.
enum class DrawMode { MaskNotPen = 3, NotXorPen = 10, MergeNotPen = 12, CopyPen = 13 };
QPainter::CompositionMode Composition(DrawMode mode);

class ScopePicture : public QFrame {
    Q_OBJECT
public:
    explicit ScopePicture(QWidget* parent = nullptr);

    float ScaleLeft = 0, ScaleTop = 0, ScaleWidth = 100, ScaleHeight = 100;
    int32_t BackColor = 0;  // &H00BBGGRR
    int32_t ForeColor = 0;  // the colour of the next line or text
    DrawMode Mode = DrawMode::CopyPen;

    // The label font; its metrics are measured here, once, not on every frame.
    void LabelFont(const QFont& font);
    const QFont& LabelFont() const { return font_; }
    const QFontMetricsF& Metrics() const { return metrics_; }

    // Makes the image the widget's size and fills it with BackColor; forgets the printed texts.
    void Clear();
    QImage& Image() { return image_; }
    // Puts back a picture kept earlier, with the texts it shows (the image is shared until drawn on).
    // Put back over itself with traces drawn on it, only the pixels the traces marked are copied.
    void Restore(const QImage& image, const std::vector<QString>& printed);
    // Draws a one-pixel line through the points (pixels) in the fore colour and the draw mode,
    // straight into the image, and marks what it drew. Each segment leaves out its end, which the
    // next one starts at, so that a raster operation meets every joint once. A frame's traces
    // are thousands of short segments, which cost the painter's stroker several times the work
    // of their pixels.
    void Polyline(const QPoint* points, int32_t count);
    // What was drawn over the picture since it was put back with the painter, in pixels.
    // Drawing that is not marked must be on a cleared picture.
    void MarkRect(const QRect& rect);
    const QImage& Image() const { return image_; }
    // The scale maps to pixels: both extents non-zero and finite.
    bool Scaled() const;
    // The pixel of a point in the user scale, kept within a bound so that a far point (or one
    // that is not finite) cannot overflow the painter.
    QPoint Pixel(float x, float y) const { return PixelMap()(x, y); }
    // The same mapping taken once for a trace of many points, so that each point costs its
    // arithmetic only, not looking up the scale and the image's size.
    struct ScaleMap {
        float left, top, width, height, pixelsWide, pixelsHigh;
        QPoint operator()(float x, float y) const {
            return {Bounded((x - left) * pixelsWide / width), Bounded((y - top) * pixelsHigh / height)};
        }
        static int Bounded(float pixel) {
            // Pixels this far from the picture are never visible; the bound keeps the painter's
            // integer arithmetic safe.
            constexpr float Far = 100000;
            if (!std::isfinite(pixel)) return pixel > 0 ? int(Far) : -int(Far);
            // A point that lands a hair short of a pixel boundary belongs to that pixel.
            const float bounded = std::clamp(pixel, -Far, Far) + 0.001f;
            // Rounded down without the library's floor, a call on every point of a trace.
            const int truncated = int(bounded);
            return truncated - (float(truncated) > bounded ? 1 : 0);
        }
    };
    ScaleMap PixelMap() const {
        return {ScaleLeft, ScaleTop, ScaleWidth, ScaleHeight, float(image_.width()), float(image_.height())};
    }
    // The point of the user scale under a pixel of the widget (a mouse position).
    QPointF UserPoint(QPointF pixel) const;
    // Sets the painter to the fore colour and the draw mode, one pixel wide.
    void Pen(QPainter& painter) const;
    void Line(QPainter& painter, float x1, float y1, float x2, float y2) const;
    // The texts printed since the last clear, in order; what the picture shows in words.
    const std::vector<QString>& Printed() const { return printed_; }
    // Prints the text in the fore colour, centred on the point (x, y) of the user scale, or
    // starting at it with Qt::AlignLeft, and kept within the picture.
    void Print(QPainter& painter, float x, float y, const QString& text, Qt::Alignment horizontal = Qt::AlignHCenter);
    // The display drew a new frame into the image: the pixels it changed are repainted.
    // FramesShown counts the frames that then reached the screen (a repaint of the same frame is
    // not another frame).
    void FrameDrawn();
    int64_t FramesShown() const { return shown_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The marked rows of each strip of StripWidth columns: a frame's traces touch few of the
    // rows in most strips, so that putting the picture back costs those rows.
    static constexpr int32_t StripWidth = 16;
    struct Rows {
        int32_t top = INT32_MAX, bottom = -1;
        void Add(int32_t from, int32_t to) {
            top = std::min(top, from);
            bottom = std::max(bottom, to);
        }
    };
    // Every strip's rows emptied, as many strips as the image is wide.
    void ResetMarks();
    // Readies the strips for marking: an image replaced without a clear is wholly changed.
    void StartMarking();
    // The pixels left..right, top..bottom, kept to the image of that size, go back on the next put back.
    void Mark(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height);
    // Everything changes: a new background.
    void ChangedAll();

    QImage image_;
    // The kept picture the image holds with the marked traces over it (its cache key; 0 for none).
    int64_t restoredFrom_ = 0;
    std::vector<Rows> marked_;  // the traces since the last put back
    // The box of the pixels changed since the last repaint request. One rectangle, not the
    // strips: the window system and the painter pay for every rectangle of a region, far more
    // than for copying the few unchanged pixels inside the box.
    QRect changed_;
    bool changedAll_ = true;
    QFont font_;
    QFontMetricsF metrics_;
    std::vector<QString> printed_;
    int64_t drawn_ = 0;
    int64_t shownDrawn_ = 0;  // the drawn frame last painted
    int64_t shown_ = 0;
};
