#pragma once
// Colours of the configuration dialog put into the live system: the main window's colour scheme,
// the display's colours, and the main window painted again. Apply and the colour preview use it.

#include "config/frmConfig.h"

namespace LiveColours {

// PublicVars.SDRColourSchemes and the display take the set; the display's label colours are the
// set's scroll-label colours, and both traces are drawn in their new base colours at full
// brightness.
void Show(const frmConfig::Colours& colours);
// The main window in the scheme: its back colour, every control, no label highlighted and every
// frame caption in the normal colour. Nothing without a main window.
void RepaintMainWindow();

}  // namespace LiveColours
