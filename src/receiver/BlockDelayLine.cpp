/*
 * Slides a two-block window along a sample stream.
 */
#include "receiver/BlockDelayLine.h"

#include "vectorlib/DorurLib.h"

#include <algorithm>

namespace frmMainDSP {

const float* BlockDelayLine::Push(const float* block, int32_t delay)
{
    float* line = Samples.data();
    Copy_S(line + BlockSize, line, BlockSize);
    Copy_S(block, line + BlockSize, BlockSize);
    // Delay 100 starts at index 1948: 100 samples of the previous block, then 1948 new.
    return line + BlockSize - std::clamp(delay, 0, BlockSize);
}

}  // namespace frmMainDSP
