#include "receiver/ReceivePath.h"

#include "app/DemodModes.h"
#include "dsp/clsFFTReal.h"
#include "receiver/RequireObject.h"
#include "vectorlib/DorurLib.h"

#include <cmath>

namespace frmMainDSP {

void ReceivePath::SetMode(int32_t mode)
{
    using namespace DemodModes;
    const bool demodulating = mode >= AM && mode <= AM1 && mode != DRM;
    const bool sideBand = mode == USB || mode == LSB;
    RequireObject(Filters.AFFilter, "AFFilter").Active = demodulating;
    RequireObject(Filters.HilbertFilter0, "HilbertFilter0").Active = demodulating;
    RequireObject(Filters.HilbertFilter1, "HilbertFilter1").Active = demodulating;
    RequireObject(Filters.SSBFilterI, "SSBFilterI").Active = sideBand;
    RequireObject(Filters.SSBFilterQ, "SSBFilterQ").Active = sideBand;
}

void ReceivePath::SetNotch(bool on) { RequireObject(Filters.NotchFilter, "NotchFilter").Active = on; }

void ReceivePath::CreateFFTReal()
{
    FFTReal = std::make_shared<clsFFTReal>();
    FFTReal->FFTInit(NotchFFTPoints);
}

float ReceiveReadings::SMeterLevel() const
{
    return Sum_S_1(rx_.Levels.RmsRing.data(), RmsRingLength) / RmsRingLength;
}

float ReceiveReadings::EnergyFloor() const
{
    const float energy = Sum_S_1(rx_.Levels.EnergyRing.data(), EnergyRingLength);
    return std::sqrt(energy / (float(EnergyRingLength) * BlockSize));
}

}  // namespace frmMainDSP
