#pragma once
// The IF filter's place in both receive chains. The filter delays what it passes by half its
// length (21 ms); switched on with no history of the signal, its first block would begin with
// that much of silence, and switched off the audio would jump ahead by as much. So the last
// block it did not filter is kept, to give it its history when it is switched on, and the block
// of a switch fades from what was heard to what is heard now.

#include "receiver/BlockGeometry.h"
#include "receiver/ChainSteps.h"

#include <array>

namespace frmMainDSP {

struct ReceivePath;

struct IFFilterStageState {
    bool WasActive = false;  // the filter ran on the last block
    alignas(64) ChainArray Unfiltered{};  // the last block as it came, with the filter's room
    alignas(64) std::array<float, BlockSize> Switching{};  // the block of a switch as it came
    alignas(64) std::array<float, BlockSize> Fade{};  // 0 rising to 1 over a block
};

// The IF filter on `block` (BlockSize samples, with the filter's working room behind them) while
// it is active, and the fade on the block where it is switched.
void RunIFFilter(ReceivePath& rx, float* block, const ChainSteps& steps);

}  // namespace frmMainDSP
