#include "receiver/FilterTracking.h"

#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/Tuning.h"
#include "app/VB.h"
#include "dsp/clsFFTFilter.h"
#include "receiver/FilterRebuild.h"
#include "receiver/IdleChainWait.h"
#include "receiver/ReceivePath.h"
#include "receiver/RequireObject.h"

#include <cmath>
#include <cstdlib>

namespace frmMainDSP {

namespace {

constexpr const char* Where = "frmMain.tmrPerfStats_Timer";
constexpr int32_t NotchManual = 0;
constexpr int32_t NotchAutomatic = 1;

const ErrorPolicy::Steps Steps(Where, ErrorPolicy::Skip::Always);

// Pumps while a block is inside a receive chain, within the bound.
void PumpUntilIdle(const ReceivePath& rx) { WaitForIdleChain(rx, Where); }

// The Dyn filter follows the tracked tone by whole moves above DynMoveHz; while it is active its
// upper edge stays within the top fifth of the audio band and its lower edge within the bottom
// tenth.
void TrackDynFilter(ReceivePath& rx) {
    rx.Audio.DynFilterShift = ReceiveReadings(rx).TrackedPeak() - rx.Audio.DynFilterLastPeak;
    const int32_t shift = rx.Audio.DynFilterShift;
    if (std::abs(shift) <= DynMoveHz) return;
    Steps.Run([&rx, shift] {
        clsFFTFilter& dyn = RequireObject(rx.Filters.DynFilter, "DynFilter");
        dyn.FHigh += shift;
        dyn.FLow += shift;
    });
    if (Steps.Holds([&rx] { return RequireObject(rx.Filters.DynFilter, "DynFilter").Active; })) {
        Steps.Run([&rx] {
            clsFFTFilter& dyn = RequireObject(rx.Filters.DynFilter, "DynFilter");
            const int32_t lo = PublicVars.FilterLo;
            const int32_t hi = PublicVars.FilterHi;
            const double width = double(hi) - lo;
            if (dyn.FHigh < hi - 0.2 * width) dyn.FHigh = VB::CLng(hi - 0.2 * width);
            if (dyn.FHigh > hi) dyn.FHigh = hi;
            if (dyn.FLow > lo + 0.1 * width) dyn.FLow = VB::CLng(lo + 0.1 * width);
            if (dyn.FLow < lo) dyn.FLow = lo;
            dyn.MakeFilter();
        });
        Steps.Run([&rx] { PumpUntilIdle(rx); });
    }
    rx.Audio.DynFilterLastPeak = ReceiveReadings(rx).TrackedPeak();
}

// The automatic notch sits on the tracked tone; it is rebuilt only when the tone has moved by
// more than one bin of the notch filter.
void TrackNotch(ReceivePath& rx) {
    if (!Steps.Holds([&rx] {
            return RequireObject(rx.Filters.NotchFilter, "NotchFilter").Active &&
                   PublicVars.NotchMode == NotchAutomatic;
        })) {
        return;
    }
    PublicVars.NotchLow = PublicVars.NotchCentre - AutoNotchHalfWidth;
    PublicVars.NotchHigh = PublicVars.NotchCentre + AutoNotchHalfWidth;
    Steps.Run([&rx] {
        const double move = std::abs(double(PublicVars.NotchCentre) - PublicVars.NotchCentrePrevious);
        if (move > RequireObject(rx.Filters.NotchFilter, "NotchFilter").HzPerBin) PublicVars.NotchChanged = true;
    });
}

// Both notch filters (the audio and the IF place) over NotchLow..NotchHigh; mirrored, a peak.
void RebuildNotch(ReceivePath& rx) {
    if (!PublicVars.NotchChanged) return;
    PublicVars.NotchChanged = false;
    if (PublicVars.NotchMode == NotchManual || PublicVars.NotchMode == NotchAutomatic) {
        Steps.Run([&rx] {
            clsFFTFilter& notch = RequireObject(rx.Filters.NotchFilter, "NotchFilter");
            notch.FLow = PublicVars.NotchLow;
            notch.FHigh = PublicVars.NotchHigh;
            notch.BandReject = !PublicVars.NotchMirror;
            notch.MakeFilter();
        });
        Steps.Run([&rx] {
            const clsFFTFilter& notch = RequireObject(rx.Filters.NotchFilter, "NotchFilter");
            clsFFTFilter& notch2 = RequireObject(rx.Filters.NotchFilter2, "NotchFilter2");
            notch2.Active = notch.Active;
            notch2.FLow = notch.FLow;
            notch2.FHigh = notch.FHigh;
            notch2.BandReject = !PublicVars.NotchMirror;
            notch2.MakeFilter();
        });
    }
    PublicVars.NotchCentrePrevious = PublicVars.NotchCentre;
}

}  // namespace

void TrackFilters(FilterRebuild& rebuild, ReceivePath& rx) {
    const ReceiveReadings readings(rx);
    // Filters change only while no block is inside a receive chain.
    Steps.Run([&rx] { PumpUntilIdle(rx); });
    if (!readings.Busy()) {
        rebuild.RunRequested(rx);
        // The tracked tone is an audio frequency; the IF notch's centre is an IF frequency.
        if (PublicVars.DynFilterActive || PublicVars.NotchMode == NotchAutomatic) {
            PublicVars.NotchCentre = MouseOverS::NotchCentreFor(readings.TrackedPeak());
        }
        if (PublicVars.DynFilterActive) TrackDynFilter(rx);
        TrackNotch(rx);
        RebuildNotch(rx);
    }
    rx.Audio.TrackedPeakPrevious = readings.TrackedPeak();
}

}  // namespace frmMainDSP

namespace MouseOverS {

// The IF notch's label counts its offset as a heard tone's, but from the IF centre.
double IFNotchCentre(float offset) { return Tuning::IF().IFOf(double(offset), PublicVars.IFCentre); }

int32_t NotchCentreFor(double audioHz) {
    return VB::CLng(PublicVars.NotchType == 0 ? audioHz : Tuning::IF().IFOf(audioHz));
}

}  // namespace MouseOverS
