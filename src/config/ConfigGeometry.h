#pragma once
// The configuration window's layout in twips (1/1440 inch), worked out from the design sizes of
// the tab strip, the first page and the buttons, and its conversion to pixels.

#include <cstdint>

namespace ConfigGeometry {

struct Rect {
    double left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

struct Layout {
    double outerWidth = 0, outerHeight = 0;  // the window with its border and caption
    Rect tabStrip;
    Rect page;  // every page lies here
    Rect ok, apply, cancel;  // in the client area
};

// The design sizes.
inline constexpr Rect TabStripDesign{120, 120, 8280, 375};
inline constexpr double PageHeightDesign = 3375;
inline constexpr double ButtonWidth = 1215, ButtonHeight = 375;

// frameWidth and frameHeight: what the window's border and caption take of its outer size, so
// that the buttons stand in the client area. The buttons sit 1.5 of their heights above its
// bottom, centred on its quarter, half and three-quarter points.
Layout Compute(double frameWidth = 0, double frameHeight = 0);

// Twips in whole pixels at the screen's logical resolution (dots per inch).
int32_t Pixels(double twips, double dpi);
// Pixels in twips.
double Twips(int32_t pixels, double dpi);

}  // namespace ConfigGeometry
