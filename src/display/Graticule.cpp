// The background of a display picture: grid, level labels, RIT line, filter box and frequency
// labels. It is renewed only on a due frame; the traces of the frames between are added to it.
// A renewal copies the background kept from the last one unless something it shows has changed.

#include "display/clsSpectrumAnalyser.h"

#include "app/DemodModes.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/ReceiveOffset.h"
#include "app/TunedIF.h"
#include "app/Tuning.h"
#include "app/VB.h"
#include "display/ScopePicture.h"
#include "dsp/clsFFTFilter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t RITLineColour = 0x00C0C0;
constexpr int32_t TraceColour = 0x00FF00;
constexpr int32_t MaxLines = 4096;  // more lines than pixels show nothing more

// Calls draw(v) for v = first, first + step, ... while v <= last; nothing for a step that is not
// a positive finite number.
template <typename Draw>
void EachStep(float first, float step, float last, Draw draw) {
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(first)) return;
    // A hair of tolerance keeps the line that lands on the last value.
    const float end = last + step * 1e-4f;
    for (int32_t k = 0; k < MaxLines; ++k) {
        const float v = first + float(k) * step;
        if (v > end) return;
        draw(v);
    }
}

}  // namespace

void clsSpectrumAnalyser::DrawGraticule(ScopePicture* picture) {
    if (picture == nullptr || !FrameDue()) return;
    ScopePicture& p = *picture;
    p.BackColor = scopeBackColour_;
    GraticuleKey key = GraticuleInputs(p);
    if (graticuleKept_ && key == graticuleKey_) {
        p.Restore(graticuleImage_, graticulePrinted_);
    } else {
        PaintGraticule(p);
        graticuleImage_ = p.Image();
        graticulePrinted_ = p.Printed();
        graticuleKey_ = std::move(key);
        graticuleKept_ = true;
    }
    p.ForeColor = TraceColour;
    p.Mode = DrawMode::CopyPen;
}

clsSpectrumAnalyser::GraticuleKey clsSpectrumAnalyser::GraticuleInputs(const ScopePicture& p) const {
    const SharedState& v = PublicVars;
    const clsFFTFilter* ifFilter = IFFilter.get();
    GraticuleKey key;
    key.values = {double(p.width()), double(p.height()), p.ScaleLeft, p.ScaleTop, p.ScaleWidth, p.ScaleHeight,
                  double(scopeBackColour_), double(graticuleColour_), double(yTextColour_), double(xTextColour_),
                  double(filterCurveColour_), double(mode_), double(LogMode()), double(vertDivs_),
                  double(horizDivs_), View().Chn1Gain, double(showRITLine_), double(showFilter_),
                  double(iqMode_), double(ReverseSpectrum), hzPerBin_, ScaleFactor, double(ScreenWidth),
                  double(startBin_), double(stopBin_), double(FOffset), double(v.RITSetting),
                  double(v.DemodMode), double(v.FilterLo), double(v.FilterHi), double(v.IFFilterLo),
                  ifFilter != nullptr ? double(ifFilter->FLow) : 0.0,
                  ifFilter != nullptr ? double(ifFilter->FHigh) : 0.0, double(ifFilter != nullptr),
                  ifFilter != nullptr ? double(ifFilter->Active) : 0.0,
                  // The side of the IF and the half of an I/Q span place the RIT line and the box.
                  double(v.HiSideLo), double(v.IFCentre), double(v.IQMode)};
    key.font = p.LabelFont();
    return key;
}

void clsSpectrumAnalyser::PaintGraticule(ScopePicture& p) {
    p.Clear();
    if (!p.Scaled()) return;
    const ErrorPolicy::Steps steps("clsSpectrumAnalyser.DrawGraticule", ErrorPolicy::Skip::Always);
    QPainter painter(&p.Image());
    p.ForeColor = graticuleColour_;
    p.Mode = DrawMode::CopyPen;
    steps.Run([&] { DrawGrid(painter, p); });
    if (mode_ == 0) {
        steps.Run([&] { DrawLevelLabels(painter, p); });
        if (showRITLine_) steps.Run([&] { DrawRITLine(painter, p); });
        if (showFilter_) steps.Run([&] { DrawFilterBox(painter, p); });
        steps.Run([&] { DrawFrequencyLabels(painter, p); });
    }
}

void clsSpectrumAnalyser::DrawGrid(QPainter& painter, ScopePicture& p) const {
    const float height = std::fabs(p.ScaleHeight);
    const float bottom = p.ScaleTop + p.ScaleHeight;
    // Lines above the top edge would fall outside the picture.
    if (vertDivs_ != 0) {
        EachStep(bottom, height / float(vertDivs_), std::min(height, p.ScaleTop),
              [&](float y) { p.Line(painter, p.ScaleLeft, y, p.ScaleWidth, y); });
    }
    const float base = bottom + 0.02f;  // just above the bottom edge
    p.Line(painter, p.ScaleLeft, base, p.ScaleWidth, base);
    if (horizDivs_ != 0) {
        EachStep(p.ScaleLeft, (p.ScaleWidth - 1) / float(horizDivs_), p.ScaleLeft + p.ScaleWidth,
              [&](float x) { p.Line(painter, x, p.ScaleTop, x, bottom); });
    }
}

