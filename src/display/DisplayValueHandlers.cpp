#include "display/DisplayValueHandlers.h"

#include "app/ErrorPolicy.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "display/clsSpectrumAnalyser.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr double BlocksPerSecond = 48000.0 / 2048;  // 23.4375

WheelControl& Record(CtlArrayIndex index) { return modWheelMouse::ctlArray[index]; }

void Caption(CtlArrayIndex index, double value) {
    const WheelControl& record = Record(index);
    modWheelMouse::WriteCaption(record, VB::Format(value, record.Format));
}

// The oscilloscope's time base from record 6, at most maxWidth samples.
void TimeBase(clsSpectrumAnalyser& display, float maxWidth) {
    const WheelControl& width = Record(lblScopeXWidthIndex);
    clsSpectrumAnalyser::WindowState& window = display.Window;
    window.MaxWidth = VB::CLng(maxWidth);
    window.Width = std::max(std::min(VB::CLng(width.Value - width.Min), window.MaxWidth),
                            clsSpectrumAnalyser::MinWindowWidth);
    display.ScreenWidth = window.Width;
    display.StartBin(0);
    display.StopBin(window.Width - 1);
}

// The spectrum's window from records 6 (width) and 15 (position), keeping its centre when the
// width changes.
void SpectrumWindow(clsSpectrumAnalyser& display) {
    WheelControl& centre = Record(lblScopeXCentreIndex);
    clsSpectrumAnalyser::WindowState& window = display.Window;
    window.Width = VB::CLng(Record(lblScopeXWidthIndex).Value);
    // A window as wide as the display or wider has no room to move.
    const float span = std::max(float(display.ScreenWidth - window.Width), 0.0f);
    centre.Max = span;
    centre.Min = 0;
    if (window.Width != window.LastWidth) {
        const float change = float(std::abs(window.Width - window.LastWidth));
        centre.Value += window.Width > window.LastWidth ? -change / 2 : change / 2;
        window.LastWidth = window.Width;
    }
    centre.Default = span / 2;  // a right click centres the window
    centre.Value = std::max(std::min(centre.Value, centre.Max), centre.Min);
    centre.Value = std::max(std::min(centre.Value, float(display.ScreenWidth)), 1.0f);
    window.StartBin = VB::CLng(centre.Value - 1);
    // The label keeps the whole bin the window is drawn from: half a bin, which an odd change of
    // the width leaves, would round the other way where a mode or an axis keeps the view.
    centre.Value = float(window.StartBin + 1);
    window.StopBin = window.StartBin + window.Width;
    // The strip's scale runs in Hz over the visible window.
    const float hzPerBin = display.HzPerBin();
    display.StripScale({hzPerBin * float(window.StartBin), hzPerBin * float(window.StopBin - window.StartBin + 1)});
    window.StartBin = std::max(window.StartBin, 0);
    window.StopBin = std::min(window.StopBin, display.ScreenWidth);
    window.Width = window.StopBin - window.StartBin;
    display.StartBin(window.StartBin);
    display.StopBin(window.StopBin);
}

}  // namespace

