/*
 * Turns the window's settings into filter states and band edges, runs the notch, derives the level
 * readings and clears leftover signal between streams. The on/off setters only set a filter's
 * Active flag, while SetPassband and SetPhaseCorrection store figures for a later design. No
 * method here checks DSPBusy, so that is up to the caller.
 */
#include "receiver/ReceivePath.h"

#include "app/DemodModes.h"
#include "app/VB.h"
#include "dsp/clsFFTReal.h"
#include "receiver/RequireObject.h"
#include "vectorlib/DorurLib.h"

#include <algorithm>
#include <cmath>

namespace frmMainDSP {

void ReceivePath::SetMode(int32_t mode)
{
    const DemodModes::Mode& facts = DemodModes::Of(mode);
    const bool demodulating = facts.Demodulates;
    const bool sideBand = facts.SideBandFilters;
    RequireObject(Filters.AFFilter, "AFFilter").Active = demodulating;
    RequireObject(Filters.HilbertFilter0, "HilbertFilter0").Active = demodulating;
    RequireObject(Filters.HilbertFilter1, "HilbertFilter1").Active = demodulating;
    RequireObject(Filters.SSBFilterI, "SSBFilterI").Active = sideBand;
    RequireObject(Filters.SSBFilterQ, "SSBFilterQ").Active = sideBand;
}

void ReceivePath::SetNotch(bool on) { RequireObject(Filters.NotchFilter, "NotchFilter").Active = on; }

namespace {
// Shared by FilterNotch and NotchDelay, so that the delay counts the second section just when the
// block runs through it.
bool SecondSection(const FilterSet& filters) { return filters.NotchFilter2 != nullptr && filters.NotchFilter2->Active; }
}  // namespace

void ReceivePath::FilterNotch(float* block)
{
    RequireObject(Filters.NotchFilter, "NotchFilter").Filter_FFT_S_1(block);
    if (SecondSection(Filters)) Filters.NotchFilter2->Filter_FFT_S_1(block);
}

int32_t ReceivePath::NotchDelay() const
{
    const int32_t one = RequireObject(Filters.NotchFilter, "NotchFilter").Delay();
    return SecondSection(Filters) ? one + Filters.NotchFilter2->Delay() : one;
}

void ReceivePath::SetPassband(int32_t mode, int32_t lo, int32_t hi)
{
    clsFFTFilter& dyn = RequireObject(Filters.DynFilter, "DynFilter");
    const DemodModes::Edges limits = DemodModes::Of(mode).Passband;
    lo = std::clamp(lo, limits.Lo, limits.Hi);
    // Held against the lo already clamped, so a reversed pair gives zero width, not a negative
    // one.
    hi = std::clamp(hi, lo, limits.Hi);
    const int32_t width = hi - lo;
    // With 300 to 2700 Hz inside the limits, the width is 2400 and the edges become 540 and 2460.
    dyn.FLow = VB::CLng(width * 0.1 + lo);
    dyn.FHigh = VB::CLng(hi - width * 0.1);
}

void ReceivePath::SetDynFilter(bool on) { RequireObject(Filters.DynFilter, "DynFilter").Active = on; }

void ReceivePath::SetIFFilter(bool on) { RequireObject(Filters.IFFilter, "IFFilter").Active = on; }

void ReceivePath::SetPhaseCorrection(double radians)
{
    RequireObject(Filters.HilbertFilter1, "HilbertFilter1").PhaseAngle = radians;
}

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
    // Each entry counts as one block's sum of squares: if all were 100 * BlockSize, the result
    // would be 10.
    return std::sqrt(energy / (float(EnergyRingLength) * BlockSize));
}

void ReceivePath::ForgetPastBlocks()
{
    for (const FilterRosterRow& row : FilterRoster(0)) {  // the slots, whatever the IF's centre
        // Empty slots are passed over, so a partly filled set raises no error here.
        if (const FilterSet::Filter& filter = Filters.*row.Slot) filter->ClearOverlap();
    }
    IFStage.Unfiltered = {};
    IQ.SAMDelay = {};
    Loop.PlaybackUpsampling.Clear();
}

}  // namespace frmMainDSP
