#include "mainwindow/PostBlock.h"

#include "app/BusyGuard.h"
#include "app/ControlNames.h"
#include "app/DemodModes.h"
#include "app/DorurText.h"
#include "app/ErrorPolicy.h"
#include "app/MainWindowService.h"
#include "app/PublicVars.h"
#include "app/SetupRXState.h"
#include "app/SpectrumAnalyserService.h"
#include "app/VB.h"
#include "app/VFOService.h"
#include "dsp/clsFFTFilter.h"
#include "mainwindow/AGCNotchValueHandlers.h"
#include "receiver/FilterRebuild.h"
#include "receiver/IdleChainWait.h"
#include "receiver/ReceivePath.h"
#include "receiver/RequireObject.h"
#include "vectorlib/DorurLib.h"

#include <cmath>
#include <cstdlib>

namespace frmMainDSP {

namespace {

using namespace ControlNames;

constexpr const char* Where = "frmMain.tmrPerfStats_Timer";
constexpr float FullScale = 32767.0f;
constexpr float QuietPeak = 2048.0f;
constexpr float LoudPeak = 16383.0f;
constexpr float OverloadShare = 0.9f;
constexpr int32_t Minimised = 1;
constexpr int32_t NotchManual = 0;
constexpr int32_t NotchAutomatic = 1;

// Every failing step is skipped, in development mode too, as in the real-input block handler:
// the work runs from a timer tick, where an error would have nowhere to go.
const ErrorPolicy::Steps Steps(Where, ErrorPolicy::Skip::Always);

MainWindowService& Window() {
    MainWindowService* window = MainWindow();
    if (window == nullptr) throw NoObjectError("frmMain");
    return *window;
}

float Decibels(double ratio) { return float(20.0 * Dorur::Log10(ratio)); }

// "16,383  -6 dB": the mean peak and its level below full scale.
QString PeakText(float mean) {
    return VB::Format(mean, QStringLiteral("##,##0  ")) +
           VB::Format(Decibels(mean / FullScale), QStringLiteral("###,##0 dB"));
}

int32_t PeakColour(float mean) {
    if (mean < 0 || mean > LoudPeak) return StatsRed;
    return mean < QuietPeak ? StatsYellow : StatsGreen;
}

// One pump, then more while a block is inside a receive chain, within the bound.
void PumpUntilIdle() { WaitForIdleChain(Where, FirstPump::Yes); }

void ShowSMeter(PostBlockState& state) {
    Steps.Run([&] { state.SMeterLevel = Sum_S_1(PublicVars.RmsRing.data(), RmsRingLength) / RmsRingLength; });
    if (state.SMeterZeroRequest) {
        state.SMeterZeroRequest = false;
        Steps.Run([&] {
            const float energy = Sum_S_1(PublicVars.EnergyRing.data(), EnergyRingLength);
            state.NoiseFloor = std::sqrt(energy / (float(EnergyRingLength) * BlockSize));
        });
        Steps.Run([&] {
            Window().ControlToolTip(picSmeter(SmeterMeter),
                                    QStringLiteral("Meter Backoff=") +
                                        VB::Format(Decibels(state.NoiseFloor), QStringLiteral("#0.00 dB")));
        });
    }
    // Below the zero reference the meter rests at 0.
    state.SMeterLevel = std::max(state.SMeterLevel - state.NoiseFloor, 0.0f);
    Steps.Run([&] { Window().UpdateSMeter(state.SMeterLevel); });
}

float PeakRingMean(std::span<const int16_t, StatsRingLength> ring) {
    return float(Sum_Int16_1(ring.data(), StatsRingLength)) / StatsRingLength;
}

void ShowStatistics(const ReceiveReadings& readings, PostBlockState& state) {
    state.PeakMean = PeakRingMean(readings.InPeaks());
    Steps.Run([&] { Window().ControlCaption(lblStatsVal(StatsInPeak), PeakText(state.PeakMean)); });
    Steps.Run([&] { Window().ControlForeColor(lblStatsVal(StatsInPeak), PeakColour(state.PeakMean)); });
    state.PeakMean = PeakRingMean(readings.OutPeaks());
    Steps.Run([&] { Window().ControlCaption(lblStatsVal(StatsOutPeak), PeakText(state.PeakMean)); });
    Steps.Run([] {
        Window().ControlCaption(lblStatsVal(StatsGain),
                                VB::Format(PublicVars.AGCGain, QStringLiteral("#0.00  ")) +
                                    VB::Format(Decibels(PublicVars.AGCGain), QStringLiteral("#0.0 dB")));
    });
    state.BlockTimeMean = float(Sum_Int32_1(readings.BlockTimes().data(), StatsRingLength)) / StatsRingLength;
    state.LoadMean = BlockLoad(state.BlockTimeMean);
    const int32_t loadColour = state.LoadMean < OverloadShare ? StatsGreen : StatsRed;
    Steps.Run([&] { Window().ControlCaption(lblStatsVal(StatsLoad), VB::Format(state.LoadMean, QStringLiteral("#0%"))); });
    Steps.Run([&] {
        Window().ControlCaption(lblStatsVal(StatsBlockTime),
                                VB::Format(state.BlockTimeMean, QStringLiteral("#,##0 uS")));
    });
    Steps.Run([&] { Window().ControlForeColor(lblStatsVal(StatsLoad), loadColour); });
    Steps.Run([&] { Window().ControlForeColor(lblStatsVal(StatsBlockTime), loadColour); });
}

// The Dyn filter follows the tracked tone by whole moves above DynMoveHz; while it is active its
// upper edge stays within the top fifth of the audio band and its lower edge within the bottom
// tenth.
void TrackDynFilter() {
    PublicVars.DynFilterShift = PublicVars.TrackedPeak - PublicVars.DynFilterLastPeak;
    const int32_t shift = PublicVars.DynFilterShift;
    if (std::abs(shift) <= DynMoveHz) return;
    Steps.Run([shift] {
        clsFFTFilter& dyn = RequireObject(PublicVars.DynFilter, "DynFilter");
        dyn.FHigh += shift;
        dyn.FLow += shift;
    });
    if (Steps.Holds([] { return RequireObject(PublicVars.DynFilter, "DynFilter").Active; })) {
        Steps.Run([] {
            clsFFTFilter& dyn = RequireObject(PublicVars.DynFilter, "DynFilter");
            const int32_t lo = PublicVars.FilterLo;
            const int32_t hi = PublicVars.FilterHi;
            const double width = double(hi) - lo;
            if (dyn.FHigh < hi - 0.2 * width) dyn.FHigh = VB::CLng(hi - 0.2 * width);
            if (dyn.FHigh > hi) dyn.FHigh = hi;
            if (dyn.FLow > lo + 0.1 * width) dyn.FLow = VB::CLng(lo + 0.1 * width);
            if (dyn.FLow < lo) dyn.FLow = lo;
            dyn.MakeFilter();
        });
        Steps.Run(PumpUntilIdle);
    }
    PublicVars.DynFilterLastPeak = PublicVars.TrackedPeak;
}

// The automatic notch sits on the tracked tone; it is rebuilt only when the tone has moved by
// more than one bin of the notch filter.
void TrackNotch() {
    if (!Steps.Holds([] {
            return RequireObject(PublicVars.NotchFilter, "NotchFilter").Active &&
                   PublicVars.NotchMode == NotchAutomatic;
        })) {
        return;
    }
    PublicVars.NotchLow = PublicVars.NotchCentre - AutoNotchHalfWidth;
    PublicVars.NotchHigh = PublicVars.NotchCentre + AutoNotchHalfWidth;
    Steps.Run([] {
        const double move = std::abs(double(PublicVars.NotchCentre) - PublicVars.NotchCentrePrevious);
        if (move > RequireObject(PublicVars.NotchFilter, "NotchFilter").HzPerBin) PublicVars.NotchChanged = true;
    });
}

// Both notch filters (the audio and the IF place) over NotchLow..NotchHigh; mirrored, a peak.
void RebuildNotch() {
    if (!PublicVars.NotchChanged) return;
    PublicVars.NotchChanged = false;
    if (PublicVars.NotchMode == NotchManual || PublicVars.NotchMode == NotchAutomatic) {
        Steps.Run([] {
            clsFFTFilter& notch = RequireObject(PublicVars.NotchFilter, "NotchFilter");
            notch.FLow = PublicVars.NotchLow;
            notch.FHigh = PublicVars.NotchHigh;
            notch.BandReject = !PublicVars.NotchMirror;
            notch.MakeFilter();
        });
        Steps.Run([] {
            const clsFFTFilter& notch = RequireObject(PublicVars.NotchFilter, "NotchFilter");
            clsFFTFilter& notch2 = RequireObject(PublicVars.NotchFilter2, "NotchFilter2");
            notch2.Active = notch.Active;
            notch2.FLow = notch.FLow;
            notch2.FHigh = notch.FHigh;
            notch2.BandReject = !PublicVars.NotchMirror;
            notch2.MakeFilter();
        });
    }
    PublicVars.NotchCentrePrevious = PublicVars.NotchCentre;
}

void ShowReceiverModel() {
    Steps.Run([] { Window().ControlVisible(chkIQSelectUpper, !modSetupRX::VFOControl); });
    Steps.Run([] { Window().ControlVisible(chkTuneLo, modSetupRX::LowSideLOOption); });
    if (!modSetupRX::LowSideLOOption) Steps.Run([] { Window().ControlChecked(chkTuneLo, false); });
    Steps.Run([] { Window().ControlVisible(optMode(DemodModes::SAM), !modSetupRX::IQMode); });
    Steps.Run([] { Window().ControlVisible(optSpectrumSource(SpectrumSourceIQ), modSetupRX::IQMode); });
}

}  // namespace

void tmrPerfStats_Timer(const ReceiveReadings& readings, PostBlockState& state, FilterRebuild& rebuild) {
    BusyGuard busy(state.PerfStatsBusy);
    if (!busy) return;

    ShowSMeter(state);
    const bool statistics = Steps.Holds([] { return Window().WindowState() != Minimised && PublicVars.PerfStatsOn; });
    // Statistics just switched on, or a window just restored, show at once.
    const bool readout = state.BlocksToReadout <= 0 || (statistics && !state.StatisticsShown);
    state.BlocksToReadout = readout ? ReadoutEveryBlocks - 1 : state.BlocksToReadout - 1;
    if (readout || !statistics) state.StatisticsShown = statistics;
    if (readout && statistics) ShowStatistics(readings, state);

    // Filters change only while no block is inside a receive chain.
    Steps.Run(PumpUntilIdle);
    if (!PublicVars.DSPBusy) {
        rebuild.RunRequested();
        // The tracked tone is an audio frequency; the IF notch's centre is an IF frequency.
        if (PublicVars.DynFilterActive || PublicVars.NotchMode == NotchAutomatic) {
            PublicVars.NotchCentre = MouseOverS::NotchCentreFor(PublicVars.TrackedPeak);
        }
        if (PublicVars.DynFilterActive) TrackDynFilter();
        TrackNotch();
        RebuildNotch();
    }
    PublicVars.TrackedPeakPrevious = PublicVars.TrackedPeak;

    // The oscillator read-out shows also while the statistics are off.
    if (readout) Steps.Run([] {
        const double oscHz = RequireObject(PublicVars.VFO, "VFO").OscOut() / 10.0;
        Window().ControlCaption(lblStatsVal(StatsOscillator), VB::Format(oscHz, QStringLiteral("#0 000 000 Hz")));
    });
    ShowReceiverModel();
}

}  // namespace frmMainDSP
