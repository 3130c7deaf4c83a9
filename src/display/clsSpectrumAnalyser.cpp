// The display object's properties, the span arithmetic, the averaging weights, the trace
// colours, the mode switch with its view records and the pass-band marker.

#include "display/clsSpectrumAnalyser.h"

#include "app/DemodModes.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/Tuning.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"

#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The view of one mode as the object starts with it; the settings replace most of it.
ScopeModeSettings DefaultView(int32_t m, int32_t screenWidth) {
    ScopeModeSettings view;
    if (m == 0) {
        // Each range field repeats maximum minus minimum, so the three must change together: here
        // 24000000 - (-24000000) = 48000000, and on the logarithmic side 5 - (-0.000001) =
        // 5.000001.
        view.YScaleMax = 24000000;
        view.YScaleMin = -24000000;
        view.YScaleRange = 48000000;
        view.LogYScaleMax = 5.0f;
        view.LogYScaleMin = -0.000001f;
        view.LogYScaleRange = 5.000001f;
    } else {
        view.YScaleMax = 32768;
        view.YScaleMin = -32768;
        view.YScaleRange = 65536;
        // log10(32768) is about 4.515. The minimum lies 1 % of that below zero, so the range is
        // 1.01 times the maximum, about 4.561.
        view.LogYScaleMax = static_cast<float>(std::log10(std::fabs(view.YScaleMax)));
        view.LogYScaleMin = -0.01f * view.LogYScaleMax;
        view.LogYScaleRange = 1.01f * view.LogYScaleMax;
    }
    view.XWidthCtlMax = screenWidth;
    view.XWidthCtlValue = screenWidth;
    // Mode 2's centre is half the width rounded to even: 512 of 1023.
    const int32_t centres[3][2] = {{0, 0}, {screenWidth + 1, 512}, {screenWidth, VB::CLng(screenWidth / 2.0)}};
    view.XCentreCtlMax = centres[m][0];
    view.XCentreCtlValue = centres[m][1];
    view.ScreenWidth = screenWidth;
    view.ScaleWidth = screenWidth;
    return view;
}

// The level is a percentage: 200 at 50 gives 100. The mask holds the result to one byte so that it
// cannot carry into the neighbouring colour component; 200 at 150 makes 300, which is kept as 44.
int32_t Brightened(int32_t component, int16_t level) { return VB::CLng(component * level / 100.0) & 0xFF; }

}  // namespace

clsSpectrumAnalyser::clsSpectrumAnalyser() {
    DefaultSmoothCount = 8;
    SpectrumSmooth(8);
    SetChannelBrightness(0, 100);
    SetChannelBrightness(1, 100);
    // Set before the bins and the views, because Span divides by ScreenWidth + 1 and DefaultView
    // takes its widths from it.
    ScreenWidth = 1023;
    StartBin(0);
    StopBin(ScreenWidth);
    for (int32_t m = 0; m < 3; ++m) modeSettings_[size_t(m)] = DefaultView(m, ScreenWidth);
}

// Derives the zoom and the frequency figures from the bins, both ends counted. With 1024 columns,
// bins 0 to 1023 give a ScaleFactor of 1 and bins 0 to 511 give 2. No bins leave the factor at 1,
// and no divisions leave hzPerDiv_ as it was.
void clsSpectrumAnalyser::Span() {
    const int32_t bins = stopBin_ - startBin_ + 1;
    ScaleFactor = 1;
    if (bins != 0 && ScreenWidth + 1 != 0) ScaleFactor = 1.0f / (float(bins) / float(ScreenWidth + 1));
    SpectrumWidth = hzPerBin_ * float(bins);
    if (horizDivs_ != 0) hzPerDiv_ = SpectrumWidth / float(horizDivs_);
}

// Both bin setters recompute the span at once, so after the first of a pair of calls the figures
// mix the new start with the old stop; they are settled only after the second.
void clsSpectrumAnalyser::StartBin(int32_t value) {
    startBin_ = value;
    Span();
}

void clsSpectrumAnalyser::StopBin(int32_t value) {
    stopBin_ = value;
    Span();
}

