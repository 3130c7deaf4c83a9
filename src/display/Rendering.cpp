// Drawing the frames: the picture's set-up for the mode, when its background is renewed, and the
// traces and the notch marker of each frame.

#include "display/clsSpectrumAnalyser.h"

#include "app/BusyGuard.h"
#include "app/DemodModes.h"
#include "app/DisplaySources.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/ReceiveOffset.h"
#include "app/TunedIF.h"
#include "app/Tuning.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "display/ScopePicture.h"
#include "platform/VBColour.h"

#include <QFont>
#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t SetupForeColour = 0x00CF00;

// Draws the points at(0) .. at(count - 1) (user-scale x and y) as one polyline; a point that is
// not finite ends the line, the next one starts a new one.
template <typename PointAt>
void DrawPolyline(ScopePicture& picture, std::vector<QPoint>& pixels, int32_t count, PointAt at) {
    count = std::min(count, int32_t(pixels.size()));
    int32_t run = 0;
    const auto flush = [&] {
        if (run > 1) picture.Polyline(pixels.data(), run);
        run = 0;
    };
    const ScopePicture::ScaleMap pixel = picture.PixelMap();
    for (int32_t k = 0; k < count; ++k) {
        const auto [x, y] = at(k);
        if (!std::isfinite(x) || !std::isfinite(y)) {
            flush();
            continue;
        }
        pixels[size_t(run++)] = pixel(x, y);
    }
    flush();
}

bool Inside(int32_t index, const std::vector<float>& trace) { return index >= 0 && size_t(index) < trace.size(); }

}  // namespace

int32_t clsSpectrumAnalyser::FrameDivisor() {
    const float value = modWheelMouse::ctlArray[lblFrameRateIndex].Value;
    // The label's minimum is 1; anything else would stop the count.
    if (!std::isfinite(value) || value < 1 || value > 1e6f) return 1;
    return VB::CLng(value);
}

ScopePicture* clsSpectrumAnalyser::Picture(int32_t index) const {
    return qobject_cast<ScopePicture*>(pictures_.at(size_t(index)).data());
}

int64_t clsSpectrumAnalyser::FramesShown() const {
    int64_t shown = 0;
    for (int32_t i = 0; i < 2; ++i) {
        if (const ScopePicture* picture = Picture(i); picture != nullptr && (i == 0 || picture != Picture(0))) {
            shown += picture->FramesShown();
        }
    }
    return shown;
}

void clsSpectrumAnalyser::SetupDisplay() {
    // Dropped when entered again: a layout of the display; the outer one lays out the settings in force.
    const BusyGuard busy(setupBusy_);
    if (!busy || !Initialised) return;
    ScopePicture* first = Picture(0);
    if (first == nullptr) return;
    first->BackColor = 0;
    first->LabelFont(QFont(QStringLiteral("Tahoma"), 7));
    first->ForeColor = SetupForeColour;
    if (stopBin_ - startBin_ <= 0) {
        first->ScaleWidth = 100;
    } else {
        first->ScaleLeft = pictureScales_[0].Left;
        first->ScaleWidth = pictureScales_[0].Width;
        first->ScaleTop = YScaleMax();
        first->ScaleHeight = -YScaleRange();
        if (mode_ == 1) first->ScaleLeft = 0;
        if (mode_ == 2 && first->height() > 0) {
            // A unit across as long as a unit up, centred on 0.
            const float aspect = float(first->width()) / float(first->height());
            first->ScaleLeft = -aspect * YScaleMax();
            first->ScaleWidth = aspect * YScaleRange();
        }
        for (HorizontalScale& scale : pictureScales_) scale = {first->ScaleLeft, first->ScaleWidth};
    }
    // One picture shows every frame: it is drawn into between paints, so it never shows half a
    // frame, and the second one stays hidden behind it.
    if (ScopePicture* second = Picture(1); second != nullptr && second != first) {
        second->BackColor = first->BackColor;
        second->LabelFont(first->LabelFont());
        second->ScaleHeight = first->ScaleHeight;
        second->ScaleLeft = first->ScaleLeft;
        second->ScaleTop = first->ScaleTop;
        second->ScaleWidth = first->ScaleWidth;
        second->hide();
    }
    DrawGraticule(first);
    DisplayWidth = float(first->width());
    first->show();
    if (first->parentWidget() != nullptr) first->raise();
}

void clsSpectrumAnalyser::RenderFrame() {
    ScopePicture* picture = Picture(0);
    // A spectrum frame that is not due leaves the picture as it is; the scope adds its sweep.
    const bool changes = FrameDue() || mode_ != 0;
    DrawGraticule(picture);
    DrawSpectrum(picture);
    if (picture != nullptr && changes) {
        picture->FrameDrawn();
    }
    // Kept modulo the divisor: only the remainder is ever used, and the count cannot overflow.
    frameCount_ = (frameCount_ + 1) % FrameDivisor();
}

void clsSpectrumAnalyser::DrawSpectrum(ScopePicture* picture) {
    if (trace1_.empty()) return;
    if (ScreenWidth < 1) ScreenWidth = stopBin_ - startBin_;
    const ScopeModeSettings& view = View();
    if (mode_ == 0) {
        if (!view.FastMode && !Freeze && spectrumSmooth_ > 1) {
            if (view.Chn1Enabled) Average(trace1_, smoothHistory1_);
            if (view.Chn2Enabled) Average(trace2_, smoothHistory2_);
        }
        if (!FrameDue()) return;
    }
    const ErrorPolicy::Steps steps("clsSpectrumAnalyser.DrawSpectrum", ErrorPolicy::Skip::Always);
    steps.Run([this] { ScaleTraces(); });
    if (picture == nullptr || !picture->Scaled()) return;
    steps.Run([&] { DrawTraces(*picture); });
}

