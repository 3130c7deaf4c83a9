#pragma once
// A stream delayed by up to one block, block by block: the line holds the block taken in before
// the last and the last one side by side, so the delayed block is read in place. It lines a path
// that passes an FFT filter by up with the filter's output, which comes the filter's Delay() late.

#include "receiver/BlockGeometry.h"

#include <array>
#include <cstdint>

namespace frmMainDSP {

struct BlockDelayLine {
    // Takes in the stream's next BlockSize samples; returns where the stream `delay` samples late
    // (clamped to 0..BlockSize) begins: BlockSize samples, valid until the next Push.
    const float* Push(const float* block, int32_t delay);
    // The block taken in before the last one.
    const float* Previous() const { return Samples.data(); }

    alignas(64) std::array<float, 2 * BlockSize> Samples{};
};

}  // namespace frmMainDSP
