#include "cy27ee16/clsCY27EE16.h"

#include "tuning/DDSInterface.h"

clsCY27EE16::clsCY27EE16()
    : DDSChipCommon({.name = QStringLiteral("clsCY27EE16"),
                     .clkIn = 100000000,
                     .limits = DDSChipVariant::Limits::Float,
                     .clamp = DDSChipVariant::Clamp::None,
                     .clockTest = false,
                     .restoresOnInitialise = true,
                     .settings = &DDSChipKeys::ClockBaseAutoRefreshXtalCap()}) {}

// Clock and data high, then sent: the FT232R handler only buffers line states until
// UpdateDevice.
void clsCY27EE16::InitialiseDevice() {
    const std::shared_ptr<DDSInterface> handler = Handler();
    handler->I2CInit();
    handler->UpdateDevice();
}