void clsSpectrumAnalyser::DrawLevelLabels(QPainter& painter, ScopePicture& p) const {
    if (!LogMode() || vertDivs_ == 0 || View().Chn1Gain == 0) return;
    // Printed in the plain label colour (text takes no raster draw mode).
    p.ForeColor = yTextColour_;
    const float height = std::fabs(p.ScaleHeight);
    const float labelWidth = float(p.Metrics().horizontalAdvance(QStringLiteral("0"))) * p.ScaleWidth /
                             float(std::max(1, p.Image().width()));
    const float gain = View().Chn1Gain;
    // Down the middle, starting a digit's width right of the centre line; the top reads 000,
    // each division 20 / gain dB per decade lower.
    EachStep(p.ScaleTop + p.ScaleHeight, height / float(vertDivs_), std::min(height, p.ScaleTop), [&](float y) {
        const double dB = VB::Int(double(y - p.ScaleTop) * 20 / double(gain) + 0.5);
        p.Print(painter, p.ScaleWidth / 2 + labelWidth, y, VB::Format(dB, QStringLiteral("000")), Qt::AlignLeft);
    });
    p.ForeColor = graticuleColour_;
}

void clsSpectrumAnalyser::DrawRITLine(QPainter& painter, ScopePicture& p) const {
    if (hzPerBin_ == 0) return;
    const int32_t column = VB::CLng(double(ScreenWidth) - double(ShownRIT()) / double(hzPerBin_));
    if (column < startBin_ || column > stopBin_) return;
    const float x = ScaleFactor * float(stopBin_ - column + 1);
    p.ForeColor = RITLineColour;
    p.Line(painter, x, p.ScaleTop, x, p.ScaleTop + p.ScaleHeight);
}

void clsSpectrumAnalyser::DrawFilterBox(QPainter& painter, ScopePicture& p) const {
    if (hzPerBin_ == 0) return;
    const SharedState& v = PublicVars;
    const TunedIF tuned = Tuning::IF();
    const clsFFTFilter* ifFilter = IFFilter.get();
    // The IF filter's pass band on the span (its edges may come in either order).
    float ifLow = 0, ifHigh = 0;
    if (ifFilter != nullptr) {
        const auto a = float(tuned.PositionOf(ifFilter->FLow)), b = float(tuned.PositionOf(ifFilter->FHigh));
        ifLow = std::min(a, b);
        ifHigh = std::max(a, b);
    }
    const auto rit = float(v.RITSetting);
    float low = ifLow, high = ifHigh;
    if (DemodModes::Of(v.DemodMode).Reference != DemodModes::Side::Centre) {
        // The side band heard, narrowed to the IF filter's pass band while that is on.
        const DemodModes::Edges heard = DemodModes::HeardBand(v.DemodMode, v.FilterLo, v.FilterHi);
        low = rit + float(heard.Lo);
        high = rit + float(heard.Hi);
        if (ifFilter != nullptr && ifFilter->Active) {
            low = std::max(low, ifLow);
            high = std::min(high, ifHigh);
        }
    }
    if (high < low) return;  // nothing passes both filters
    const float left = float(ReceiveOffset::Shown(0, v.IQMode, iqMode_, tuned.Upper)) + low;
    const float band = high - low;
    const float c = ScaleFactor;
    const int32_t x = VB::CLng(double(c) * (double(stopBin_) - (double(ScreenWidth) - left / hzPerBin_)));
    const int32_t w = VB::CLng(std::fabs(band) / hzPerBin_ * c);
    const float top = p.ScaleTop;
    const float bottom = p.ScaleTop + p.ScaleHeight;
    p.ForeColor = filterCurveColour_;
    p.Mode = DrawMode::MergeNotPen;  // the background with the inverse of the colour
    p.Pen(painter);
    const QPoint a = p.Pixel(float(x), top);
    const QPoint b = p.Pixel(float(x + w), bottom);
    // Merging is idempotent, so the corners the edges share are drawn once in effect.
    painter.drawLine(a.x(), a.y(), a.x(), b.y() - 1);
    painter.drawLine(b.x(), a.y(), b.x(), b.y() - 1);
    painter.drawLine(a.x(), a.y(), b.x(), a.y());
    painter.drawLine(a.x(), b.y() - 1, b.x(), b.y() - 1);
    p.Mode = DrawMode::CopyPen;
}

void clsSpectrumAnalyser::DrawFrequencyLabels(QPainter& painter, ScopePicture& p) const {
    if (horizDivs_ == 0) return;
    p.ForeColor = xTextColour_;
    // The sound-card band's kHz with a digit before the point, so that 0 reads "0.0", not ".0".
    const QString format = FOffset == 0 ? QStringLiteral("# ##0.0") : QStringLiteral("####");
    // On the linear scale 1/32 of the height above 0; on the logarithmic one a label's height
    // above half the height, clear of the level label printed on that grid line.
    const float labelHeight = float(p.Metrics().height()) * -p.ScaleHeight / float(std::max(1, p.Image().height()));
    const float y = LogMode() ? -p.ScaleHeight / 2 + labelHeight : -p.ScaleHeight / 32;
    double f = LeftEdgeHz() + FOffset;
    const double step = double(stopBin_ - startBin_ + 1) / horizDivs_ * double(hzPerBin_);
    EachStep(p.ScaleLeft, std::fabs(p.ScaleWidth / float(horizDivs_)), p.ScaleLeft + p.ScaleWidth, [&](float x) {
        p.Print(painter, x, y, VB::Format(f / 1000, format));
        f += step;
    });
    p.Mode = DrawMode::CopyPen;
}
