#include "cy27ee16/clsCY27EE16.h"

clsCY27EE16::clsCY27EE16()
    : DDSChipCommon({.name = QStringLiteral("clsCY27EE16"),
                     .clkIn = 100000000,
                     .limits = DDSChipVariant::Limits::Float,
                     .clamp = DDSChipVariant::Clamp::None,
                     .clockTest = false,
                     .restoresOnInitialise = true,
                     .settings = &DDSChipKeys::ClockBaseAutoRefreshXtalCap()}) {}
