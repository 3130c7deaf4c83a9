#include "receiver/RealChain.h"

#include "app/BusyGuard.h"
#include "app/DemodModes.h"
#include "app/MainWindowService.h"
#include "app/VB.h"
#include "app/WavFileService.h"
#include "receiver/AGC.h"
#include "receiver/AudioStage.h"
#include "receiver/BlockSpectrum.h"
#include "receiver/ChainSteps.h"
#include "receiver/Demodulators.h"
#include "vectorlib/DorurLib.h"

#include <algorithm>

namespace frmMainDSP {

namespace {

using namespace DemodModes;
enum ScopeSource : int32_t { PreDemod = 1, PostDemod = 2 };
constexpr float CarrierRefDisplayScale = 8192.0f;
constexpr double CarrierHalfWidthBins = 5.0;

// A recorder that is not there (no main window yet) plays nothing.
bool RecordingPlays()
{
    WavFileService* wavFile = Recorder();
    return wavFile != nullptr && wavFile->IsPlaying();
}

// The display's frequency scale and orientation, as both display sources set them.
void PlaceDisplayScale(ChainSteps& steps)
{
    steps.Run([] {
        SpectrumAnalyserService& display = Display();
        display.FOffset = VB::CLng(VFO().TunedFrequency() / 10.0 - DisplaySpan(display) / 2);
    });
    steps.Run([] { Display().ReverseSpectrum = PublicVars.HiSideLo; });
}

// The strongest bin of the IF filter's band in this block's spectrum, as a frequency in Hz.
// An empty band (or one beyond the spectrum) keeps the previous estimate.
void EstimateCarrier()
{
    const clsFFTFilter& ifFilter = Filter(PublicVars.IFFilter, "IFFilter");
    const double w = ifFilter.HzPerBin;
    const auto peak = StrongestBin(SAMMagnitude.data(), SAMFFTPoints / 2, ifFilter.FLow, ifFilter.FHigh, VB::CLng(w));
    if (!peak) return;
    // The library's index is 1-based: one bin less is the peak's own frequency.
    SAMPeakBin = double(peak->index) + double(peak->start);
    SAMCarrier = static_cast<float>((SAMPeakBin - 1) * w);
}

// Takes the estimate into the history; a changed estimate is held until the whole history
// agrees with it.
void LockTest()
{
    ShiftRight_S_1(CarrierHistory.data(), 1, CarrierHistoryLength);
    CarrierHistory[0] = SAMCarrier;
    SAMLockVisible = true;
    for (int32_t k = 1; k < CarrierHistoryLength; ++k) {
        if (CarrierHistory[k] != CarrierHistory[k - 1]) {
            SAMCarrier = SAMLastCarrier;
            SAMLockVisible = false;
            break;
        }
    }
}

// A carrier filter about the estimate, five of its bins either side.
void DesignCarrierFilter(clsFFTFilter& filter, bool bandReject)
{
    const double halfWidth = CarrierHalfWidthBins * filter.HzPerBin;
    filter.FHigh = VB::CLng(SAMCarrier + halfWidth);
    filter.FLow = VB::CLng(SAMCarrier - halfWidth);
    filter.BandReject = bandReject;
    filter.MakeFilter();
}

void RecoverCarrier(ChainSteps& steps)
{
    float* in = SAMFFTIn.data();
    float* block = IFBlock.data();
    steps.Run([&] { SetMemory_S(in + BlockSize, SAMFFTPoints - BlockSize, 0.0f); });
    steps.Run([&] { Copy_S(block, in, BlockSize); });
    steps.Run([&] { Mpy_S_2(BlockHannWindow(), in, BlockSize); });
    steps.Run([&] { SAMFFT.FFT_Real_S_2(in, SAMSpectrumRe.data(), SAMSpectrumIm.data()); });
    steps.Run([] { PowerSpectrum_S_2(SAMSpectrumRe.data(), SAMSpectrumIm.data(), SAMMagnitude.data(), SAMFFTPoints / 2); });
    steps.Run(EstimateCarrier);
    steps.Run(LockTest);

    float* refI = CarrierRefI.data();
    float* refQ = CarrierRefQ.data();
    HardLimit(block, refI);
    steps.Run([&] { Copy_S(refI, refQ, BlockSize); });

    const bool changed = SAMCarrier != SAMLastCarrier;
    if (changed) steps.Run([] { DesignCarrierFilter(Filter(PublicVars.CarrierFilterI, "CarrierFilterI"), false); });
    steps.Run([&] { Filter(PublicVars.CarrierFilterI, "CarrierFilterI").Filter_FFT_S_1(refI); });
    if (changed) {
        steps.Run([] {
            const clsFFTFilter& i = Filter(PublicVars.CarrierFilterI, "CarrierFilterI");
            clsFFTFilter& q = Filter(PublicVars.CarrierFilterQ, "CarrierFilterQ");
            q.FHigh = i.FHigh;
            q.FLow = i.FLow;
            q.BandReject = false;
            q.MakeFilter();
        });
    }
    steps.Run([&] { Filter(PublicVars.CarrierFilterQ, "CarrierFilterQ").Filter_FFT_S_1(refQ); });
    if (changed) steps.Run([] { DesignCarrierFilter(Filter(PublicVars.CarrierRejectFilter, "CarrierRejectFilter"), true); });
    steps.Run([&] { Filter(PublicVars.CarrierRejectFilter, "CarrierRejectFilter").Filter_FFT_S_1(block); });
    SAMLastCarrier = SAMCarrier;
    steps.Run([&] { Mpy_S_3(block, refI, MixI.data(), BlockSize); });
    steps.Run([&] { Mpy_S_3(block, refQ, MixQ.data(), BlockSize); });
}

void PassIFTwice(ChainSteps& steps)
{
    steps.Run([] { Copy_S(IFBlock.data(), MixI.data(), BlockSize); });
    steps.Run([] { Copy_S(IFBlock.data(), MixQ.data(), BlockSize); });
}

void Mix(int32_t mode, ChainSteps& steps)
{
    float* block = IFBlock.data();
    float* i = MixI.data();
    float* q = MixQ.data();
    switch (mode) {
    case AM:
        PassIFTwice(steps);
        steps.Run([&] { Filter(PublicVars.HilbertFilter0, "HilbertFilter0").Filter_FFT_S_1(i); });
        steps.Run([&] { Filter(PublicVars.HilbertFilter1, "HilbertFilter1").Filter_FFT_S_1(q); });
        break;
    case USB:
    case LSB:
        // Both mixers give I the sine product and Q the cosine product.
        if (PublicVars.NCOFrequency == PublicVars.IFCentre) {
            steps.Run([&] { MixerIQ_S_S_1(block, i, q, BlockSize); });
        } else {
            steps.Run([] { MixerNCO.MakeFreq_S(NCOBufB.data(), NCOBufA.data()); });
            steps.Run([&] { Mpy_S_3(block, NCOBufA.data(), i, BlockSize); });
            steps.Run([&] { Mpy_S_3(block, NCOBufB.data(), q, BlockSize); });
        }
        break;
    case SAM: RecoverCarrier(steps); break;
    default: PassIFTwice(steps); break;
    }
}

void Demodulate(int32_t mode, ChainSteps& steps)
{
    float* audio = AudioBuf.data();
    float* i = MixI.data();
    float* q = MixQ.data();
    switch (mode) {
    case AM:
    case AM1: steps.Run([&] { DemodAM(i, q, audio); }); break;
    // With a high-side oscillator the IF spectrum is inverted.
    case USB: steps.Run([&] { DemodSSB(i, q, audio, !PublicVars.HiSideLo); }); break;
    case LSB: steps.Run([&] { DemodSSB(i, q, audio, PublicVars.HiSideLo); }); break;
    case FM: steps.Run([&] { DemodFM(i, q, audio); }); break;
    case BC: steps.Run([&] { DemodBC(i, audio, BlockSize); }); break;
    case SAM: steps.Run([&] { DemodSAM(i, q, audio); }); break;
    default:  // DRM and unknown modes: the filtered IF itself
        steps.Run([&] { Copy_S(i, audio, BlockSize); });
        break;
    }
}

void RunChain(int16_t* Channel1, int32_t numsamples)
{
    ChainSteps steps("frmMain.DoDSP");
    float* block = IFBlock.data();
    float* audio = AudioBuf.data();

    if (!SAMFFT.IsInitialised) {
        steps.Run([] {
            SAMFFT.Points = SAMFFTPoints;
            SAMFFT.FFTInit(SAMFFTPoints);
        });
    }
    steps.Run([] { SetUpOscillator(MixerNCO); });
    steps.Run([&] { Int16ToFloat_S_2(Channel1, block, BlockSize); });
    steps.Run([] { Blanker().IQMode(false); });
    steps.Run([&] { Blanker().DoNoiseBlanking(block, block); });
    MixerNCO.Frequency(PublicVars.RITSetting);
    MixerNCO.Gain(1.0f);

    if (steps.Holds([] { return Filter(PublicVars.NotchFilter, "NotchFilter").Active && PublicVars.NotchType == 1; }))
        steps.Run([&] { Filter(PublicVars.NotchFilter, "NotchFilter").Filter_FFT_S_1(block); });
    const auto displayActive = [&] { return steps.Holds([] { return Display().Active; }); };
    if (displayActive()) steps.Run([&] { Copy_S(block, SpectrumCopy.data(), BlockSize); });
    if (steps.Holds([] { return Filter(PublicVars.IFFilter, "IFFilter").Active; }))
        steps.Run([&] { Filter(PublicVars.IFFilter, "IFFilter").Filter_FFT_S_1(block); });
    if (displayActive()) {
        steps.Run([] { Display().IQMode(false); });
        if (PublicVars.ScopeSource == PreDemod) {
            steps.Run([&] { Display().LoadSamples_S(SpectrumCopy.data(), block); });
            PlaceDisplayScale(steps);
        }
    }

    const int32_t mode = PublicVars.DemodMode;
    if (steps.Holds(RecordingPlays)) PassIFTwice(steps);
    else Mix(mode, steps);

    if (displayActive()) {
        steps.Run([] { Display().IQMode(false); });
        if (PublicVars.ScopeSource == PostDemod) {
            if (mode == SAM) {
                steps.Run([] { Mpy_S_1(CarrierRefDisplayScale, CarrierRefI.data(), BlockSize); });
                steps.Run([&] { Display().LoadSamples_S(block, CarrierRefI.data()); });
            } else {
                steps.Run([] { Display().LoadSamples_S(MixI.data(), MixQ.data()); });
            }
            PlaceDisplayScale(steps);
        }
    }

    Demodulate(mode, steps);
    steps.Run([&] { AutoNotchAndIFFilter(audio, std::clamp(numsamples, 0, BlockSize)); });
    steps.Run([&] { BlockLevelAGC(audio, audio, VolumeGain::Leave); });
    steps.Run([&] { AudioLC(audio); });
    steps.Run([&] { FloatToInt16_S_2(audio, Channel1, BlockSize); });
}

}  // namespace

void DoDSP(int16_t* Channel1, int16_t* /*Channel2*/, int32_t numsamples)
{
    BusyGuard busy(PublicVars.DSPBusy);
    if (!busy) return;
    // Outside development mode every step skips its own failure; in it the first one ends here.
    try {
        RunChain(Channel1, numsamples);
    } catch (const VBError& error) {
        ReportStageError("DoDSP", error);
    }
}

void ResetRealChainForTest()
{
    for (ChainArray* a : {&IFBlock, &SpectrumCopy, &MixI, &MixQ, &CarrierRefI, &CarrierRefQ}) a->fill(0);
    MixerNCO = clsNCO{};
    SAMFFT = clsFFTReal{};
    for (auto* a : {&SAMFFTIn, &SAMSpectrumRe, &SAMSpectrumIm}) a->fill(0);
    SAMMagnitude.fill(0);
    SAMPeakBin = 0;
    SAMCarrier = SAMLastCarrier = 0;
    CarrierHistory.fill(0);
    SAMLockVisible = false;
}

}  // namespace frmMainDSP
