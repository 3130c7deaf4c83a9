#pragma once
// The low-pass that completes upsampling by zero insertion. A signal of a lower rate brought up
// to the block rate by putting Factor - 1 zeros after each sample repeats its spectrum about every
// multiple of its own rate: a tone at f is joined by images at rate - f, rate + f, ... as loud as
// itself. The filter keeps what lies below the lower rate's Nyquist frequency and makes up for the
// zeros (a gain of Factor), so the signal comes back at its own level. One object per stream.

#include "dsp/clsFFTFilter.h"

#include <cstdint>

class UpsamplingFilter {
public:
    // Sized for blocks of `points` samples (a power of two) at `rate` Hz; allocates.
    UpsamplingFilter(int32_t points, int32_t rate);

    // Filters the zero-stuffed block in place: the array holds 2 x points samples, the second half
    // working room. Factor 1 leaves the block as it is; another factor than the last one designs
    // the filter for it first (no allocation).
    void Filter(float* block, int32_t factor);

    // The pass band's upper edge for a factor, in Hz: just under the lower rate's Nyquist
    // frequency, so that the filter's transition has died out at it.
    int32_t PassEdge(int32_t factor) const;

private:
    clsFFTFilter lowPass_;
    int32_t points_;
    int32_t factor_ = 1;
};
