#include "receiver/FilterRebuild.h"

#include "app/BusyGuard.h"
#include "app/DemodModes.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/SpectrumAnalyserService.h"
#include "app/TunedIF.h"
#include "app/Tuning.h"
#include "dsp/clsFFTFilter.h"
#include "receiver/IdleChainWait.h"
#include "receiver/ReceivePath.h"
#include "receiver/RequireObject.h"

#include <algorithm>

namespace frmMainDSP {

namespace {

constexpr const char* Where = "frmMain.MakeFilters";
constexpr int32_t IFFilterOff = 0;
constexpr int32_t IFFilterMan = 1;
constexpr int32_t IQTopEdge = 23999;  // just below half the sampling rate
constexpr int32_t CarrierRejectHalfWidth = 100;
constexpr int32_t SAMIQLo = 10000;
constexpr int32_t SAMIQHi = 14000;
constexpr int32_t SAMRealHi = 5000;

struct FilterEdges {
    int32_t Lo = 0;
    int32_t Hi = 0;
};

void Wait(const ReceivePath& rx) { WaitForIdleChain(rx, Where); }

void Design(const ReceivePath& rx, clsFFTFilter& filter, int32_t lo, int32_t hi, bool qPhase) {
    filter.FLow = lo;
    filter.FHigh = hi;
    filter.QPhase = qPhase;
    filter.MakeFilter();
    Wait(rx);
}

// A side band (lo, hi) placed above or below the carrier.
FilterEdges SideBand(const TunedIF& tuned, int32_t lo, int32_t hi, bool above) {
    const int32_t n = tuned.Carrier;
    return above ? FilterEdges{n + lo, n + hi} : FilterEdges{n - hi, n - lo};
}

// The IF filter's band by mode, IF filter mode and the side the tuned IF runs; `current` is kept
// where the rule leaves the edges as they are.
FilterEdges IFBand(const TunedIF& tuned, FilterEdges current) {
    using DemodModes::Side;
    const int32_t n = tuned.Carrier;
    const int32_t h = PublicVars.FilterHi;
    const int32_t mode = PublicVars.DemodMode;
    const DemodModes::Mode& facts = DemodModes::Of(mode);
    const bool man = PublicVars.IFFilterMode == IFFilterMan;
    if (facts.Reference == Side::Centre) {
        if (!man || !facts.IFTable) return {n - h, n + h};
        const VariableFilter& row = PublicVars.IFFilterTable[IFFilterMan][size_t(mode)];
        return {n - row.Lo, n + row.Hi};
    }
    if (PublicVars.IFFilterMode == IFFilterOff) return current;
    // The upper side band lies above the carrier on an upright IF.
    const bool above = (facts.Reference == Side::Upper) != tuned.Inverted;
    if (!man) return SideBand(tuned, PublicVars.FilterLo, h, above);
    const VariableFilter& row = PublicVars.IFFilterTable[IFFilterMan][size_t(mode)];
    return SideBand(tuned, row.Lo, row.Hi, above);
}

}  // namespace

void FilterRebuild::Run(ReceivePath& rx) {
    // Kept as again_: the rebuild runs once more for the settings asked meanwhile.
    BusyGuard busy(busy_);
    if (!busy) {
        again_ = true;
        return;
    }
    do {
        again_ = false;
        // The designs below read the settings as they are now, so what was asked so far is met.
        requested_ = false;
        ErrorPolicy::RunStep(Where, [this, &rx] { RebuildOnce(rx); }, ErrorPolicy::Skip::Always);
        ++rebuilds_;
    } while (again_);
}

void FilterRebuild::Request(const std::unique_ptr<ReceivePath>& rx) {
    requested_ = true;
    if (PublicVars.PowerOn || posted_) return;
    posted_ = true;
    QMetaObject::invokeMethod(
        &context_,
        [this, &rx] {
            posted_ = false;
            // Switched on meanwhile: the post-block work takes the request between blocks. Once
            // the unload has released the path there is nothing left to rebuild.
            if (!PublicVars.PowerOn && rx != nullptr) RunRequested(*rx);
        },
        Qt::QueuedConnection);
}

void FilterRebuild::RunRequested(ReceivePath& rx) {
    if (!requested_) return;
    Run(rx);
    ErrorPolicy::RunStep(Where, [&rx] { Wait(rx); }, ErrorPolicy::Skip::Always);
    ErrorPolicy::RunStep(
        Where, [] { RequireObject(PublicVars.SpectrumAnalyser, "SpectrumAnalyser").UpdateShpScopeTune(); },
        ErrorPolicy::Skip::Always);
}

void FilterRebuild::RebuildOnce(ReceivePath& rx) {
    using DemodModes::AMPair;
    const TunedIF tuned = Tuning::IF();
    const int32_t n = tuned.Carrier;
    const DemodModes::Mode& facts = DemodModes::Of(PublicVars.DemodMode);

    clsFFTFilter& ifFilter = RequireObject(rx.Filters.IFFilter, "IFFilter");
    const FilterEdges band = IFBand(tuned, {ifFilter.FLow, ifFilter.FHigh});
    ifFilter.FLow = band.Lo;
    ifFilter.FHigh = band.Hi;
    ifFilter.MakeFilter();
    Wait(rx);

    clsFFTFilter& hilbert0 = RequireObject(rx.Filters.HilbertFilter0, "HilbertFilter0");
    if (tuned.IQ) Design(rx, hilbert0, 0, IQTopEdge, false);
    else Design(rx, hilbert0, ifFilter.FLow, ifFilter.FHigh, false);
    Design(rx, RequireObject(rx.Filters.HilbertFilter1, "HilbertFilter1"), hilbert0.FLow, hilbert0.FHigh, !hilbert0.QPhase);
    // The I/Q chain's mixer takes the IF's analytic pair from the wide pair, over the whole IF.
    if (tuned.IQ) {
        Design(rx, RequireObject(rx.Filters.WideFilterI, "WideFilterI"), 0, IQTopEdge, false);
        Design(rx, RequireObject(rx.Filters.WideFilterQ, "WideFilterQ"), 0, IQTopEdge, true);
    }

    clsFFTFilter& carrierReject = RequireObject(rx.Filters.CarrierRejectFilter, "CarrierRejectFilter");
    carrierReject.BandReject = true;
    Design(rx, carrierReject, n - CarrierRejectHalfWidth, n + CarrierRejectHalfWidth, false);

    clsFFTFilter& amI = RequireObject(rx.Filters.IQAMFilterI, "IQAMFilterI");
    FilterEdges am{amI.FLow, amI.FHigh};
    switch (facts.IQAMFilter) {
    case AMPair::Kept: break;
    case AMPair::IFBand: am = {ifFilter.FLow, ifFilter.FHigh}; break;
    case AMPair::CarrierBand: am = tuned.IQ ? FilterEdges{SAMIQLo, SAMIQHi} : FilterEdges{0, SAMRealHi}; break;
    case AMPair::Baseband: am = {ifFilter.FLow - n, ifFilter.FHigh - n}; break;
    }
    Design(rx, amI, am.Lo, am.Hi, false);
    Design(rx, RequireObject(rx.Filters.IQAMFilterQ, "IQAMFilterQ"), amI.FLow, amI.FHigh,
           facts.IQAMFilter != AMPair::Baseband);

    clsFFTFilter& af = RequireObject(rx.Filters.AFFilter, "AFFilter");
    af.FLow = PublicVars.FilterLo;
    af.FHigh = PublicVars.FilterHi;
    af.MakeFilter();
    Wait(rx);

    clsFFTFilter& lms = RequireObject(rx.Filters.LMSFilter, "LMSFilter");
    if (lms.Active && lms.IsInitialised) Design(rx, lms, af.FLow, af.FHigh, lms.QPhase);

    clsFFTFilter& ssbI = RequireObject(rx.Filters.SSBFilterI, "SSBFilterI");
    Design(rx, ssbI, PublicVars.FilterLo, PublicVars.FilterHi, false);
    clsFFTFilter& ssbQ = RequireObject(rx.Filters.SSBFilterQ, "SSBFilterQ");
    ssbQ.FLow = ssbI.FLow;
    ssbQ.FHigh = ssbI.FHigh;
    ssbQ.QPhase = !ssbI.QPhase;
    ssbQ.MakeFilter();
    Wait(rx);

    coeffs_.resize(size_t(std::max(ifFilter.Points, 0)));
    ifFilter.GetFilterCoeffs_T_S(coeffs_.data());
    RequireObject(PublicVars.SpectrumAnalyser, "SpectrumAnalyser").LoadFilterCoeffs_T_S(coeffs_.data(), ifFilter.Points);
}

}  // namespace frmMainDSP