void clsSpectrumAnalyser::IQMode(bool value) {
    iqMode_ = value;
    if (ScreenWidth + 1 != 0) {
        // The band is spread over the columns here, while init spreads it over half of Points; the
        // two agree when ScreenWidth + 1 is Points / 2. At 48000 samples a second and 1024 columns
        // a bin is 46.875 Hz wide for sample pairs and 23.4375 Hz for real samples.
        hzPerBin_ = (value ? float(FSampling) : float(FSampling) / 2) / float(ScreenWidth + 1);
    }
    SpectrumWidth = hzPerBin_ * float(std::abs(stopBin_ - startBin_ + 1));
    if (horizDivs_ != 0) hzPerDiv_ = SpectrumWidth / float(horizDivs_);
}

void clsSpectrumAnalyser::SpectrumSmooth(int32_t value) {
    // The upper limit keeps Average inside the history, for which init makes MaxSpectrumSmooth
    // slots.
    const int32_t n = std::min(value, MaxSpectrumSmooth);
    SmoothDivider = 0;
    spectrumSmooth_ = n;
    if (n < 1) return;
    // For n = 4 the divider is 0.25 + 0.5 + 0.75 + 1 = 2.5, and the weights from index 0 on become
    // 0.4, 0.3, 0.2 and 0.1.
    for (int32_t a = 1; a <= n; ++a) SmoothDivider += float(a) / float(n);
    // The newest spectrum (index 0) weighs most; the weights sum to 1.
    for (int32_t i = 1; i <= n; ++i) smoothWeights_[size_t(n - i)] = (float(i) / float(n)) / SmoothDivider;
}

// A stored count is held to at least 1 as well, since Average divides by it and puts the newest
// spectrum in slot s - 1.
void clsSpectrumAnalyser::StoredSpectrumSmooth(int32_t value) {
    SpectrumSmooth(std::clamp(value, int32_t{1}, MaxSpectrumSmooth));
}

void clsSpectrumAnalyser::SetChannelBrightness(int16_t Channel, int16_t level) {
    // Channels count from 0 here, whereas the trigger and the traces call them 1 and 2. Other
    // numbers change nothing.
    if (Channel != 0 && Channel != 1) return;
    const int32_t base = Channel == 0 ? y1BaseColour_ : y2BaseColour_;
    const int32_t colour = Brightened(base / 65536, level) * 65536 + Brightened((base / 256) & 0xFF, level) * 256 +
                           Brightened(base & 0xFF, level);
    (Channel == 0 ? Y1Colour : Y2Colour) = colour;
}

// ScaleTraces multiplies by the gain, so both setters replace 0 with MinGain, as LoadSettings does
// for stored gains.
void clsSpectrumAnalyser::Chn1Gain(float value) { View().Chn1Gain = value == 0 ? MinGain : value; }

void clsSpectrumAnalyser::Chn2Gain(float value) { View().Chn2Gain = value == 0 ? MinGain : value; }

void clsSpectrumAnalyser::TriggerChn(int16_t value) {
    ScopeModeSettings& view = View();
    // The number and the two ticks must agree, because the settings hold only the ticks. Any value
    // but 1 or 2 clears both, and Trigger then returns without searching.
    view.TriggerChn = value;
    view.Chn1Trig = value == 1;
    view.Chn2Trig = value == 2;
}

void clsSpectrumAnalyser::Chn1Shift(float value) {
    View().Chn1Shift = value;
    // A shift of 150 would be the whole range: 75 on a range of 65536 gives 32768. The result
    // holds for the range in use at this moment, logarithmic or linear. In mode 0 the gain later
    // multiplies the shift too; in the other modes the shift is added after the gain.
    View().Chn1ScaledShift = value / 150 * YScaleRange();
}

void clsSpectrumAnalyser::Chn2Shift(float value) {
    View().Chn2Shift = value;
    View().Chn2ScaledShift = value / 150 * YScaleRange();
}

float clsSpectrumAnalyser::YScaleMax() const { return LogMode() ? View().LogYScaleMax : View().YScaleMax; }

