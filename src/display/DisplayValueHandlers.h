#pragma once
// The value handlers of the display's adjustable labels: the channel gains and shifts (records
// 2 to 5), the display window's width and position (6 and 15), the averaging (19), the trace
// brightness (21, 22) and the frame rate (24). Each applies its record's Value to the display
// object PublicVars.SpectrumAnalyser; the two window handlers keep the window in the display's
// own Window state.

namespace MouseOverS {

void lblScopeChn1Gain_Wheel();
void lblScopeChn1Shift_Wheel();
void lblScopeChn2Gain_Wheel();
void lblScopeChn2Shift_Wheel();
void lblScopeXWidth_Wheel();
void lblScopeXCentre_Wheel();
void lblSpectrumSmooth_Wheel();
void lblY1Bright_Wheel();
void lblY2Bright_Wheel();
void lblFrameRate_Wheel();

// The centre label's caption: the frequency at the middle of the shown window, which moves with
// the display's FOffset as the receiver tunes as well as with the window.
void ShowScopeXCentre();

// Puts the handlers above into their records.
void InstallDisplayValueHandlers();

}  // namespace MouseOverS
