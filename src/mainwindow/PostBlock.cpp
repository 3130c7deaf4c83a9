// The post-block work of the main window: the S-meter and the statistics read-outs, each written
// to the window's own controls, then the filter half (receiver/FilterTracking.h), the oscillator
// read-out and the controls that follow the receiver model.

#include "mainwindow/PostBlock.h"

#include "app/BusyGuard.h"
#include "app/ControlNames.h"
#include "app/DemodModes.h"
#include "app/DorurText.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/SetupRXState.h"
#include "app/VB.h"
#include "app/VFOService.h"
#include "mainwindow/ControlKinds.h"
#include "mainwindow/frmMain.h"
#include "receiver/FilterTracking.h"
#include "receiver/ReceivePath.h"
#include "receiver/RequireObject.h"
#include "vectorlib/DorurLib.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>

namespace {

using namespace ControlNames;
using frmMainDSP::BlockLoad;
using frmMainDSP::StatsRingLength;

constexpr const char* Where = "frmMain.tmrPerfStats_Timer";
constexpr float FullScale = 32767.0f;
constexpr float QuietPeak = 2048.0f;
constexpr float LoudPeak = 16383.0f;
constexpr float OverloadShare = 0.9f;

// Every failing step is skipped, in development mode too, as in the real-input block handler:
// the work runs from a timer tick, where an error would have nowhere to go.
const ErrorPolicy::Steps Steps(Where, ErrorPolicy::Skip::Always);

float Decibels(double ratio) { return float(20.0 * Dorur::Log10(ratio)); }

// "16,383  -6 dB": the mean peak and its level below full scale.
QString PeakText(float mean) {
    return VB::Format(mean, QStringLiteral("##,##0  ")) +
           VB::Format(Decibels(mean / FullScale), QStringLiteral("###,##0 dB"));
}

int32_t PeakColour(float mean) {
    if (mean < 0 || mean > LoudPeak) return frmMainDSP::StatsRed;
    return mean < QuietPeak ? frmMainDSP::StatsYellow : frmMainDSP::StatsGreen;
}

float PeakRingMean(std::span<const int16_t, StatsRingLength> ring) {
    return float(Sum_Int16_1(ring.data(), StatsRingLength)) / StatsRingLength;
}

// A read-out repaints only when its text changes.
void ShowText(QLabel& label, const QString& text) {
    if (label.text() != text) label.setText(text);
}

}  // namespace

void frmMain::ShowSMeter(const frmMainDSP::ReceiveReadings& readings) {
    frmMainDSP::PostBlockState& state = postBlock_;
    Steps.Run([&] { state.SMeterLevel = readings.SMeterLevel(); });
    if (state.SMeterZeroRequest) {
        state.SMeterZeroRequest = false;
        Steps.Run([&] { state.NoiseFloor = readings.EnergyFloor(); });
        picSmeter[SmeterMeter]->setToolTip(QStringLiteral("Meter Backoff=") +
                                           VB::Format(Decibels(state.NoiseFloor), QStringLiteral("#0.00 dB")));
    }
    // Below the zero reference the meter rests at 0.
    state.SMeterLevel = std::max(state.SMeterLevel - state.NoiseFloor, 0.0f);
    Steps.Run([&] { UpdateSMeter(state.SMeterLevel); });
}

void frmMain::ShowStatistics(const frmMainDSP::ReceiveReadings& readings) {
    frmMainDSP::PostBlockState& state = postBlock_;
    QLabel& inPeak = *lblStatsVal[StatsInPeak];
    state.PeakMean = PeakRingMean(readings.InPeaks());
    ShowText(inPeak, PeakText(state.PeakMean));
    ForeColour(inPeak, PeakColour(state.PeakMean));
    state.PeakMean = PeakRingMean(readings.OutPeaks());
    ShowText(*lblStatsVal[StatsOutPeak], PeakText(state.PeakMean));
    ShowText(*lblStatsVal[StatsGain], VB::Format(readings.AGCGain(), QStringLiteral("#0.00  ")) +
                                         VB::Format(Decibels(readings.AGCGain()), QStringLiteral("#0.0 dB")));
    state.BlockTimeMean = float(Sum_Int32_1(readings.BlockTimes().data(), StatsRingLength)) / StatsRingLength;
    state.LoadMean = BlockLoad(state.BlockTimeMean);
    const int32_t loadColour = state.LoadMean < OverloadShare ? frmMainDSP::StatsGreen : frmMainDSP::StatsRed;
    ShowText(*lblStatsVal[StatsLoad], VB::Format(state.LoadMean, QStringLiteral("#0%")));
    ShowText(*lblStatsVal[StatsBlockTime], VB::Format(state.BlockTimeMean, QStringLiteral("#,##0 uS")));
    ForeColour(*lblStatsVal[StatsLoad], loadColour);
    ForeColour(*lblStatsVal[StatsBlockTime], loadColour);
}

void frmMain::ShowReceiverModel() {
    chkIQSelectUpper->setVisible(!modSetupRX::VFOControl);
    chkTuneLo->setVisible(modSetupRX::LowSideLOOption);
    // Clearing the box runs its click handler.
    if (!modSetupRX::LowSideLOOption) Steps.Run([this] { chkTuneLo->setChecked(false); });
    for (size_t mode = 0; mode < optMode.size(); ++mode) {
        optMode[mode]->setVisible(!modSetupRX::IQMode || DemodModes::Of(int32_t(mode)).OnIQ);
    }
    for (size_t source = 0; source < optSpectrumSource.size(); ++source) {
        optSpectrumSource[source]->setVisible(modSetupRX::IQMode || !DisplaySource::Of(int32_t(source)).IQOnly);
    }
}

void frmMain::RunPostBlock(frmMainDSP::ReceivePath& rx) {
    const frmMainDSP::ReceiveReadings readings(rx);
    frmMainDSP::PostBlockState& state = postBlock_;
    // Dropped when entered again: read-outs; the next block shows them and meets the filter request.
    BusyGuard busy(state.PerfStatsBusy);
    if (!busy) return;

    ShowSMeter(readings);
    const bool statistics = !isMinimized() && PublicVars.PerfStatsOn;
    // Statistics just switched on, or a window just restored, show at once.
    const bool readout = state.BlocksToReadout <= 0 || (statistics && !state.StatisticsShown);
    state.BlocksToReadout = readout ? frmMainDSP::ReadoutEveryBlocks - 1 : state.BlocksToReadout - 1;
    if (readout || !statistics) state.StatisticsShown = statistics;
    if (readout && statistics) ShowStatistics(readings);

    frmMainDSP::TrackFilters(filterRebuild_, rx);

    // The oscillator read-out shows also while the statistics are off.
    if (readout) Steps.Run([this] { ShowText(*lblStatsVal[StatsOscillator], OscillatorText()); });
    ShowReceiverModel();
}

QString frmMain::OscillatorText() {
    const VFOService& vfo = RequireObject(PublicVars.VFO, "VFO");
    // A receiver without oscillator control runs on its crystal whatever is tuned: the software
    // oscillator moves instead.
    const double oscHz = modSetupRX::VFOControl ? vfo.OscOut() / 10.0 : double(vfo.OscBaseFrequency());
    return VB::Format(oscHz, QStringLiteral("#0 000 000 Hz"));
}