void clsSpectrumAnalyser::DrawTraces(ScopePicture& picture) {
    const ScopeModeSettings& view = View();
    const auto trace = [&](const std::vector<float>& values, int32_t colour, int32_t from, int32_t to, float step) {
        const int32_t dir = to >= from ? 1 : -1;
        if (!Inside(from, values) || !Inside(to, values)) return;
        picture.ForeColor = colour;
        DrawPolyline(picture, polyline_, std::abs(to - from) + 1, [&](int32_t k) {
            return std::pair{float(k) * step, values[size_t(from + k * dir)]};
        });
    };
    switch (mode_) {
    case 0: {
        if (stopBin_ == startBin_) return;
        polyStep_ = picture.ScaleWidth / float(stopBin_ - startBin_);
        // Unreversed, column StopBin is at the left edge, as on the frequency axis.
        const int32_t from = ReverseSpectrum ? startBin_ : stopBin_;
        const int32_t to = ReverseSpectrum ? stopBin_ : startBin_;
        if (view.Chn1Enabled) trace(drawn1_, Y1Colour, from, to, polyStep_);
        if (view.Chn2Enabled) trace(drawn2_, Y2Colour, from, to, polyStep_);
        if (showNotch_) DrawNotch(picture);
        return;
    }
    case 1: {
        if (ScreenWidth == 1) return;
        const float step = picture.ScaleWidth / float(ScreenWidth - 1);
        picture.ForeColor = Y1Colour;
        if (view.Chn1Enabled) trace(drawn1_, Y1Colour, TrigBin, TrigBin + ScreenWidth, step);
        if (view.Chn2Enabled) trace(drawn2_, Y2Colour, TrigBin, TrigBin + ScreenWidth, step);
        return;
    }
    case 2: {
        // Channel 2 across, channel 1 up, in channel 1's colour, so that its "Brite" dims it.
        if (!Inside(startBin_, drawn1_) || !Inside(stopBin_ - 1, drawn1_)) return;
        picture.ForeColor = Y1Colour;
        DrawPolyline(picture, polyline_, stopBin_ - startBin_, [&](int32_t k) {
            const auto i = size_t(startBin_ + k);
            return std::pair{drawn2_[i], drawn1_[i]};
        });
        return;
    }
    default: return;
    }
}

float clsSpectrumAnalyser::ColumnOf(float f) const {
    // A real spectrum starts at 0 Hz; an I/Q one has 0 Hz in the middle, positive to the left.
    return iqMode_ ? float(ScreenWidth + 1) / 2 - f / hzPerBin_ : f / hzPerBin_;
}

float clsSpectrumAnalyser::NotchX() const {
    const SharedState& v = PublicVars;
    // The span position (the RIT line's frame) of the tone the notch takes out. The audio notch
    // sits the audio frequency from the tuned position, above it in USB and below in LSB. The IF
    // notch acts on the IF before the receive oscillator, so it stays put in the span: where the
    // tuned IF puts its IF frequency.
    const TunedIF tuned = Tuning::IF();
    const bool ifNotch = v.NotchType != 0;
    const auto ifPosition = int32_t(tuned.PositionOf(v.NotchCentre));
    if (DisplaySource::Of(v.ScopeSource).Heard) {
        // The audio itself: the notched tone at its audio frequency.
        const auto audio = float(ifNotch ? std::abs(ifPosition - v.RITSetting) : v.NotchCentre);
        const float column = ColumnOf(audio);
        return ReverseSpectrum ? (column - float(startBin_)) * polyStep_ : (float(stopBin_) - column) * polyStep_;
    }
    const int32_t position =
        ifNotch ? ifPosition
                : v.RITSetting + (DemodModes::Of(v.DemodMode).Reference == DemodModes::Side::Lower ? -v.NotchCentre
                                                                                                    : v.NotchCentre);
    const int32_t shown = ReceiveOffset::Shown(position, v.IQMode, iqMode_, tuned.Upper);
    // As the RIT line and the filter box place a span position (the spectrum's direction is
    // already in the position).
    return (float(stopBin_) - (float(ScreenWidth) - float(shown) / hzPerBin_)) * polyStep_;
}

void clsSpectrumAnalyser::DrawNotch(ScopePicture& picture) const {
    if (hzPerBin_ == 0 || picture.ScaleWidth == 0) return;
    float width = float(PublicVars.NotchWidth) * 1.2f * hzPerBin_ / picture.ScaleWidth * polyStep_;
    if (iqMode_) width /= 2;
    const float x = NotchX();
    if (!std::isfinite(width) || !std::isfinite(x)) return;
    const int32_t pixels = std::clamp(VB::CLng(std::min(width, float(picture.Image().width()))), 1,
                                      std::max(1, picture.Image().width()));
    const int32_t centre = picture.Pixel(float(VB::CLng(x)), picture.ScaleTop).x();
    // Not-xor-pen: the bar inverts what lies beneath it.
    QPainter painter(&picture.Image());
    painter.setCompositionMode(Composition(DrawMode::NotXorPen));
    const QRect bar(centre - pixels / 2, 0, pixels, picture.Image().height());
    painter.fillRect(bar, FromVB(uint32_t(notchFilterColour_)));
    picture.MarkRect(bar);
}
