// The display picture: its image, scale, label font and the draw modes.

#include "display/ScopePicture.h"

#include "platform/VBColour.h"

#include <QPaintEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

QPainter::CompositionMode Composition(DrawMode mode) {
    switch (mode) {
    case DrawMode::MaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case DrawMode::NotXorPen: return QPainter::RasterOp_NotSourceXorDestination;
    case DrawMode::MergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case DrawMode::CopyPen: break;
    }
    return QPainter::CompositionMode_SourceOver;
}

ScopePicture::ScopePicture(QWidget* parent) : QFrame(parent), metrics_(font_) {
    // The image covers the whole widget; nothing behind it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScopePicture::LabelFont(const QFont& font) {
    font_ = font;
    // Raster operations on half-covered pixels would smear the labels.
    font_.setStyleStrategy(QFont::NoAntialias);
    metrics_ = QFontMetricsF(font_);
}

void ScopePicture::Clear() {
    if (image_.size() != size() || image_.format() != QImage::Format_RGB32) {
        image_ = QImage(size(), QImage::Format_RGB32);
    }
    image_.fill(FromVB(uint32_t(BackColor)));
    printed_.clear();
    restoredFrom_ = 0;
    ChangedAll();
}

void ScopePicture::Restore(const QImage& image, const std::vector<QString>& printed) {
    printed_ = printed;
    // A frame image of its own is overwritten where it lies: sharing the kept picture instead
    // would make the next painter allocate and copy a whole new image on every frame.
    if (image_.isDetached() && image_.constBits() != image.constBits() && image_.size() == image.size() &&
        image_.format() == image.format() && image_.bytesPerLine() == image.bytesPerLine()) {
        if (restoredFrom_ == image.cacheKey() && image.depth() == 32) {
            // The image is the kept picture but for the traces' pixels: only those go back.
            const qsizetype line = image.bytesPerLine();
            const uchar* from = image.constBits();
            uchar* to = image_.bits();
            for (size_t strip = 0; strip < marked_.size(); ++strip) {
                Rows& rows = marked_[strip];
                const int32_t left = int32_t(strip) * StripWidth;
                const int32_t width = std::min(StripWidth, image.width() - left);
                for (int32_t y = rows.top; y <= rows.bottom; ++y) {
                    std::memcpy(to + y * line + left * 4, from + y * line + left * 4, size_t(width) * 4);
                }
                if (rows.bottom >= rows.top) changed_ |= QRect(left, rows.top, width, rows.bottom - rows.top + 1);
                rows = {};
            }
            return;
        }
        std::memcpy(image_.bits(), image.constBits(), size_t(image.sizeInBytes()));
    } else {
        image_ = image;
    }
    restoredFrom_ = image.cacheKey();
    ChangedAll();
}

void ScopePicture::ResetMarks() {
    marked_.assign(size_t(std::max(0, (image_.width() + StripWidth - 1) / StripWidth)), Rows{});
}

void ScopePicture::ChangedAll() {
    changedAll_ = true;
    ResetMarks();
    changed_ = {};
}

void ScopePicture::StartMarking() {
    if (marked_.size() != size_t((image_.width() + StripWidth - 1) / StripWidth)) {
        // The image was replaced without a clear: nothing is known of what it holds.
        restoredFrom_ = 0;
        ChangedAll();
    }
}

void ScopePicture::Mark(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width - 1);
    bottom = std::min(bottom, height - 1);
    if (left > right || top > bottom) return;
    for (int32_t strip = left / StripWidth; strip <= right / StripWidth; ++strip) marked_[size_t(strip)].Add(top, bottom);
}

