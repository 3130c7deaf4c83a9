#include "receiver/IFFilterStage.h"

#include "receiver/ReceivePath.h"
#include "vectorlib/DorurLib.h"

namespace frmMainDSP {

void RunIFFilter(ReceivePath& rx, float* block, const ChainSteps& steps)
{
    IFFilterStageState& stage = rx.IFStage;
    const bool active = steps.Holds([&] { return Filter(rx.Filters.IFFilter, "IFFilter").Active; });
    const auto filter = [&](float* samples) {
        steps.Run([&] { Filter(rx.Filters.IFFilter, "IFFilter").Filter_FFT_S_1(samples); });
    };
    if (active == stage.WasActive) {
        if (active) filter(block);
        else Copy_S(block, stage.Unfiltered.data(), BlockSize);
        return;
    }
    stage.WasActive = active;
    float* unfiltered = stage.Switching.data();
    Copy_S(block, unfiltered, BlockSize);
    // Switched on, the filter first takes in the block before (its output is not used).
    if (active) filter(stage.Unfiltered.data());
    Copy_S(block, stage.Unfiltered.data(), BlockSize);
    filter(block);
    // From the old path to the new over the block: out = from + fade x (to - from).
    const float* from = active ? unfiltered : block;
    float* to = active ? block : unfiltered;
    float* fade = stage.Fade.data();
    VectorRamp_S_1(0.0f, 1.0f, fade, BlockSize);
    Sub_S_3(to, from, to, BlockSize);
    Mpy_S_2(fade, to, BlockSize);
    Add_S_3(from, to, block, BlockSize);
}

}  // namespace frmMainDSP
