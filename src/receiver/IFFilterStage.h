#pragma once
// The IF filter's place in both receive chains. The filter delays what it passes by its centre
// tap (1023 samples, 21 ms), so the path that passes it by, while it is off, is delayed by as
// much: the audio is as late with the filter off as with it on, and the block of a switch fades
// between two copies of the signal lined up in time (a fade between copies 21 ms apart dipped by
// up to 14 dB, where the two met half a turn apart). Switched on, the filter first takes in the
// block before the switch, so that its first block continues the stream.

#include "receiver/BlockDelayLine.h"
#include "receiver/BlockGeometry.h"
#include "receiver/ChainSteps.h"

#include <array>

namespace frmMainDSP {

struct ReceivePath;

struct IFFilterStageState {
    bool WasActive = false;    // the filter ran on the last block
    BlockDelayLine Unfiltered;  // the blocks as they came, for the path that passes the filter by
    // On a switch: the block before it, with the filter's working room; then the fade's difference.
    alignas(64) ChainArray Work{};
    alignas(64) std::array<float, BlockSize> Fade{};  // 0 rising to 1 over a block
};

// The IF filter on `block` (BlockSize samples, with the filter's working room behind them) while
// it is active, the block delayed by as much while it is not, and the fade on the block where it
// is switched.
void RunIFFilter(ReceivePath& rx, float* block, const ChainSteps& steps);

}  // namespace frmMainDSP