// The two limit setters write the linear scale only, so in logarithmic mode the getters go on
// returning the logarithmic limits. Either may be called first, as each takes the range from the
// other's current limit.
void clsSpectrumAnalyser::YScaleMax(float value) {
    View().YScaleRange = value - View().YScaleMin;
    View().YScaleMax = value;
}

float clsSpectrumAnalyser::YScaleMin() const { return LogMode() ? View().LogYScaleMin : View().YScaleMin; }

void clsSpectrumAnalyser::YScaleMin(float value) {
    View().YScaleRange = View().YScaleMax - value;
    View().YScaleMin = value;
}

float clsSpectrumAnalyser::YScaleRange() const { return LogMode() ? View().LogYScaleRange : View().YScaleRange; }

void clsSpectrumAnalyser::mode(int32_t value) {
    const int32_t m = value >= 0 && value <= 2 ? value : 0;
    // While init first reads the settings only the number is kept: saving here would overwrite the
    // view just loaded with whatever the labels hold. LoadSettings restores the view itself
    // afterwards.
    if (!Initialised) {
        mode_ = m;
        return;
    }
    // Must come before mode_ changes, since the labels and scales still belong to the mode being
    // left.
    SaveModeView(mode_);
    mode_ = m;
    RestoreModeView(m);
    // ScaleTraces skips gain and shift for a disabled channel, and the X-Y picture needs them on
    // both.
    if (m == 2) {
        View().Chn1Enabled = true;
        View().Chn2Enabled = true;
    }
    SetupDisplay();
}

void clsSpectrumAnalyser::SaveModeView(int32_t m) {
    // Only the window and its two labels are gathered here; gains, shifts and ticks are written
    // into the view by their own setters. An index outside the array throws.
    ScopeModeSettings& view = modeSettings_.at(size_t(m));
    const WheelControl& width = modWheelMouse::ctlArray[lblScopeXWidthIndex];
    const WheelControl& centre = modWheelMouse::ctlArray[lblScopeXCentreIndex];
    view.ScaleLeft = VB::CLng(pictureScales_[0].Left);
    view.ScaleWidth = VB::CLng(pictureScales_[0].Width);
    view.ScreenWidth = ScreenWidth;
    view.XCentreCtlMax = VB::CLng(centre.Max);
    view.XCentreCtlMin = VB::CLng(centre.Min);
    view.XCentreCtlValue = VB::CLng(centre.Value);
    view.XWidthCtlMax = VB::CLng(width.Max);
    view.XWidthCtlMin = VB::CLng(width.Min);
    view.XWidthCtlValue = VB::CLng(width.Value);
}

void clsSpectrumAnalyser::RestoreModeView(int32_t m) {
    const ErrorPolicy::Steps steps("clsSpectrumAnalyser.RestoreModeView");
    const ScopeModeSettings& view = modeSettings_.at(size_t(m));
    ScreenWidth = view.ScreenWidth;
    for (HorizontalScale& scale : pictureScales_) scale = {float(view.ScaleLeft), float(view.ScaleWidth)};
    // The bins follow from the two labels' values through their handlers.
    const auto restore = [&](CtlArrayIndex index, int32_t max, int32_t min, int32_t value) {
        WheelControl& record = modWheelMouse::ctlArray[index];
        // Limits and value are all in place before the handler runs, so that the record it works
        // from belongs wholly to this mode.
        record.Max = float(max);
        record.Min = float(min);
        record.Value = float(value);
        steps.Run([index] { modWheelMouse::RunHandler(index); });
    };
    restore(lblScopeXWidthIndex, view.XWidthCtlMax, view.XWidthCtlMin, view.XWidthCtlValue);
    restore(lblScopeXCentreIndex, view.XCentreCtlMax, view.XCentreCtlMin, view.XCentreCtlValue);
}