namespace {

// The pixel a draw mode makes of the pen's colour over the picture's; RGB32 keeps its top byte set.
template <DrawMode mode>
uint32_t Blend(uint32_t pen, uint32_t pixel) {
    constexpr uint32_t Opaque = 0xFF000000;
    switch (mode) {
    case DrawMode::MaskNotPen: return (~pen & pixel) | Opaque;
    case DrawMode::NotXorPen: return ~(pen ^ pixel) | Opaque;
    case DrawMode::MergeNotPen: return ~pen | pixel | Opaque;
    case DrawMode::CopyPen: break;
    }
    return pen | Opaque;
}

// The image's pixels, looked up once for a whole polyline.
struct Pixels {
    uint32_t* bits;
    qsizetype stride;  // pixels a row
    int64_t width, height;
    uint32_t& operator()(int64_t x, int64_t y) const { return bits[y * stride + x]; }
};

// The pixels of the line from a to b, b left out: one for each step along the longer axis, the
// other coordinate the exact line's rounded (halves away from a), kept to the image. Only the
// steps over the image are walked, however far off the ends lie.
template <DrawMode mode>
void Segment(const Pixels& image, uint32_t pen, QPoint a, QPoint b) {
    const int64_t dx = int64_t(b.x()) - a.x(), dy = int64_t(b.y()) - a.y();
    const bool wide = std::abs(dx) >= std::abs(dy);
    const int64_t steps = std::abs(wide ? dx : dy), across = std::abs(wide ? dy : dx);
    if (steps == 0) return;
    const int64_t along0 = wide ? a.x() : a.y(), across0 = wide ? a.y() : a.x();
    const int64_t alongDir = (wide ? dx : dy) > 0 ? 1 : -1, acrossDir = (wide ? dy : dx) >= 0 ? 1 : -1;
    const int64_t alongLimit = (wide ? image.width : image.height) - 1;
    const int64_t acrossLimit = (wide ? image.height : image.width) - 1;
    const int64_t first = std::max<int64_t>(0, alongDir > 0 ? -along0 : along0 - alongLimit);
    const int64_t last = std::min(steps - 1, alongDir > 0 ? alongLimit - along0 : along0);
    if (first > last) return;
    // Step i lies (2 i across + steps) / (2 steps) from across0: the quotient and the remainder
    // are carried from step to step.
    const int64_t denominator = 2 * steps;
    int64_t numerator = 2 * first * across + steps;
    int64_t offset = across0 + acrossDir * (numerator / denominator);
    numerator %= denominator;
    for (int64_t along = along0 + alongDir * first, end = along0 + alongDir * (last + 1); along != end; along += alongDir) {
        if (offset >= 0 && offset <= acrossLimit) {
            uint32_t& pixel = wide ? image(along, offset) : image(offset, along);
            pixel = Blend<mode>(pen, pixel);
        }
        numerator += 2 * across;
        if (numerator >= denominator) {
            numerator -= denominator;
            offset += acrossDir;
        }
    }
}

template <DrawMode mode>
void Polyline(const Pixels& image, uint32_t pen, const QPoint* points, int32_t count) {
    for (int32_t k = 0; k + 1 < count; ++k) Segment<mode>(image, pen, points[k], points[k + 1]);
    const QPoint end = points[count - 1];
    if (end.x() >= 0 && end.x() < image.width && end.y() >= 0 && end.y() < image.height) {
        uint32_t& pixel = image(end.x(), end.y());
        pixel = Blend<mode>(pen, pixel);
    }
}

}  // namespace

void ScopePicture::Polyline(const QPoint* points, int32_t count) {
    if (count < 1 || image_.format() != QImage::Format_RGB32) return;
    const Pixels pixels{reinterpret_cast<uint32_t*>(image_.bits()), image_.bytesPerLine() / 4, image_.width(),
                        image_.height()};
    const uint32_t pen = FromVB(uint32_t(ForeColor)).rgb();
    switch (Mode) {
    case DrawMode::MaskNotPen: ::Polyline<DrawMode::MaskNotPen>(pixels, pen, points, count); break;
    case DrawMode::NotXorPen: ::Polyline<DrawMode::NotXorPen>(pixels, pen, points, count); break;
    case DrawMode::MergeNotPen: ::Polyline<DrawMode::MergeNotPen>(pixels, pen, points, count); break;
    case DrawMode::CopyPen: ::Polyline<DrawMode::CopyPen>(pixels, pen, points, count); break;
    }
    // Every pixel of a segment lies in the box of its ends.
    StartMarking();
    const int32_t width = image_.width(), height = image_.height();
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (int32_t k = 0; k < count; ++k) {
        const QPoint a = points[k], b = points[k + 1 < count ? k + 1 : k];
        Mark(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y()), width,
             height);
        left = std::min(left, a.x());
        top = std::min(top, a.y());
        right = std::max(right, a.x());
        bottom = std::max(bottom, a.y());
    }
    changed_ |= QRect(QPoint(left, top), QPoint(right, bottom)) & image_.rect();
}

