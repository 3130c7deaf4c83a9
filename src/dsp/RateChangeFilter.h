#pragma once
// The low-pass at either side of a change of rate by a whole factor. A signal of a lower rate
// brought up to the block rate by putting Factor - 1 zeros after each sample repeats its spectrum
// about every multiple of its own rate: a tone at f is joined by images at rate - f, rate + f, ...
// as loud as itself. A signal brought down by keeping every Factor-th sample folds whatever lies
// above the lower rate's Nyquist frequency back under it, as loud as it was. Either way the cure
// is the same filter: it keeps what lies below the lower rate's Nyquist frequency. Upsampling
// also makes up for the zeros (a gain of Factor), so the signal comes back at its own level.
// One object per stream.

#include "dsp/clsFFTFilter.h"

#include <cstdint>

class RateChangeFilter {
public:
    enum class Use { Upsampling, Decimation };

    // Sized for blocks of `points` samples (a power of two) at `rate` Hz; allocates.
    RateChangeFilter(int32_t points, int32_t rate, Use use);

    // Filters the block in place: the array holds 2 x points samples, the second half working
    // room. Factor 1 leaves the block as it is; another factor than the last one designs the
    // filter for it first (no allocation).
    void Filter(float* block, int32_t factor);

    // Forgets the samples of the blocks filtered so far, for a stream that starts anew.
    void Clear();
    // The samples by which what it passes at `factor` comes late (none at factor 1, which it
    // leaves as it is).
    int32_t Delay(int32_t factor) const { return factor > 1 ? lowPass_.Delay() : 0; }

    // The pass band's upper edge for a factor, in Hz: just under the lower rate's Nyquist
    // frequency, so that the filter's transition has died out at it.
    int32_t PassEdge(int32_t factor) const;

private:
    clsFFTFilter lowPass_;
    int32_t points_;
    Use use_;
    int32_t factor_ = 1;
};
