#pragma once
// The software oscillator as the VFO sets it after a tuning: the receive chain's mixer, moved
// through the BFO value's record and its handler, which work out the offset, the phase step and
// the receive offset (RITSetting) and rebuild the filters.

#include "tuning/DDSChip.h"

namespace SoftwareOscillator {

// An Offset becomes the BFO value as it stands. A Remainder replaces the receive offset below its
// whole kilohertz and is kept on the tuning strip; the BFO value is the offset from the centre of
// the displayed half, signed so that the handler, which negates it for a low-side LO, comes back
// to it. NoObjectError without a display, once the strip is set.
void Tune(const FineTuning& fine);

}  // namespace SoftwareOscillator
