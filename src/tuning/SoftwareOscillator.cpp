#include "tuning/SoftwareOscillator.h"

#include "app/PublicVars.h"
#include "app/SpectrumAnalyserService.h"
#include "app/modWheelMouse.h"
#include "platform/VBError.h"

namespace {

// The remainder is below 1 kHz of the LO: the chip is set on a 1 kHz grid.
constexpr int32_t Resolution = 1000;

// Centres of the lower and upper half of the 48 kHz I/Q span, Hz.
constexpr int32_t LowerCentre = 12000;
constexpr int32_t UpperCentre = 36000;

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
    const int32_t offset =
        PublicVars.RITSetting - (display->IQMode() && PublicVars.IQSelectUpper ? UpperCentre : LowerCentre);
    ctlArray[lblBFOIndex].Value = float(PublicVars.HiSideLo ? offset : -offset);
    modWheelMouse::RunHandler(lblBFOIndex);
    display->UpdateShpScopeTune();
}
