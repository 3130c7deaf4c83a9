#pragma once
// The fifteen swatches of the colours page with their pick buttons and the values the two
// "Defaults" buttons give them, in the order of a theme's keys (ColourTheme::Keys).

#include "config/ColourTheme.h"
#include "config/frmConfig.h"

#include <array>
#include <cstdint>

class QPushButton;

namespace ColourSwatches {

constexpr int32_t Untouched = -1;  // the display page's "Defaults" leaves the swatch alone

struct Row {
    Shape* frmConfig::*swatch;
    QPushButton* frmConfig::*button;
    int32_t controlsDefault;  // the colours page's "Defaults"
    int32_t displayDefault;   // the display page's "Defaults", or Untouched
};

extern const std::array<Row, ColourTheme::ColourCount> Rows;

}  // namespace ColourSwatches