namespace MouseOverS {

void lblScopeChn1Gain_Wheel() { SharedSpectrumAnalyser().Chn1Gain(Record(lblScopeChn1GainIndex).Value); }
void lblScopeChn1Shift_Wheel() { SharedSpectrumAnalyser().Chn1Shift(Record(lblScopeChn1ShiftIndex).Value); }
void lblScopeChn2Gain_Wheel() { SharedSpectrumAnalyser().Chn2Gain(Record(lblScopeChn2GainIndex).Value); }
void lblScopeChn2Shift_Wheel() { SharedSpectrumAnalyser().Chn2Shift(Record(lblScopeChn2ShiftIndex).Value); }

void lblScopeXWidth_Wheel() {
    clsSpectrumAnalyser& display = SharedSpectrumAnalyser();
    const ErrorPolicy::Steps steps("MouseOverS.lblScopeXWidth_Wheel");
    WheelControl& width = Record(lblScopeXWidthIndex);
    // A narrower window or time base draws no trace; the label's stop may lie below it.
    width.Value = std::max(width.Value, float(clsSpectrumAnalyser::MinWindowWidth));
    if (display.mode() == 0) {
        steps.Run([&] { SpectrumWindow(display); });
    } else if (display.mode() == 1) {
        steps.Run([&] { TimeBase(display, width.Max - width.Min); });
    }
    steps.Run([] { ShowScopeXCentre(); });
    display.Window.Width = display.StopBin() - display.StartBin();
    if (display.mode() == 0) {
        steps.Run([&] { Caption(lblScopeXWidthIndex, display.HzPerDiv()); });
    } else if (display.mode() == 1) {
        steps.Run([&] {
            if (display.HorizDivs() == 0 || display.FSampling == 0) {
                throw DivisionByZeroError("MouseOverS.lblScopeXWidth_Wheel");
            }
            // The grid spans the ScreenWidth - 1 sample steps between the first and the last point
            // drawn, which is Width now.
            const double msPerSample = 1000.0 / display.FSampling;
            Caption(lblScopeXWidthIndex, display.Window.Width * msPerSample / display.HorizDivs());
        });
    }
    display.UpdateShpScopeTune();
}

void ShowScopeXCentre() {
    const clsSpectrumAnalyser& display = SharedSpectrumAnalyser();
    Caption(lblScopeXCentreIndex, double(display.FOffset) + display.LeftEdgeHz() +
                                      display.HorizDivs() / 2.0 * display.HzPerDiv() - double(display.HzPerBin()));
}

void lblScopeXCentre_Wheel() {
    clsSpectrumAnalyser& display = SharedSpectrumAnalyser();
    if (display.mode() == 0) {
        lblScopeXWidth_Wheel();  // the new position with the width unchanged
    } else if (display.mode() == 1) {
        ErrorPolicy::RunStep("MouseOverS.lblScopeXCentre_Wheel",
                             [&] { TimeBase(display, Record(lblScopeXWidthIndex).Max); });
    }
    display.UpdateShpScopeTune();
}

void lblSpectrumSmooth_Wheel() {
    SharedSpectrumAnalyser().SpectrumSmooth(VB::CLng(Record(lblSpectrumSmoothIndex).Value));
    Caption(lblSpectrumSmoothIndex, Record(lblSpectrumSmoothIndex).Value);
}

void lblY1Bright_Wheel() { SharedSpectrumAnalyser().SetChannelBrightness(0, VB::CInt(Record(lblY1BrightIndex).Value)); }
void lblY2Bright_Wheel() { SharedSpectrumAnalyser().SetChannelBrightness(1, VB::CInt(Record(lblY2BrightIndex).Value)); }

void lblFrameRate_Wheel() {
    const float blocks = Record(lblFrameRateIndex).Value;
    SharedSpectrumAnalyser().FrameRate(VB::CLng(blocks));
    if (blocks == 0) throw DivisionByZeroError("MouseOverS.lblFrameRate_Wheel");
    Caption(lblFrameRateIndex, BlocksPerSecond / blocks);  // frames a second
}

void InstallDisplayValueHandlers() {
    const std::pair<CtlArrayIndex, void (*)()> handlers[] = {
        {lblScopeChn1GainIndex, lblScopeChn1Gain_Wheel},   {lblScopeChn1ShiftIndex, lblScopeChn1Shift_Wheel},
        {lblScopeChn2GainIndex, lblScopeChn2Gain_Wheel},   {lblScopeChn2ShiftIndex, lblScopeChn2Shift_Wheel},
        {lblScopeXWidthIndex, lblScopeXWidth_Wheel},       {lblScopeXCentreIndex, lblScopeXCentre_Wheel},
        {lblSpectrumSmoothIndex, lblSpectrumSmooth_Wheel}, {lblY1BrightIndex, lblY1Bright_Wheel},
        {lblY2BrightIndex, lblY2Bright_Wheel},             {lblFrameRateIndex, lblFrameRate_Wheel},
    };
    for (const auto& [index, handler] : handlers) Record(index).Handler = handler;
}

}  // namespace MouseOverS
