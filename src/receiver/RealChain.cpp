#include "receiver/RealChain.h"

#include "app/BusyGuard.h"
#include "app/DemodModes.h"
#include "app/MainWindowService.h"
#include "app/TunedIF.h"
#include "app/Tuning.h"
#include "app/VB.h"
#include "app/WavFileService.h"
#include "receiver/AGC.h"
#include "receiver/AudioStage.h"
#include "receiver/BlockSpectrum.h"
#include "receiver/ChainSteps.h"
#include "receiver/Demodulators.h"
#include "receiver/DisplayTap.h"
#include "receiver/IFFilterStage.h"
#include "receiver/ReceivePath.h"
#include "vectorlib/DorurLib.h"

#include <algorithm>

namespace frmMainDSP {

namespace {

using namespace DemodModes;
constexpr float CarrierRefDisplayScale = 8192.0f;
constexpr double CarrierHalfWidthBins = 5.0;

// A recorder that is not there (no main window yet) plays nothing.
bool RecordingPlays()
{
    WavFileService* wavFile = Recorder();
    return wavFile != nullptr && wavFile->IsPlaying();
}

// The strongest bin of the IF filter's band in this block's spectrum, as a frequency in Hz.
// An empty band (or one beyond the spectrum) keeps the previous estimate.
void EstimateCarrier(ReceivePath& rx)
{
    RealChainState& chain = rx.Real;
    const clsFFTFilter& ifFilter = Filter(rx.Filters.IFFilter, "IFFilter");
    const double w = ifFilter.HzPerBin;
    const auto peak =
        StrongestBin(chain.SAMMagnitude.data(), SAMFFTPoints / 2, ifFilter.FLow, ifFilter.FHigh, VB::CLng(w));
    if (!peak) return;
    // The library's index is 1-based: one bin less is the peak's own frequency.
    const double peakBin = double(peak->index) + double(peak->start);
    chain.SAMCarrier = static_cast<float>((peakBin - 1) * w);
}

// Takes the estimate into the history; a changed estimate is held until the whole history
// agrees with it.
void LockTest(RealChainState& chain)
{
    auto& history = chain.CarrierHistory;
    ShiftRight_S_1(history.data(), 1, CarrierHistoryLength);
    history[0] = chain.SAMCarrier;
    chain.SAMLockVisible = true;
    for (int32_t k = 1; k < CarrierHistoryLength; ++k) {
        if (history[k] != history[k - 1]) {
            chain.SAMCarrier = chain.SAMLastCarrier;
            chain.SAMLockVisible = false;
            break;
        }
    }
}

// A carrier filter about the estimate, five of its bins either side.
void DesignCarrierFilter(clsFFTFilter& filter, float carrier, bool bandReject)
{
    const double halfWidth = CarrierHalfWidthBins * filter.HzPerBin;
    filter.FHigh = VB::CLng(carrier + halfWidth);
    filter.FLow = VB::CLng(carrier - halfWidth);
    filter.BandReject = bandReject;
    filter.MakeFilter();
}

void RecoverCarrier(ReceivePath& rx, ChainSteps& steps)
{
    RealChainState& chain = rx.Real;
    float* in = chain.SAMFFTIn.data();
    float* block = chain.IFBlock.data();
    SetMemory_S(in + BlockSize, SAMFFTPoints - BlockSize, 0.0f);
    Copy_S(block, in, BlockSize);
    Mpy_S_2(BlockHannWindow(), in, BlockSize);
    chain.SAMFFT.FFT_Real_S_2(in, chain.SAMSpectrumRe.data(), chain.SAMSpectrumIm.data());
    PowerSpectrum_S_2(chain.SAMSpectrumRe.data(), chain.SAMSpectrumIm.data(), chain.SAMMagnitude.data(),
                      SAMFFTPoints / 2);
    steps.Run([&] { EstimateCarrier(rx); });
    LockTest(chain);

    float* refI = chain.CarrierRefI.data();
    float* refQ = chain.CarrierRefQ.data();
    Copy_S(block, refI, BlockSize);
    Copy_S(block, refQ, BlockSize);

    const float carrier = chain.SAMCarrier;
    const bool changed = carrier != chain.SAMLastCarrier;
    if (changed) {
        steps.Run([&] { DesignCarrierFilter(Filter(rx.Filters.CarrierFilterI, "CarrierFilterI"), carrier, false); });
    }
    steps.Run([&] { Filter(rx.Filters.CarrierFilterI, "CarrierFilterI").Filter_FFT_S_1(refI); });
    if (changed) {
        steps.Run([&] {
            const clsFFTFilter& i = Filter(rx.Filters.CarrierFilterI, "CarrierFilterI");
            clsFFTFilter& q = Filter(rx.Filters.CarrierFilterQ, "CarrierFilterQ");
            q.FHigh = i.FHigh;
            q.FLow = i.FLow;
            q.BandReject = false;
            q.MakeFilter();
        });
    }
    steps.Run([&] { Filter(rx.Filters.CarrierFilterQ, "CarrierFilterQ").Filter_FFT_S_1(refQ); });
    NormaliseCarrier(refI, refQ);
    if (changed) {
        steps.Run([&] {
            DesignCarrierFilter(Filter(rx.Filters.CarrierRejectFilter, "CarrierRejectFilter"), carrier, true);
        });
    }
    steps.Run([&] { Filter(rx.Filters.CarrierRejectFilter, "CarrierRejectFilter").Filter_FFT_S_1(block); });
    chain.SAMLastCarrier = carrier;
    Mpy_S_3(block, refI, chain.MixI.data(), BlockSize);
    Mpy_S_3(block, refQ, chain.MixQ.data(), BlockSize);
}

void PassIFTwice(RealChainState& chain)
{
    Copy_S(chain.IFBlock.data(), chain.MixI.data(), BlockSize);
    Copy_S(chain.IFBlock.data(), chain.MixQ.data(), BlockSize);
}

void Mix(ReceivePath& rx, int32_t mode, const TunedIF& tuned, ChainSteps& steps)
{
    RealChainState& chain = rx.Real;
    float* block = chain.IFBlock.data();
    float* i = chain.MixI.data();
    float* q = chain.MixQ.data();
    switch (mode) {
    case AM:
    case AM1:
    case FM:
        // The envelope and the phase need the analytic pair: from the IF twice, the magnitude
        // is a rectifier whose harmonics fold into the audio and the phase only counts zero
        // crossings.
        PassIFTwice(chain);
        steps.Run([&] { Filter(rx.Filters.HilbertFilter0, "HilbertFilter0").Filter_FFT_S_1(i); });
        steps.Run([&] { Filter(rx.Filters.HilbertFilter1, "HilbertFilter1").Filter_FFT_S_1(q); });
        break;
    case USB:
    case LSB:
        // Both mixers give I the sine product and Q the cosine product.
        if (tuned.Carrier == tuned.IFCentre) {
            MixerIQ_S_S_1(block, i, q, BlockSize);
        } else {
            chain.MixerNCO.MakeFreq_S(rx.NCOBufB.data(), rx.NCOBufA.data());
            Mpy_S_3(block, rx.NCOBufA.data(), i, BlockSize);
            Mpy_S_3(block, rx.NCOBufB.data(), q, BlockSize);
        }
        break;
    case SAM: RecoverCarrier(rx, steps); break;
    default: PassIFTwice(chain); break;
    }
}

void Demodulate(ReceivePath& rx, int32_t mode, const TunedIF& tuned, ChainSteps& steps)
{
    float* audio = rx.AudioBuf.data();
    float* i = rx.Real.MixI.data();
    float* q = rx.Real.MixQ.data();
    switch (mode) {
    case AM:
    case AM1: steps.Run([&] { DemodAM(rx, i, q, audio); }); break;
    // With a high-side oscillator the IF spectrum is inverted.
    case USB: steps.Run([&] { DemodSSB(rx, i, q, audio, !tuned.Inverted); }); break;
    case LSB: steps.Run([&] { DemodSSB(rx, i, q, audio, tuned.Inverted); }); break;
    case FM: steps.Run([&] { DemodFM(rx, i, q, audio); }); break;
    case BC: steps.Run([&] { DemodBC(rx, i, audio, BlockSize); }); break;
    case SAM: steps.Run([&] { DemodSAM(rx, i, q, audio); }); break;
    default:  // DRM and unknown modes: the filtered IF itself
        Copy_S(i, audio, BlockSize);
        break;
    }
}

void RunChain(ReceivePath& rx, int16_t* Channel1, int32_t numsamples)
{
    ChainSteps steps("frmMain.DoDSP");
    RealChainState& chain = rx.Real;
    float* block = chain.IFBlock.data();
    float* audio = rx.AudioBuf.data();

    if (!chain.SAMFFT.IsInitialised) {
        chain.SAMFFT.Points = SAMFFTPoints;
        chain.SAMFFT.FFTInit(SAMFFTPoints);
    }
    SetUpOscillator(chain.MixerNCO);
    Int16ToFloat_S_2(Channel1, block, BlockSize);
    steps.Run([&] { Blanker(rx.NoiseBlanker).IQMode(false); });
    steps.Run([&] { Blanker(rx.NoiseBlanker).DoNoiseBlanking(block, block); });
    // The receive oscillator, not the span position: on an inverted IF they lie either side of the centre.
    const TunedIF tuned = Tuning::IF();
    chain.MixerNCO.Frequency(tuned.Carrier);
    chain.MixerNCO.Gain(1.0f);

    // The automatic notch follows the tone as it is before the IF notch takes it out.
    steps.Run([&] { TrackIFPeak(rx, block); });
    if (steps.Holds([&] { return Filter(rx.Filters.NotchFilter, "NotchFilter").Active && PublicVars.NotchType == 1; }))
        steps.Run([&] { rx.FilterNotch(block); });
    const auto displayActive = [&] { return steps.Holds([] { return Display().Active; }); };
    if (displayActive()) Copy_S(block, chain.SpectrumCopy.data(), BlockSize);
    RunIFFilter(rx, block, steps);
    // The SAM carrier's rejection goes on working on the IF block in place.
    if (displayActive() && PublicVars.ScopeSource == DisplaySource::BeforeDemod) {
        rx.Tap.Keep({DisplaySource::BeforeDemod}, chain.SpectrumCopy.data(), block);
    }

    const int32_t mode = PublicVars.DemodMode;
    if (steps.Holds(RecordingPlays)) PassIFTwice(chain);
    else Mix(rx, mode, tuned, steps);

    // The demodulators filter the mixer's outputs in place; SAM's IF and carrier reference stay.
    if (displayActive() && PublicVars.ScopeSource == DisplaySource::AfterDemod) {
        if (mode == SAM) {
            Mpy_S_1(CarrierRefDisplayScale, chain.CarrierRefI.data(), BlockSize);
            rx.Tap.Point({DisplaySource::AfterDemod}, block, chain.CarrierRefI.data());
        } else {
            rx.Tap.Keep({DisplaySource::AfterDemod}, chain.MixI.data(), chain.MixQ.data());
        }
    }

    Demodulate(rx, mode, tuned, steps);
    // The AGC levels what the notch and the Dyn filter leave: a notched carrier must not hold the
    // gain down on the station beside it.
    steps.Run([&] { AutoNotchAndIFFilter(rx, audio, std::clamp(numsamples, 0, BlockSize)); });
    BlockLevelAGC(rx, audio, audio, VolumeGain::Leave);
    AudioLC(rx, audio);
    FloatToInt16_S_2(audio, Channel1, BlockSize);
}

}  // namespace

void DoDSP(ReceivePath& rx, int16_t* Channel1, int16_t* /*Channel2*/, int32_t numsamples)
{
    // Dropped when entered again: see the block loop: a block inside a block is counted, never run twice.
    BusyGuard busy(rx.DSPBusy);
    if (!busy) return;
    // Outside development mode every step skips its own failure; in it the first one ends here.
    try {
        RunChain(rx, Channel1, numsamples);
    } catch (const VBError& error) {
        ReportStageError(rx, "DoDSP", error);
    }
}

}  // namespace frmMainDSP
