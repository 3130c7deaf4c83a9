/*
 * Puts a set of dialog colours into the shared colour scheme and the shared spectrum analyser, and
 * repaints the main window. RepaintMainWindow takes no colours itself but reads the background
 * from PublicVars, so Show has to run before it, as the dialog's preview does.
 */
#include "config/LiveColours.h"

#include "app/MainWindowService.h"
#include "app/PublicVars.h"
#include "display/clsSpectrumAnalyser.h"

namespace LiveColours {

void Show(const frmConfig::Colours& colours) {
    SDRColourScheme& scheme = PublicVars.SDRColourSchemes;
    scheme.SDRBackgroundColour = colours.SDRBackground;
    scheme.SDRLabelColour = colours.SDRLabel;
    scheme.SDRTuningColour = colours.SDRTuning;
    scheme.ScrollableLabelNormalColour = colours.ScrollLabelNormal;
    scheme.ScrollableLabelFocusColour = colours.ScrollLabelFocus;
    scheme.SDRFrameNormalColour = colours.SDRFrameNormal;
    scheme.SDRFrameFocusColour = colours.SDRFrameFocus;

    clsSpectrumAnalyser& display = SharedSpectrumAnalyser();
    display.ScopeBackColour(colours.ScopeBack);
    display.GraticuleColour(colours.Graticule);
    display.Y1BaseColour(colours.Y1Base);
    display.Y2BaseColour(colours.Y2Base);
    // The display keeps its own copy of the scroll-label pair stored in the scheme above, so both
    // places must be set together or the two would show different colours.
    display.ControlColourFocused = colours.ScrollLabelFocus;
    display.ControlColourNormal = colours.ScrollLabelNormal;
    display.NotchFilterColour(colours.NotchFilter);
    display.FilterCurveColour(colours.FilterCurve);
    display.XTextColour(colours.XText);
    display.YTextColour(colours.YText);
    display.SetChannelBrightness(0, 100);
    display.SetChannelBrightness(1, 100);
}

void RepaintMainWindow() {
    MainWindowService* window = MainWindow();
    if (window == nullptr) return;
    // The controls take the window's back colour and the display's, so both are set before.
    window->BackColor(PublicVars.SDRColourSchemes.SDRBackgroundColour);
    window->ReColour();
    window->DarkenControls();
    window->UnFocusFrames();
}

}  // namespace LiveColours
