/*
 * Works out the window in twips from the design sizes: first the outer size, then the client area
 * left inside the frame, and the buttons within that.
 */
#include "config/ConfigGeometry.h"

#include <cmath>

namespace ConfigGeometry {

Layout Compute(double frameWidth, double frameHeight) {
    Layout layout;
    const Rect& tabs = TabStripDesign;
    layout.tabStrip = tabs;
    layout.outerWidth = tabs.width + 3 * tabs.left;
    // The page overlaps the tab strip's bottom line, so that the selected tab opens into it.
    layout.page = {tabs.left, tabs.top + tabs.height - 10, tabs.width, PageHeightDesign};
    layout.outerHeight = tabs.height + tabs.top + PageHeightDesign + 3 * ButtonHeight;

    const double clientWidth = layout.outerWidth - frameWidth;
    const double clientHeight = layout.outerHeight - frameHeight;
    const double top = clientHeight - 1.5 * ButtonHeight;
    // The width left beside one button sets the left edges: with no frame, 8640 - 1215 = 7425
    // gives 1856.25, 3712.5 and 5568.75.
    const double spare = clientWidth - ButtonWidth;
    layout.ok = {spare / 4, top, ButtonWidth, ButtonHeight};
    layout.apply = {spare / 2, top, ButtonWidth, ButtonHeight};
    layout.cancel = {spare * 3 / 4, top, ButtonWidth, ButtonHeight};
    return layout;
}

// At 96 dpi, 120 twips are 8 pixels.
int32_t Pixels(double twips, double dpi) { return int32_t(std::lround(twips * dpi / 1440)); }

double Twips(int32_t pixels, double dpi) { return pixels * 1440 / dpi; }

}  // namespace ConfigGeometry
