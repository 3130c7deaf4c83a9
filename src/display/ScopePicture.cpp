// The display picture: its image, scale, label font and the draw modes.

#include "display/ScopePicture.h"

#include "platform/VBColour.h"

#include <QPaintEvent>
#include <QRegion>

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
                const qsizetype left = qsizetype(strip) * StripWidth * 4;
                const auto bytes = size_t(std::min(StripWidth, image.width() - int32_t(strip) * StripWidth)) * 4;
                for (int32_t y = rows.top; y <= rows.bottom; ++y) {
                    std::memcpy(to + y * line + left, from + y * line + left, bytes);
                }
                changed_[strip].Add(rows.top, rows.bottom);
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

void ScopePicture::Reset(std::vector<Rows>& strips, int32_t width) {
    strips.assign(size_t(std::max(0, (width + StripWidth - 1) / StripWidth)), Rows{});
}

void ScopePicture::ChangedAll() {
    changedAll_ = true;
    Reset(marked_, image_.width());
    Reset(changed_, image_.width());
}

void ScopePicture::Mark(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, image_.width() - 1);
    bottom = std::min(bottom, image_.height() - 1);
    if (left > right || top > bottom) return;
    if (marked_.size() != size_t((image_.width() + StripWidth - 1) / StripWidth) || changed_.size() != marked_.size()) {
        // The image was replaced without a clear: nothing is known of what it holds.
        restoredFrom_ = 0;
        ChangedAll();
    }
    for (int32_t strip = left / StripWidth; strip <= right / StripWidth; ++strip) {
        marked_[size_t(strip)].Add(top, bottom);
        changed_[size_t(strip)].Add(top, bottom);
    }
}

void ScopePicture::MarkPolyline(const QPoint* points, int32_t count) {
    // A one-pixel pen stays within a pixel of the box of a segment's two ends.
    for (int32_t k = 0; k + 1 < count; ++k) {
        const QPoint a = points[k], b = points[k + 1];
        Mark(std::min(a.x(), b.x()) - 1, std::min(a.y(), b.y()) - 1, std::max(a.x(), b.x()) + 1,
             std::max(a.y(), b.y()) + 1);
    }
}

void ScopePicture::MarkRect(const QRect& rect) {
    if (!rect.isEmpty()) Mark(rect.left(), rect.top(), rect.right(), rect.bottom());
}

void ScopePicture::FrameDrawn() {
    ++drawn_;
    if (changedAll_) {
        update();
    } else {
        QRegion region;
        for (size_t strip = 0; strip < changed_.size(); ++strip) {
            const Rows rows = changed_[strip];
            if (rows.bottom >= rows.top) {
                region += QRect(int32_t(strip) * StripWidth, rows.top, StripWidth, rows.bottom - rows.top + 1);
            }
        }
        if (!region.isEmpty()) {
            update(region);
        } else if (shownDrawn_ == drawn_ - 1) {
            // The same picture as the frame before, which the screen shows: it has reached it.
            shownDrawn_ = drawn_;
            ++shown_;
        }
    }
    changedAll_ = false;
    Reset(changed_, image_.width());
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
    // A label on an edge is pulled inside the picture rather than cut in half.
    const auto inside = [](qreal from, qreal extent, qreal room) {
        return std::clamp(from, 0.0, std::max(0.0, room - extent));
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