void clsSpectrumAnalyser::ShowAxis(bool audio) {
    // A repeated call must not go on, as a second exchange would bring back the other axis's
    // sweep.
    if (audio == audioAxis_) return;
    audioAxis_ = audio;
    WheelControl& width = modWheelMouse::ctlArray[lblScopeXWidthIndex];
    WheelControl& centre = modWheelMouse::ctlArray[lblScopeXCentreIndex];
    ScopeModeSettings& spectrum = modeSettings_[0];
    const bool shown = mode_ == 0;
    SweepView next = otherAxisView_;
    if (next.Width == SweepView::None || next.Centre == SweepView::None) {
        // The audio band's bins are the first of the sound card's real band, which the audio
        // shows in their own order.
        const double hzPerBin = FSampling / 2.0 / (LastColumn + 1);
        // With 48000 samples a second, a LastColumn of 1023 and FEnd at 10000, a bin is 23.4375 Hz
        // and the audio width is 427 - 1 = 426. One missing half replaces both, so a stored width
        // is never paired with a default centre.
        next = audio ? SweepView{VB::CLng(std::round(FEnd / hzPerBin) - 1), 1} : SweepView{LastColumn, 1};
    }
    // The outgoing sweep is in the labels only while mode 0 is shown; otherwise they belong to
    // another mode and its record holds it. The incoming sweep was copied to next beforehand, so
    // this may overwrite it.
    otherAxisView_ = shown ? SweepView{VB::CLng(width.Value), VB::CLng(centre.Value)}
                           : SweepView{spectrum.XWidthCtlValue, spectrum.XCentreCtlValue};
    if (shown) {
        width.Value = float(next.Width);
        centre.Value = float(next.Centre);
        Window.LastWidth = next.Width;  // the centre placed as it stands
    } else {
        // RestoreModeView brings these to the labels when mode 0 returns.
        spectrum.XWidthCtlValue = next.Width;
        spectrum.XCentreCtlValue = next.Centre;
    }
}

void clsSpectrumAnalyser::UpdateShpScopeTune() {
    if (mode_ != 0) return;
    const ErrorPolicy::Steps steps("clsSpectrumAnalyser.UpdateShpScopeTune");
    const SharedState& v = PublicVars;
    steps.Run([&] {
        // One bin less than the visible window's left edge, counted from FOffset.
        const int32_t o = VB::CLng(double(hzPerBin_) * (ScreenWidth - stopBin_ - 1));
        // With 23.4375 Hz a bin, ScreenWidth 1023 and stopBin_ 511, o is 11976.56 rounded to
        // 11977, so a shown offset of 0 puts the origin 11977 below the strip's left edge.
        const float origin = stripScale_.Left + float(ShownRIT() - o);
        // The marker spans the band heard about the receive offset.
        const DemodModes::Edges heard = DemodModes::HeardBand(v.DemodMode, v.FilterLo, v.FilterHi);
        markerPlace_ = {origin + float(heard.Lo), float(std::abs(heard.Hi - heard.Lo))};
        // The place is kept in scale units even without widgets. A strip of 1024 pixels over a
        // scale of 24000 turns a band of 3000 into 128 pixels; a scale width of 0 is left out
        // because it divides.
        if (strip_ && marker_ && stripScale_.Width != 0) {
            const double pixels = strip_->width() / double(stripScale_.Width);
            marker_->setGeometry(int(std::lround((markerPlace_.Left - stripScale_.Left) * pixels)), marker_->y(),
                                 int(std::lround(markerPlace_.Width * pixels)), marker_->height());
        }
    });
    steps.Run([&] {
        stripToolTip_ = VB::Format(double(FOffset) + ShownRIT(), QStringLiteral("#,###"));
        if (strip_) strip_->setToolTip(stripToolTip_);
    });
}

int32_t clsSpectrumAnalyser::ShownRIT() const { return Tuning::ShownRIT(iqMode_); }

void clsSpectrumAnalyser::LoadFilterCoeffs_T_S(const float*, int32_t) {}

// An absent object and one of another class raise different errors. The reference does not own the
// object and is valid only while PublicVars.SpectrumAnalyser keeps it alive.
clsSpectrumAnalyser& SharedSpectrumAnalyser() {
    if (!PublicVars.SpectrumAnalyser) throw NoObjectError("PublicVars.SpectrumAnalyser");
    auto* analyser = dynamic_cast<clsSpectrumAnalyser*>(PublicVars.SpectrumAnalyser.get());
    if (analyser == nullptr) throw TypeMismatchError("PublicVars.SpectrumAnalyser");
    return *analyser;
}
