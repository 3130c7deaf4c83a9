// The mouse on the display: the read-out of the frequency under the cursor (and of the wheel's
// tuning step chosen by the cursor's height), a click to tune, the right button and the tuning
// strip moving the tune marker, which sets the receive offset.

#include "mainwindow/frmMain.h"

#include "app/DemodModes.h"
#include "app/DisplaySources.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/ReceiveOffset.h"
#include "app/SetupRXState.h"
#include "app/Tuning.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "display/ScopePicture.h"
#include "display/clsSpectrumAnalyser.h"
#include "mainwindow/ValueHandlers.h"
#include "tuning/clsVFO.h"

#include <QLabel>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t ReadOutGap = 17;  // display columns between the cursor and the read-out
constexpr int32_t MinWheelStep = 10;  // Hz; the lowest tenth of the display's height

// The display source says whether the axis is radio frequencies (from the tuned frequency's
// offset, which may lie below the sample rate) or the sound card's band from 0 Hz.
bool RFView() { return DisplaySource::RadioAxis(PublicVars.ScopeSource); }

}  // namespace

void frmMain::ConnectScopeMouse() {
    for (size_t i = 0; i < picScope.size(); ++i) {
        ScopePicture* box = picScope[i];
        mouseMoves_[box] = [this, box, i](const QMouseEvent& event) {
            const QPointF at = box->UserPoint(event.position());
            picScope_MouseMove(int16_t(i), float(at.x()), float(at.y()));
        };
        mouseDowns_[box] = [this, box](const QMouseEvent& event) {
            picScope_MouseDown(event.button(), float(box->UserPoint(event.position()).x()));
        };
        mouseUps_[box] = [this, box](const QMouseEvent& event) {
            picScope_MouseUp(event.button(), float(box->UserPoint(event.position()).x()));
        };
        // The read-out never takes the mouse from the display under it.
        lblSpectrumFreq[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The strip's x in its Hz scale; the marker on it lets the mouse through to the strip.
    const auto stripX = [this](const QMouseEvent& event) {
        const HorizontalScale scale = Analyser().StripScale();
        return float(scale.Left + event.position().x() * scale.Width / std::max(picSldScopeTune->width(), 1));
    };
    shpScopeTune->setAttribute(Qt::WA_TransparentForMouseEvents);
    mouseDowns_[picSldScopeTune] = [this](const QMouseEvent& event) { picSldScopeTune_MouseDown(event.button()); };
    mouseMoves_[picSldScopeTune] = [this, stripX](const QMouseEvent& event) {
        picSldScopeTune_MouseMove(event.buttons(), stripX(event));
    };
    mouseMoves_[picScopeContainer] = [this](const QMouseEvent&) { picScopeContainer_MouseMove(); };
    mouseMoves_[picScopeCtls] = [this](const QMouseEvent&) { picScopeCtls_MouseMove(); };
}

void frmMain::picScope_MouseMove(int16_t index, float x, float y) {
    UnFocusFrames();
    SharedState& v = PublicVars;
    ScopePicture& box = *picScope.at(size_t(index));
    WheelControl& stepRecord = modWheelMouse::ctlArray[PicScopeIndex];
    if (v.ScrollWheelEnableOverScope) {
        v.FocusArea = PicScopeIndex;
        // 100 Hz more for each tenth of the height; a zero height keeps the step as it was.
        if (box.ScaleHeight != 0) {
            stepRecord.Text = QString::number(VB::Int(y / std::abs(box.ScaleHeight) * 10 + 0.5) * 100);
        }
        if (VB::Val(stepRecord.Text) < MinWheelStep) stepRecord.Text = QString::number(MinWheelStep);
        clsVFO& vfo = SharedVFO();
        vfo.TuneStep(VB::Val(stepRecord.Text) * 10);  // a locked step stays
        v.DigitTuneStep = float(vfo.TuneStep());
        vfo.TuneStepLSD(vfo.TuneStep());
    } else {
        v.FocusArea = 0;
    }

    scopeCursor_ = ScopeCursor{index, x, y};
    ShowScopeReadOut();
}

void frmMain::ShowScopeReadOut() {
    if (!scopeCursor_) return;
    const auto [index, x, y] = *scopeCursor_;
    const clsSpectrumAnalyser& display = Analyser();
    ScopePicture& box = *picScope.at(size_t(index));
    const WheelControl& stepRecord = modWheelMouse::ctlArray[PicScopeIndex];
    const bool rf = RFView();
    if (display.IQMode()) {
        scopeCursorHz_ = double(display.SpectrumWidth) * x / display.ScreenWidth +
                         double(display.HzPerBin()) * (display.ScreenWidth - display.StopBin()) + display.FOffset;
    } else {
        // x runs over the whole picture, whatever part of the band its window shows.
        const double shownBins = display.StopBin() - display.StartBin() + 1;
        scopeCursorHz_ = display.LeftEdgeHz() + double(display.HzPerBin()) * x * shownBins / (display.ScreenWidth + 1) +
                         0.5 + (rf ? display.FOffset : 0);
    }
    QString caption = VB::Format(scopeCursorHz_, rf ? QStringLiteral("#0 000 000") : QStringLiteral("###0"));
    if (PublicVars.ScrollWheelEnableOverScope) {
        caption += QStringLiteral(" : ") + VB::Format(VB::Val(stepRecord.Text), QStringLiteral("###0"));
    }

    QLabel& label = *lblSpectrumFreq[0];
    label.setText(caption);
    label.adjustSize();
    QPoint at = box.Pixel(x + float(ReadOutGap), y + box.ScaleHeight / 256);
    // Pulled back at the right edge, so that the whole read-out stays on the display.
    at.setX(std::max(0, std::min(at.x(), box.width() - label.width())));
    label.move(at);
    lblSpectrumFreq[1]->setText(caption);
    lblSpectrumFreq[1]->setGeometry(label.geometry());
    // Only the spectrum has a frequency across.
    const bool shown = display.mode() == 0 && !display.HideFreqToolTip();
    for (size_t i = 0; i < lblSpectrumFreq.size(); ++i) lblSpectrumFreq[i]->setVisible(int16_t(i) == index && shown);
}

void frmMain::picScope_MouseDown(Qt::MouseButton button, float x) {
    if (!RFView()) return;
    if (button == Qt::LeftButton) {
        // The nearest kHz, a half rounding up, is heard: the receive offset stays, so the tuned
        // frequency goes that far below it. The VFO keeps it within the receiver's range.
        ErrorPolicy::RunStep("frmMain.picScope_MouseDown", [this] {
            const SharedState& v = PublicVars;
            const int32_t above = ReceiveOffset::HeardAbove(modSetupRX::VFOControl, v.RITSetting, v.IQMode, v.HiSideLo);
            SharedVFO().TunedFrequency(VB::CLng((VB::Int(scopeCursorHz_ / 1000 + 0.5) * 1000 - above) * 10));
        }, ErrorPolicy::Skip::Always);
    } else if (button == Qt::RightButton) {
        MoveMarkerToColumn(x);
    }
}

void frmMain::picScope_MouseUp(Qt::MouseButton button, float x) {
    if (button == Qt::RightButton && RFView()) MoveMarkerToColumn(x);
}

void frmMain::MoveMarkerToColumn(float x) {
    const ErrorPolicy::Steps steps("frmMain.picScope_MouseDown", ErrorPolicy::Skip::Always);
    steps.Run([&] {
        const SharedState& v = PublicVars;
        const clsSpectrumAnalyser& display = Analyser();
        // The cursor's distance from the display's left edge, Hz, onto the strip; in USB and LSB
        // the marker's centre goes there.
        const double fromLeft = VB::Int(x + 0.5) * double(display.SpectrumWidth) / (display.ScreenWidth + 1);
        const double halfMarker = std::abs(v.FilterHi - v.FilterLo) / 2.0;
        double place = display.StripScale().Left + fromLeft;
        const DemodModes::Side side = DemodModes::Of(v.DemodMode).Reference;
        if (side == DemodModes::Side::Upper) place += halfMarker;
        if (side == DemodModes::Side::Lower) place -= halfMarker;
        picSldScopeTune_MouseMove(Qt::LeftButton, float(place));
    });
}

void frmMain::picSldScopeTune_MouseDown(Qt::MouseButton button) {
    if (button != Qt::RightButton) return;
    EdgeLabel_RightClick(lblBFOIndex);
    modWheelMouse::ctlArray[picSldScopeTuneIndex].Value = float(ShownRIT());
    Analyser().UpdateShpScopeTune();
}

void frmMain::picSldScopeTune_MouseMove(Qt::MouseButtons buttons, float x) {
    DarkenControls();
    HighlightLabel(picSldScopeTuneIndex);
    // Left of the strip's first point nothing moves.
    if (!(buttons & Qt::LeftButton) || x < 0) return;
    MouseOverS::ReceiveOffsetFromStrip(x);
    modWheelMouse::ctlArray[picSldScopeTuneIndex].Value = float(ShownRIT());
}

// The strip's value: the span position as the display shows it.
int32_t frmMain::ShownRIT() { return Tuning::ShownRIT(Analyser().IQMode()); }

void frmMain::HideScopeReadOut() {
    scopeCursor_.reset();
    for (QLabel* label : lblSpectrumFreq) label->hide();
}

void frmMain::picScopeContainer_MouseMove() {
    HideScopeReadOut();
    UnFocusFrames();
    UnhighlightLabel(0);
}

void frmMain::picScopeCtls_MouseMove() { UnhighlightLabel(0); }
