// The display picture: its image, scale, label font and the draw modes.

#include "display/ScopePicture.h"

#include "platform/VBColour.h"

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
}

void ScopePicture::Restore(const QImage& image, const std::vector<QString>& printed) {
    // A frame image of its own is overwritten where it lies: sharing the kept picture instead
    // would make the next painter allocate and copy a whole new image on every frame.
    if (image_.isDetached() && image_.constBits() != image.constBits() && image_.size() == image.size() &&
        image_.format() == image.format() && image_.bytesPerLine() == image.bytesPerLine()) {
        std::memcpy(image_.bits(), image.constBits(), size_t(image.sizeInBytes()));
    } else {
        image_ = image;
    }
    printed_ = printed;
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

void ScopePicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (image_.isNull()) {
        painter.fillRect(rect(), FromVB(uint32_t(BackColor)));
        return;
    }
    painter.drawImage(QPoint(0, 0), image_);
    if (drawn_ != shownDrawn_) {
        shownDrawn_ = drawn_;
        ++shown_;
    }
}
