#include "tuning/SoftwareOscillator.h"

#include "app/PublicVars.h"
#include "app/ReceiveOffset.h"
#include "app/SpectrumAnalyserService.h"
#include "app/modWheelMouse.h"
#include "platform/VBError.h"

namespace {

// The remainder is below 1 kHz of the LO: the chip is set on a 1 kHz grid.
constexpr int32_t Resolution = 1000;

}  // namespace

void SoftwareOscillator::Tune(const FineTuning& fine) {
    using modWheelMouse::ctlArray;
    if (fine.kind == FineTuning::Kind::Offset) {
        ctlArray[lblBFOIndex].Value = static_cast<float>(fine.hz);
        modWheelMouse::RunHandler(lblBFOIndex);
        return;
    }
    PublicVars.RITSetting = fine.hz + Resolution * (PublicVars.RITSetting / Resolution);
    ctlArray[picSldScopeTuneIndex].Value = float(PublicVars.RITSetting);
    const std::shared_ptr<SpectrumAnalyserService> display = PublicVars.SpectrumAnalyser;
    if (!display) throw NoObjectError("PublicVars.SpectrumAnalyser");
    // The BFO handler works the position out again from this offset.
    const SharedState& v = PublicVars;
    ctlArray[lblBFOIndex].Value = float(v.RITSetting - ReceiveOffset::Centre(v.IQMode, v.HiSideLo));
    modWheelMouse::RunHandler(lblBFOIndex);
    display->UpdateShpScopeTune();
}
