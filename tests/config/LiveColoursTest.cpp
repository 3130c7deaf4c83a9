// The dialog's colours put live: scheme, display and the main window painted in that order.

#include "ConfigFixture.h"
#include "app/Shape.h"
#include "config/LiveColours.h"
#include "support/FakeMainWindow.h"

namespace {

using LiveColoursTest = ConfigFixture;

// Puts a dialog's swatch colours in force without a click on Apply and follows them to where they
// are used. Show hands the swatches to the colour scheme and the display; RepaintMainWindow takes
// no colours, so it has to come second to paint the window in the new ones.
TEST_F(LiveColoursTest, TheSwatchesGoToTheSchemeTheDisplayAndTheRepaintedWindow) {
    FakeMainWindow window;
    MainWindowService* const previous = SetMainWindow(&window);
    frmConfig dialog(owner.get());
    Load(dialog);
    dialog.shpSDRBackGroundColour->FillColor(0x112233);
    dialog.shpFocusScrollLabelColour->FillColor(0x0000FE);
    dialog.shpNormalScrollLabelColour->FillColor(0x00007E);
    dialog.shpScopeY1Colour->FillColor(0x00AA00);
    dialog.shpScopeFilterCurveColour->FillColor(0xC0C0C0);
    clsSpectrumAnalyser& display = SharedSpectrumAnalyser();
    // Dims channel 0 first, so that Y1Colour equal to its base colour afterwards proves that Show
    // restored the brightness.
    display.SetChannelBrightness(0, 50);

    LiveColours::Show(dialog.SwatchColours());
    LiveColours::RepaintMainWindow();

    EXPECT_EQ(PublicVars.SDRColourSchemes.SDRBackgroundColour, 0x112233);
    EXPECT_EQ(PublicVars.SDRColourSchemes.ScrollableLabelFocusColour, 0x0000FE);
    EXPECT_EQ(display.ControlColourFocused, 0x0000FE);
    EXPECT_EQ(display.ControlColourNormal, 0x00007E);
    EXPECT_EQ(display.FilterCurveColour(), 0xC0C0C0);
    EXPECT_EQ(display.Y1BaseColour(), 0x00AA00);
    EXPECT_EQ(display.Y1Colour, 0x00AA00);  // full brightness again
    EXPECT_EQ(window.backColor, 0x112233);
    EXPECT_EQ(window.appearance, (std::vector<std::string>{"BackColor", "ReColour", "DarkenControls", "UnFocusFrames"}));
    // The window is local to this test, so the previous service goes back before it is destroyed.
    SetMainWindow(previous);
}

}  // namespace
