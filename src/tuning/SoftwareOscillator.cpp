#include "tuning/SoftwareOscillator.h"

#include "app/PublicVars.h"
#include "app/SpectrumAnalyserService.h"
#include "app/Tuning.h"
#include "app/modWheelMouse.h"
#include "platform/VBError.h"

namespace {

// The remainder is below 1 kHz of the LO: the chip is set on a 1 kHz grid.
constexpr int32_t Resolution = 1000;

}  // namespace

void SoftwareOscillator::Tune(const FineTuning& fine) {
    if (fine.kind == FineTuning::Kind::Offset) {
        Tuning::Offset(fine.hz);
        return;
    }
    const int32_t position = fine.hz + Resolution * (PublicVars.RITSetting / Resolution);
    modWheelMouse::ctlArray[picSldScopeTuneIndex].Value = float(position);
    const std::shared_ptr<SpectrumAnalyserService> display = PublicVars.SpectrumAnalyser;
    if (!display) throw NoObjectError("PublicVars.SpectrumAnalyser");
    Tuning::Position(position);
    display->UpdateShpScopeTune();
}
