#include "dsp/RateChangeFilter.h"

#include "vectorlib/DorurLib.h"

namespace {

// Half the transition of a Blackman-windowed design of N taps is about 3 bins of the block rate
// over N; the edge sits that far and a little more under the Nyquist frequency.
constexpr double TransitionBins = 3.5;

}  // namespace

RateChangeFilter::RateChangeFilter(int32_t points, int32_t rate, Use use) : points_(points), use_(use)
{
    lowPass_.Name = "RateChangeFilter";
    lowPass_.SegmentSize = 2 * points;
    lowPass_.FSampling = rate;
    lowPass_.WindowType = 2;
    lowPass_.NormaliseGain = true;
    lowPass_.init(points);
}

int32_t RateChangeFilter::PassEdge(int32_t factor) const
{
    const double nyquist = lowPass_.FSampling / (2.0 * factor);
    return static_cast<int32_t>(nyquist - TransitionBins * lowPass_.FSampling / points_);
}

void RateChangeFilter::Clear() { lowPass_.ClearOverlap(); }

void RateChangeFilter::Filter(float* block, int32_t factor)
{
    if (factor <= 1) return;
    if (factor != factor_) {
        factor_ = factor;
        lowPass_.FLow = 0;
        lowPass_.FHigh = PassEdge(factor);
        lowPass_.MakeFilter();
    }
    if (use_ == Use::Upsampling) Mpy_S_1(static_cast<float>(factor), block, points_);
    lowPass_.Filter_FFT_S_1(block);
}
