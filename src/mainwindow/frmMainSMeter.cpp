// The S-meter: 15 bar segments over a scale of S-units 1 to 9 and then decibels over S9. One
// S-unit is 6 dB of the block's RMS level in sample units.

#include "mainwindow/frmMain.h"

#include "app/BusyGuard.h"
#include "app/DorurText.h"
#include "app/VB.h"
#include "mainwindow/SMeterScale.h"

#include <QFont>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t Segments = 15;
constexpr int32_t ScaleLabels = 17;  // the last two fall beyond the picture's edge
constexpr int32_t SegmentTop = 10;   // twips
constexpr int32_t SegmentColour = 0x00FF00;

double Decibels(double level) { return 20 * Dorur::Log10(level); }

// Labels 1 to 9 are S-units; from 10 on the decibels over S9 of a level doubling each step.
QString ScaleLabel(int32_t d) {
    if (d <= 9) return VB::Format(d, QStringLiteral("#"));
    return VB::Format(Decibels(std::pow(2.0, d)) - 54, d == 10 ? QStringLiteral("+#") : QStringLiteral("#"));
}

// The scale's labels, in the font of size 7: where a cell is narrower than the widest label
// ("+6" is wider than the digits) and a gap a reader sees as a space, every other label is
// printed (every third, ... on a narrower picture), "+6" always among them, so that no two run
// together.
constexpr int32_t LabelGap = 2;  // pixels
int32_t LabelStride(const QFontMetrics& metrics, double cellPixels) {
    int width = 0;
    for (int32_t d = 1; d <= Segments; ++d) width = std::max(width, metrics.horizontalAdvance(ScaleLabel(d)));
    return std::max(1, int32_t(std::ceil((width + LabelGap) / std::max(cellPixels, 1.0))));
}
constexpr int32_t FirstDecibelLabel = 10;

}  // namespace

void frmMain::DrawSMeterScale() {
    auto& meter = static_cast<SMeterScale&>(*picSmeter[ControlNames::SmeterMeter]);
    meter.show();
    BackColour(meter, 0);
    const double width = double(meter.width()) * TwipsPerPixel;
    const double height = double(meter.height()) * TwipsPerPixel;
    const double segmentWidth = width / Segments;
    const int32_t cell = int32_t(std::floor(segmentWidth + 0.5));
    QFont font = meter.font();
    font.setPointSize(7);
    meter.setFont(font);
    meter.setToolTip(QStringLiteral("Meter Backoff=") + VB::Format(Decibels(NoiseFloor()), QStringLiteral("#0.00 dB")));

    const int32_t segmentHeight = int(height * 3 / 7 / TwipsPerPixel);
    for (int32_t i = 0; i < Segments; ++i) {
        Shape& tick = *shpSMeterTick[size_t(i)];
        const int32_t left = int32_t(std::floor(i * segmentWidth + 0.5));
        tick.setGeometry(left / TwipsPerPixel, SegmentTop / TwipsPerPixel, int(segmentWidth / TwipsPerPixel),
                         segmentHeight);
        tick.FillColor(SegmentColour);
        tick.BorderColor(0);
    }

    // The labels a third of the way down, or below the lit segments where those reach further,
    // so that a reading never covers them; a label that would reach beyond the picture's right
    // edge (16 and 17, past the 15 cells) is left out rather than cut.
    const QFontMetrics metrics(font);
    const int32_t stride = LabelStride(metrics, double(cell) / TwipsPerPixel);
    const int top = std::max(int(height / 3 / TwipsPerPixel), SegmentTop / TwipsPerPixel + segmentHeight + 1);
    std::vector<SMeterScale::Text> texts;
    for (int32_t d = 1; d <= ScaleLabels; ++d) {
        if ((d - FirstDecibelLabel) % stride != 0) continue;
        const QString text = ScaleLabel(d);
        const double left = (d - 1) * cell + (cell - metrics.horizontalAdvance(text) * TwipsPerPixel) / 2.0;
        const int leftPixel = int(left / TwipsPerPixel);
        if (leftPixel + metrics.horizontalAdvance(text) > meter.width()) continue;
        texts.push_back({text, QPoint(leftPixel, top)});
    }
    meter.Print(std::move(texts));
    float none = 0;
    UpdateSMeter(none);
}

void frmMain::UpdateSMeter(float& level) {
    if (isMinimized()) return;
    // Dropped when entered again: a read-out; the next block shows the level.
    const BusyGuard busy(meterBusy_);
    if (!busy) return;
    const int32_t s = VB::CLng(Decibels(level)) / 6;
    const QString reading = QString::number(s) + QStringLiteral("S");
    // A tool tip is set only when the reading changes: each setting notifies the widget.
    for (QWidget* meter : {picSmeter[1], picSmeter[ControlNames::SmeterMeter]}) {
        if (meter->toolTip() != reading) meter->setToolTip(reading);
    }
    const int32_t lit = std::clamp(s, 0, Segments - 1);
    // A reading of S lights the segments up to the one labelled S + 1; 0 lights none.
    for (int32_t i = 0; i < Segments; ++i) shpSMeterTick[size_t(i)]->setVisible(lit > 0 && i <= lit);
}
