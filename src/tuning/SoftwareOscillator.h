#pragma once
// The software oscillator as the VFO sets it after a tuning: the receive chain's mixer, moved
// through the tuning (app/Tuning.h), which works out the offset, the phase step and the receive
// offset (RITSetting) and has them shown.

#include "tuning/DDSChip.h"

namespace SoftwareOscillator {

// An Offset is the offset from the tuned frequency as it stands. A Remainder replaces the receive
// offset below its whole kilohertz and is kept on the tuning strip. NoObjectError without a
// display, once the strip is set.
void Tune(const FineTuning& fine);

}  // namespace SoftwareOscillator
