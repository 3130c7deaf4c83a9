#include "receiver/IQChain.h"

#include "app/BusyGuard.h"
#include "app/DemodModes.h"
#include "app/SetupRXState.h"
#include "app/VB.h"
#include "dsp/clsNoiseBlanker.h"
#include "receiver/AGC.h"
#include "receiver/AudioStage.h"
#include "receiver/ChainSteps.h"
#include "receiver/Demodulators.h"
#include "vectorlib/DorurLib.h"

#include <algorithm>

namespace frmMainDSP {

namespace {

using namespace DemodModes;
enum ScopeSource : int32_t { PreDemod = 1, PostMix = 2, CorrectedIQ = 4 };
constexpr int32_t UpperHalfFrom = 24000;  // Hz in the 48000 Hz span

// The fixed oscillator's frequency in Hz: the driver's base frequency over the multiplier.
double FixedOscillator()
{
    const VFOService& vfo = VFO();
    const int32_t multiplier = vfo.OscMultiplier();
    const int32_t base = vfo.OscBaseFrequency();
    if (multiplier == 0) throw DivisionByZeroError("VFO.OscMultiplier");
    return double(base) / multiplier;
}

// Without VFO control the injection side follows from where the tuning lies against the fixed
// oscillator; a base frequency that cannot be had counts as high side.
void HighSideTest()
{
    VFOService& vfo = VFO();
    const int32_t tuned = vfo.TunedFrequency();
    if (tuned == LastTuned) return;
    bool hiSide = true;
    try {
        const int64_t f = tuned / 10;
        const int32_t b = VB::CLng(FixedOscillator());
        hiSide = f < b || (f == b && tuned < LastTuned);
    } catch (const VBError&) {
        hiSide = true;
    }
    vfo.HiSideLo(hiSide);
    LastTuned = tuned;
}

// The phase and amplitude correction, on the channels as they come (first, second).
void CorrectIQ(const float* first, float* second)
{
    Copy_S(first, CorrBuf.data(), BlockSize);
    Mpy_S_1(static_cast<float>(PublicVars.SoundcardCorrection), CorrBuf.data(), BlockSize);
    Add_S_2(CorrBuf.data(), second, BlockSize);
    Mpy_S_1(static_cast<float>(1.0 - PublicVars.SoundcardCorrectionAmpBalance), second, BlockSize);
}

// SAM: the IF delayed by the carrier band-pass's own delay, so that the carrier references
// meet the signal in phase (otherwise their product depends on where the carrier lies).
const float* DelayedIF(const float* in, const clsFFTFilter& carrierFilter)
{
    const int32_t delay = std::clamp((carrierFilter.Points - 2) / 2, 0, BlockSize);
    float* line = SAMDelayLine.data();
    Copy_S(line + 2 * BlockSize - delay, line + BlockSize - delay, delay);
    Copy_S(in, line + BlockSize, BlockSize);
    return line + BlockSize - delay;
}

void Mix(int32_t mode, int32_t n, bool upper, ChainSteps& steps)
{
    float* audio = AudioBuf.data();
    float* i = IQBufI.data();
    float* q = IQBufQ.data();
    switch (mode) {
    case AM:
    case FM:
        steps.Run([&] { Copy_S(audio, i, n); });
        steps.Run([&] { Copy_S(audio, q, n); });
        steps.Run([&] { Filter(PublicVars.IQAMFilterI, "IQAMFilterI").Filter_FFT_S_1(i); });
        steps.Run([&] { Filter(PublicVars.IQAMFilterQ, "IQAMFilterQ").Filter_FFT_S_1(q); });
        break;
    case USB:
    case LSB:
    case AM1:
        steps.Run([&] {
            if (upper) NCOIQ.MakeFreq_S(NCOBufA.data(), NCOBufB.data());
            else NCOIQ.MakeFreq_S(NCOBufB.data(), NCOBufA.data());
        });
        // With the oscillator's cosine first and sine second, the products taken the other way
        // round (A into I, B into Q) would hand DemodSSB the opposite sideband in both halves;
        // the real-input chain's mixer gives I the sine product, and so does this one.
        steps.Run([&] { Mpy_S_3(NCOBufB.data(), audio, i, n); });
        steps.Run([&] { Mpy_S_3(NCOBufA.data(), audio, q, n); });
        break;
    case SAM: {
        float* carrierI = SAMCarrierI.data();
        float* carrierQ = SAMCarrierQ.data();
        HardLimit(audio, carrierI);
        steps.Run([&] { Copy_S(carrierI, carrierQ, BlockSize); });
        steps.Run([&] { Filter(PublicVars.IQAMFilterQ, "IQAMFilterQ").Filter_FFT_S_1(carrierQ); });
        steps.Run([&] { Filter(PublicVars.IQAMFilterI, "IQAMFilterI").Filter_FFT_S_1(carrierI); });
        steps.Run([&] {
            const float* signal = DelayedIF(audio, Filter(PublicVars.IQAMFilterI, "IQAMFilterI"));
            Mpy_S_3(carrierI, signal, i, BlockSize);
            Mpy_S_3(carrierQ, signal, q, BlockSize);
        });
        break;
    }
    default:
        break;
    }
}

void Demodulate(int32_t mode, ChainSteps& steps)
{
    float* audio = AudioBuf.data();
    float* i = IQBufI.data();
    float* q = IQBufQ.data();
    const auto audioFilter = [&] { steps.Run([&] { Filter(PublicVars.AFFilter, "AFFilter").Filter_FFT_S_1(audio); }); };
    switch (mode) {
    case AM: steps.Run([&] { DemodAM(i, q, audio); }); break;
    case USB:
    case LSB:
        steps.Run([&] { DemodSSB(i, q, audio, mode == USB); });
        audioFilter();
        break;
    case FM: steps.Run([&] { DemodFM(i, q, audio); }); break;
    case BC: steps.Run([&] { DemodBC(audio, audio, BlockSize); }); break;
    case SAM:
        steps.Run([&] { DemodSAM(i, q, audio); });
        audioFilter();
        break;
    case AM1:
        steps.Run([&] { Filter(PublicVars.IQAMFilterI, "IQAMFilterI").Filter_FFT_S_1(i); });
        steps.Run([&] { Filter(PublicVars.IQAMFilterQ, "IQAMFilterQ").Filter_FFT_S_1(q); });
        steps.Run([&] { DemodAM(i, q, audio); });
        break;
    default:  // DRM and unknown modes: the I channel as the quadrature filter left it
        steps.Run([&] { Copy_S(i, audio, BlockSize); });
        break;
    }
}

void LevelAndAGC(ChainSteps& steps)
{
    steps.Run([] { MeasureBlockLevel(AudioBuf.data()); });
    steps.Run([] { DoAGC(AudioBuf.data()); });
}

}  // namespace

void DoDSPIQ(int16_t* Channel1, int16_t* Channel2, int32_t numsamples)
{
    BusyGuard busy(PublicVars.DSPBusy);
    if (!busy) return;
    ChainSteps steps("frmMain.DoDSPIQ");
    const int32_t n = std::clamp(numsamples, 0, BlockSize);
    float* i = IQBufI.data();
    float* q = IQBufQ.data();
    float* audio = AudioBuf.data();

    steps.Run([] { SetUpOscillator(NCOIQ); });
    if (!modSetupRX::VFOControl) steps.Run(HighSideTest);
    const bool upper = PublicVars.RITSetting >= UpperHalfFrom;
    PublicVars.IQSelectUpper = upper;

    // The correction belongs to the sound card's channels, so it runs before the half puts them
    // in its order: one setting then serves both halves.
    steps.Run([&] { Int16ToFloat_S_2(Channel1, i, BlockSize); });
    steps.Run([&] { Int16ToFloat_S_2(Channel2, q, BlockSize); });
    steps.Run([&] { CorrectIQ(i, q); });
    if (upper) std::swap_ranges(i, i + BlockSize, q);

    if (PublicVars.ScopeSource == CorrectedIQ) {
        steps.Run([] { Display().IQMode(true); });
        steps.Run([&] { Display().LoadSamples_S(i, q); });
    }
    steps.Run([] { Blanker().IQMode(true); });
    steps.Run([&] { Blanker().DoNoiseBlanking(i, q); });

    // Design settings for the next rebuild; the running responses stay as designed last.
    steps.Run([&] {
        clsFFTFilter& filter = Filter(PublicVars.HilbertFilter0, "HilbertFilter0");
        filter.NormaliseGain = true;
        filter.QPhase = upper;
        filter.PhaseAngle = 0;
        filter.Filter_FFT_S_1(i);
    });
    steps.Run([&] {
        clsFFTFilter& filter = Filter(PublicVars.HilbertFilter1, "HilbertFilter1");
        filter.NormaliseGain = true;
        filter.QPhase = !upper;
        filter.PhaseAngle = 0;
        filter.Filter_FFT_S_1(q);
    });
    steps.Run([&] { Add_S_3(i, q, audio, BlockSize); });
    steps.Run([&] { Copy_S(audio, SumBuf.data(), BlockSize); });
    steps.Run([&] { Sub_S_3(i, q, DiffBuf.data(), BlockSize); });

    if (steps.Holds([] { return Filter(PublicVars.NotchFilter, "NotchFilter").Active && PublicVars.NotchType == 1; }))
        steps.Run([&] { Filter(PublicVars.NotchFilter, "NotchFilter").Filter_FFT_S_1(audio); });
    if (steps.Holds([] { return Filter(PublicVars.IFFilter, "IFFilter").Active; }))
        steps.Run([&] { Filter(PublicVars.IFFilter, "IFFilter").Filter_FFT_S_1(audio); });

    if (steps.Holds([] { return Display().Active && PublicVars.ScopeSource == PreDemod; })) {
        steps.Run([] { Display().IQMode(true); });
        steps.Run([&] {
            if (upper) Display().LoadSamples_S(DiffBuf.data(), SumBuf.data());
            else Display().LoadSamples_S(SumBuf.data(), DiffBuf.data());
        });
        steps.Run([] {
            SpectrumAnalyserService& display = Display();
            const double left = modSetupRX::VFOControl ? VFO().TunedFrequency() / 10.0
                                                       : FixedOscillator() - VFO().IFFrequency();
            display.FOffset = VB::CLng(left - DisplaySpan(display) / 2);
        });
        steps.Run([] { Display().ReverseSpectrum = false; });
    }

    const int32_t mode = PublicVars.DemodMode;
    if (mode == AM || mode == BC || mode == SAM || mode == AM1) LevelAndAGC(steps);
    steps.Run([] { NCOIQ.Frequency(PublicVars.NCOFrequency); });
    Mix(mode, n, upper, steps);

    if (steps.Holds([] { return Display().Active && PublicVars.ScopeSource == PostMix; })) {
        steps.Run([] { Display().IQMode(false); });
        steps.Run([&] { Display().LoadSamples_S(i, q); });
        steps.Run([] {
            SpectrumAnalyserService& display = Display();
            const double bfo = modSetupRX::VFOControl ? 0.0 : PublicVars.BFOOffset;
            display.FOffset = VB::CLng(VFO().TunedFrequency() / 10.0 - bfo - DisplaySpan(display) / 2);
        });
        steps.Run([&] { Display().ReverseSpectrum = !upper; });
    }

    Demodulate(mode, steps);
    steps.Run([&] { AutoNotchAndIFFilter(audio, n); });
    if (mode != AM) LevelAndAGC(steps);
    steps.Run([&] { AudioLC(audio); });
    steps.Run([&] { FloatToInt16_S_2(audio, Channel1, BlockSize); });
}

void ResetIQChainForTest()
{
    for (ChainArray* a : {&IQBufI, &IQBufQ, &CorrBuf, &SumBuf, &DiffBuf, &SAMCarrierI, &SAMCarrierQ})
        a->fill(0);
    SAMDelayLine.fill(0);
    NCOIQ = clsNCO{};
    LastTuned = 0;
}

}  // namespace frmMainDSP
