#include "receiver/IFFilterStage.h"

#include "receiver/ReceivePath.h"
#include "vectorlib/DorurLib.h"

namespace frmMainDSP {

void RunIFFilter(ReceivePath& rx, float* block, const ChainSteps& steps)
{
    IFFilterStageState& stage = rx.IFStage;
    bool active = false;
    int32_t delay = 0;
    steps.Run([&] {
        const clsFFTFilter& filter = Filter(rx.Filters.IFFilter, "IFFilter");
        active = filter.Active;
        delay = filter.Delay();
    });
    const auto filter = [&](float* samples) {
        steps.Run([&] { Filter(rx.Filters.IFFilter, "IFFilter").Filter_FFT_S_1(samples); });
    };
    const float* unfiltered = stage.Unfiltered.Push(block, delay);
    if (active == stage.WasActive) {
        if (active) filter(block);
        else Copy_S(unfiltered, block, BlockSize);
        return;
    }
    stage.WasActive = active;
    float* work = stage.Work.data();
    // Switched on, the filter first takes in the block before (its output is not used).
    if (active) {
        Copy_S(stage.Unfiltered.Previous(), work, BlockSize);
        filter(work);
    }
    filter(block);
    // From the old path to the new over the block: out = from + fade x (to - from).
    const float* from = active ? unfiltered : block;
    const float* to = active ? block : unfiltered;
    float* fade = stage.Fade.data();
    VectorRamp_S_1(0.0f, 1.0f, fade, BlockSize);
    Sub_S_3(to, from, work, BlockSize);
    Mpy_S_2(fade, work, BlockSize);
    Add_S_3(from, work, block, BlockSize);
}

}  // namespace frmMainDSP
