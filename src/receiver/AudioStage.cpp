#include "receiver/AudioStage.h"

#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/TunedIF.h"
#include "app/Tuning.h"
#include "app/VB.h"
#include "dsp/clsFFTFilter.h"
#include "dsp/clsFFTReal.h"
#include "dsp/clsLMSFilter_S.h"
#include "receiver/AGC.h"
#include "receiver/BlockSpectrum.h"
#include "receiver/ChainSteps.h"
#include "receiver/ReceivePath.h"
#include "receiver/RequireObject.h"
#include "vectorlib/DorurLib.h"

#include <algorithm>
#include <optional>

namespace frmMainDSP {

namespace {

constexpr float AverageKeep = 0.95f;
constexpr float AverageTake = 0.05f;

// One step of the averaged spectrum and the search for its strongest bin between loHz and hiHz:
// the bin's frequency, or none for an empty or inverted band.
std::optional<double> TrackPeak(ReceivePath& rx, const float* block, int32_t n, double hzPerBin, int32_t loHz,
                                int32_t hiHz)
{
    AudioStageState& stage = rx.Audio;
    float* in = stage.NotchFFTIn.data();
    float* average = stage.NotchAverage.data();
    Copy_S(block, in, n);
    Mpy_S_2(BlockHannWindow(), in, n);
    SetMemory_S(in + BlockSize, NotchFFTPoints - BlockSize, 0.0f);
    RequireObject(rx.FFTReal, "FFTReal").FFT_Real_S_2(in, stage.NotchSpectrumRe.data(), stage.NotchSpectrumIm.data());

    // The band edges count in whole-Hz bins of 12 Hz, the bins themselves are 11.71875 Hz.
    const int32_t wholeHzPerBin = VB::CLng(hzPerBin);
    const auto bins = [](int64_t count) { return static_cast<int32_t>(std::clamp<int64_t>(count, 0, NotchBins)); };
    const int32_t top = bins(VB::IntDiv(hiHz, wholeHzPerBin));       // magnitudes taken
    const int32_t reach = bins(VB::CLng(hiHz / hzPerBin + 1));       // averages decayed
    PowerSpectrum_S_2(stage.NotchSpectrumRe.data(), stage.NotchSpectrumIm.data(), in, top);
    Mpy_S_1(AverageTake, in, reach);
    Mpy_S_1(AverageKeep, average, reach);
    Add_S_2(in, average, top);

    const auto peak = StrongestBin(average, NotchBins, loHz, hiHz, wholeHzPerBin);
    if (!peak) return std::nullopt;
    // The library's index is 1-based.
    stage.NotchPeakIndex = peak->index - 1;
    return static_cast<double>(peak->start + stage.NotchPeakIndex) * hzPerBin;
}

// A notch on the IF takes the tone out before demodulation: the audio no longer shows it.
bool NotchOnTheIF(const clsFFTFilter& notch) { return notch.Active && PublicVars.NotchType == 1; }

// Decimation by 4, the LMS filters at 12000 Hz, zero insertion and the low-pass back at 48000 Hz;
// each step skipped alone when it fails.
void LMSStage(ReceivePath& rx, float* samples)
{
    float* lmsBlock = rx.LMSBlock.data();
    using ErrorPolicy::RunStep;
    constexpr const char* where = "AudioLC";
    // A condition that cannot be evaluated counts as held.
    bool lmsOn = true;
    RunStep(where, [&] {
        lmsOn = RequireObject(rx.LMSNoiseReducer, "LMSNoiseReducer").Active() ||
                RequireObject(rx.LMSNotchFilter, "LMSNotchFilter").Active();
    });
    if (!lmsOn) {
        RunStep(where, [&] { RequireObject(rx.Filters.LMSFilter, "LMSFilter").Active = false; });
        return;
    }
    Decimate_S_2(LMSDecimation, samples, lmsBlock, BlockSize);
    RunStep(where, [&] {
        RequireObject(rx.LMSNoiseReducer, "LMSNoiseReducer").Filter(lmsBlock, LMSBlockSize);
    });
    RunStep(where, [&] {
        RequireObject(rx.LMSNotchFilter, "LMSNotchFilter").Filter(lmsBlock, LMSBlockSize);
    });
    SetMemory_S(samples, BlockSize, 0.0f);
    for (int32_t k = 0; k < LMSBlockSize; ++k) samples[LMSDecimation * k] = lmsBlock[k];
    // The gain of 4 makes up for the three zeros between samples; the low-pass removes the images.
    Mpy_S_1(float(LMSDecimation), samples, BlockSize);
    RunStep(where, [&] {
        clsFFTFilter& lowPass = RequireObject(rx.Filters.LMSFilter, "LMSFilter");
        lowPass.Active = true;
        lowPass.Filter_FFT_S_1(samples);
    });
}

}  // namespace

void AutoNotchAndIFFilter(ReceivePath& rx, float* Block, int32_t blockLength)
{
    clsFFTFilter& notch = RequireObject(rx.Filters.NotchFilter, "NotchFilter");
    if ((notch.Active || PublicVars.DynFilterActive) && !NotchOnTheIF(notch)) {
        // The search covers the audio band; an empty or inverted band keeps the last peak.
        const auto peak = TrackPeak(rx, Block, std::clamp(blockLength, 0, BlockSize), notch.HzPerBin,
                                    PublicVars.FilterLo, PublicVars.FilterHi);
        if (peak) rx.Audio.TrackedPeak = VB::CLng(*peak);
        if (notch.Active) rx.FilterNotch(Block);
    }
    clsFFTFilter& dyn = RequireObject(rx.Filters.DynFilter, "DynFilter");
    if (dyn.Active) dyn.Filter_FFT_S_1(Block);
}

void TrackIFPeak(ReceivePath& rx, const float* Block)
{
    const clsFFTFilter& notch = RequireObject(rx.Filters.NotchFilter, "NotchFilter");
    // An inverted audio band keeps the last peak, as on the audio.
    if (!NotchOnTheIF(notch) || PublicVars.FilterLo > PublicVars.FilterHi) return;
    // The audio band as the IF holds it about the carrier, upright or turned over.
    const TunedIF tuned = Tuning::IF();
    const double a = tuned.IFOf(PublicVars.FilterLo), b = tuned.IFOf(PublicVars.FilterHi);
    const int32_t lo = std::clamp(VB::CLng(std::min(a, b)), 0, SampleRate / 2);
    const int32_t hi = std::clamp(VB::CLng(std::max(a, b)), 0, SampleRate / 2);
    const auto peak = TrackPeak(rx, Block, BlockSize, notch.HzPerBin, lo, hi);
    if (peak) rx.Audio.TrackedPeak = VB::CLng(tuned.AboveCarrier(*peak));
}

void AudioLC(ReceivePath& rx, float* Samples)
{
    // Outside development mode RunStep skips what fails; in it the error arrives here.
    try {
        LMSStage(rx, Samples);
        rx.Audio.AudioPeak = OutputLevel(rx, Samples);
    } catch (const VBError& error) {
        ReportStageError(rx, "AudioLC", error);
    }
}

}  // namespace frmMainDSP