void ScopePicture::MarkRect(const QRect& rect) {
    if (rect.isEmpty()) return;
    StartMarking();
    Mark(rect.left(), rect.top(), rect.right(), rect.bottom(), image_.width(), image_.height());
    changed_ |= rect & image_.rect();
}

void ScopePicture::FrameDrawn() {
    ++drawn_;
    if (changedAll_) {
        update();
    } else if (!changed_.isEmpty()) {
        update(changed_);
    } else if (shownDrawn_ == drawn_ - 1) {
        // The same picture as the frame before, which the screen shows: it has reached it.
        shownDrawn_ = drawn_;
        ++shown_;
    }
    changedAll_ = false;
    changed_ = {};
}

bool ScopePicture::Scaled() const {
    return ScaleWidth != 0 && ScaleHeight != 0 && std::isfinite(ScaleWidth) && std::isfinite(ScaleHeight) &&
           std::isfinite(ScaleLeft) && std::isfinite(ScaleTop) && !image_.isNull();
}

QPointF ScopePicture::UserPoint(QPointF pixel) const {
    return {ScaleLeft + pixel.x() * ScaleWidth / std::max(width(), 1),
            ScaleTop + pixel.y() * ScaleHeight / std::max(height(), 1)};
}

void ScopePicture::Pen(QPainter& painter) const {
    painter.setCompositionMode(Composition(Mode));
    painter.setPen(QPen(FromVB(uint32_t(ForeColor)), 1));
}

void ScopePicture::Line(QPainter& painter, float x1, float y1, float x2, float y2) const {
    Pen(painter);
    painter.drawLine(Pixel(x1, y1), Pixel(x2, y2));
}

void ScopePicture::Print(QPainter& painter, float x, float y, const QString& text, Qt::Alignment horizontal) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    // Text takes the fore colour as it is: the draw mode is for lines and boxes only, and a
    // raster operation would hide the labels on a black background.
    painter.setCompositionMode(Composition(DrawMode::CopyPen));
    painter.setPen(FromVB(uint32_t(ForeColor)));
    painter.setFont(font_);
    const QPoint at = Pixel(x, y);
    const qreal width = metrics_.horizontalAdvance(text);
    const qreal height = metrics_.height();
    // A label on an edge is pulled inside the picture rather than cut in half, clear of the
    // frame's line at the edge by a gap a reader sees.
    static constexpr qreal margin = 3;  // pixels: the line and a gap of two
    const auto inside = [](qreal from, qreal extent, qreal room) {
        return std::clamp(from, margin, std::max(margin, room - extent - margin));
    };
    const qreal left = inside(horizontal & Qt::AlignLeft ? at.x() : at.x() - width / 2, width, image_.width());
    const qreal top = inside(at.y() - height / 2, height, image_.height());
    painter.drawText(QPointF(left, top + metrics_.ascent()), text);
    printed_.push_back(text);
}

void ScopePicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (image_.isNull()) {
        painter.fillRect(rect(), FromVB(uint32_t(BackColor)));
        return;
    }
    // Each rectangle of the repainted region on its own: under a clip of one rectangle the image
    // is copied row by row, under the whole region it goes through the span blending.
    for (const QRect& rect : event->region()) {
        painter.setClipRect(rect);
        painter.drawImage(rect.topLeft(), image_, rect);
    }
    if (drawn_ != shownDrawn_) {
        shownDrawn_ = drawn_;
        ++shown_;
    }
}
