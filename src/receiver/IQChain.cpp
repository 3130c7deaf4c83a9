#include "receiver/IQChain.h"

#include "app/BusyGuard.h"
#include "app/DemodModes.h"
#include "app/TunedIF.h"
#include "app/Tuning.h"
#include "dsp/clsNoiseBlanker.h"
#include "receiver/AGC.h"
#include "receiver/AudioStage.h"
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

// The phase and amplitude correction, on the channels as they come (first, second).
void CorrectIQ(IQChainState& chain, const float* first, float* second)
{
    float* scaled = chain.CorrBuf.data();
    Copy_S(first, scaled, BlockSize);
    Mpy_S_1(static_cast<float>(PublicVars.SoundcardCorrection), scaled, BlockSize);
    Add_S_2(scaled, second, BlockSize);
    Mpy_S_1(static_cast<float>(1.0 - PublicVars.SoundcardCorrectionAmpBalance), second, BlockSize);
}

void Mix(ReceivePath& rx, int32_t mode, int32_t n, bool upper, ChainSteps& steps)
{
    IQChainState& chain = rx.IQ;
    float* audio = rx.AudioBuf.data();
    float* i = chain.IQBufI.data();
    float* q = chain.IQBufQ.data();
    switch (mode) {
    case AM:
    case FM:
        Copy_S(audio, i, n);
        Copy_S(audio, q, n);
        steps.Run([&] { Filter(rx.Filters.IQAMFilterI, "IQAMFilterI").Filter_FFT_S_1(i); });
        steps.Run([&] { Filter(rx.Filters.IQAMFilterQ, "IQAMFilterQ").Filter_FFT_S_1(q); });
        break;
    case USB:
    case LSB:
    case AM1: {
        if (upper) chain.NCOIQ.MakeFreq_S(rx.NCOBufA.data(), rx.NCOBufB.data());
        else chain.NCOIQ.MakeFreq_S(rx.NCOBufB.data(), rx.NCOBufA.data());
        // The real IF holds every tone twice, at +f and at -f. Mixed as it is, the one at -f lands
        // at the carrier plus f (folded at 24 kHz), and where the pass band reaches over 0 Hz (the
        // carrier by the I/Q oscillator) or up to 24 kHz it is heard at the tone's level. So the
        // mixer takes the IF's analytic pair, which holds one of the two alone: its complex
        // product with the oscillator is the wanted side of the real product, with no mirror.
        float* re = chain.AnalyticI.data();
        float* im = chain.AnalyticQ.data();
        float* product = chain.MixProduct.data();
        Copy_S(audio, re, BlockSize);
        Copy_S(audio, im, BlockSize);
        steps.Run([&] { Filter(rx.Filters.WideFilterI, "WideFilterI").Filter_FFT_S_1(re); });
        steps.Run([&] { Filter(rx.Filters.WideFilterQ, "WideFilterQ").Filter_FFT_S_1(im); });
        // Half of each, as the real product's wanted side is half the tone. The sign of the
        // quadrature side picks the tone the pair keeps: +f on the upper half's upright IF, -f on
        // the lower half's turned-over one, whose oscillator turns the other way.
        Mpy_S_1(0.5f, re, BlockSize);
        Mpy_S_1(upper ? -0.5f : 0.5f, im, BlockSize);
        // With the oscillator's cosine first and sine second, the products taken the other way
        // round would hand DemodSSB the opposite sideband in both halves; the real-input chain's
        // mixer gives I the sine product, and so does this one: I = re B - im A, Q = re A + im B.
        const float* a = rx.NCOBufA.data();
        const float* b = rx.NCOBufB.data();
        Mpy_S_3(b, re, i, n);
        Mpy_S_3(a, im, product, n);
        Sub_S_3(i, product, i, n);
        Mpy_S_3(a, re, q, n);
        Mpy_S_3(b, im, product, n);
        Add_S_3(q, product, q, n);
        break;
    }
    case SAM: {
        float* carrierI = chain.SAMCarrierI.data();
        float* carrierQ = chain.SAMCarrierQ.data();
        Copy_S(audio, carrierI, BlockSize);
        Copy_S(audio, carrierQ, BlockSize);
        steps.Run([&] { Filter(rx.Filters.IQAMFilterQ, "IQAMFilterQ").Filter_FFT_S_1(carrierQ); });
        steps.Run([&] { Filter(rx.Filters.IQAMFilterI, "IQAMFilterI").Filter_FFT_S_1(carrierI); });
        NormaliseCarrier(carrierI, carrierQ);
        steps.Run([&] {
            // The IF as late as the carrier band-pass makes the carrier, so that the references
            // meet the signal in phase (otherwise their product depends on where the carrier lies).
            const float* signal = chain.SAMDelay.Push(audio, Filter(rx.Filters.IQAMFilterI, "IQAMFilterI").Delay());
            Mpy_S_3(carrierI, signal, i, BlockSize);
            Mpy_S_3(carrierQ, signal, q, BlockSize);
        });
        break;
    }
    default:
        break;
    }
}

void Demodulate(ReceivePath& rx, int32_t mode, ChainSteps& steps)
{
    float* audio = rx.AudioBuf.data();
    float* i = rx.IQ.IQBufI.data();
    float* q = rx.IQ.IQBufQ.data();
    const auto audioFilter = [&] { steps.Run([&] { Filter(rx.Filters.AFFilter, "AFFilter").Filter_FFT_S_1(audio); }); };
    switch (mode) {
    case AM: steps.Run([&] { DemodAM(rx, i, q, audio); }); break;
    case USB:
    case LSB:
        steps.Run([&] { DemodSSB(rx, i, q, audio, mode == USB); });
        audioFilter();
        break;
    case FM: steps.Run([&] { DemodFM(rx, i, q, audio); }); break;
    case BC: steps.Run([&] { DemodBC(rx, audio, audio, BlockSize); }); break;
    case SAM:
        steps.Run([&] { DemodSAM(rx, i, q, audio); });
        audioFilter();
        break;
    case AM1:
        steps.Run([&] { Filter(rx.Filters.IQAMFilterI, "IQAMFilterI").Filter_FFT_S_1(i); });
        steps.Run([&] { Filter(rx.Filters.IQAMFilterQ, "IQAMFilterQ").Filter_FFT_S_1(q); });
        steps.Run([&] { DemodAM(rx, i, q, audio); });
        break;
    default:  // DRM and unknown modes: the I channel as the quadrature filter left it
        Copy_S(i, audio, BlockSize);
        break;
    }
}

// The level stage on the block in AudioBuf, which holds each step of the input as `inputStep`.
void LevelAndAGC(ReceivePath& rx, float inputStep)
{
    MeasureBlockLevel(rx, rx.AudioBuf.data());
    DoAGC(rx, rx.AudioBuf.data(), inputStep);
}

}  // namespace

void DoDSPIQ(ReceivePath& rx, int16_t* Channel1, int16_t* Channel2, int32_t numsamples)
{
    // Dropped when entered again: see the block loop: a block inside a block is counted, never run twice.
    BusyGuard busy(rx.DSPBusy);
    if (!busy) return;
    ChainSteps steps("frmMain.DoDSPIQ");
    const int32_t n = std::clamp(numsamples, 0, BlockSize);
    IQChainState& chain = rx.IQ;
    float* i = chain.IQBufI.data();
    float* q = chain.IQBufQ.data();
    float* audio = rx.AudioBuf.data();

    SetUpOscillator(chain.NCOIQ);
    const TunedIF tuned = Tuning::IF();
    const bool upper = tuned.Upper;

    // The correction belongs to the sound card's channels, so it runs before the half puts them
    // in its order: one setting then serves both halves.
    Int16ToFloat_S_2(Channel1, i, BlockSize);
    Int16ToFloat_S_2(Channel2, q, BlockSize);
    CorrectIQ(chain, i, q);
    if (upper) std::swap_ranges(i, i + BlockSize, q);

    // The blanker and the quadrature filters go on working on the channels in place.
    if (PublicVars.ScopeSource == DisplaySource::CorrectedIF) {
        rx.Tap.Keep({DisplaySource::CorrectedIF, true, upper}, i, q);
    }
    steps.Run([&] { Blanker(rx.NoiseBlanker).IQMode(true); });
    steps.Run([&] { Blanker(rx.NoiseBlanker).DoNoiseBlanking(i, q); });

    // Design settings for the next rebuild; the running responses stay as designed last.
    steps.Run([&] {
        clsFFTFilter& filter = Filter(rx.Filters.HilbertFilter0, "HilbertFilter0");
        filter.NormaliseGain = true;
        filter.QPhase = upper;
        filter.PhaseAngle = 0;
        filter.Filter_FFT_S_1(i);
    });
    steps.Run([&] {
        clsFFTFilter& filter = Filter(rx.Filters.HilbertFilter1, "HilbertFilter1");
        filter.NormaliseGain = true;
        filter.QPhase = !upper;
        filter.PhaseAngle = 0;
        filter.Filter_FFT_S_1(q);
    });
    Add_S_3(i, q, audio, BlockSize);
    Copy_S(audio, chain.SumBuf.data(), BlockSize);
    Sub_S_3(i, q, chain.DiffBuf.data(), BlockSize);

    // The automatic notch follows the tone as it is before the IF notch takes it out.
    steps.Run([&] { TrackIFPeak(rx, audio); });
    if (steps.Holds([&] { return Filter(rx.Filters.NotchFilter, "NotchFilter").Active && PublicVars.NotchType == 1; }))
        steps.Run([&] { rx.FilterNotch(audio); });
    RunIFFilter(rx, audio, steps);

    if (steps.Holds([] { return Display().Active && PublicVars.ScopeSource == DisplaySource::BeforeDemod; })) {
        const ShownBlock shown{DisplaySource::BeforeDemod, true, upper};
        if (upper) rx.Tap.Point(shown, chain.DiffBuf.data(), chain.SumBuf.data());
        else rx.Tap.Point(shown, chain.SumBuf.data(), chain.DiffBuf.data());
    }

    const int32_t mode = PublicVars.DemodMode;
    const DemodModes::Mode& facts = DemodModes::Of(mode);
    // The AGC's silence is the input's own rounding, measured in the input's steps: the Hilbert
    // pair's sum holds each twice; DRM passes the I channel alone.
    const float step = facts.Demodulates ? IQInputStep : 1.0f;
    if (facts.IQLevelBefore) LevelAndAGC(rx, step);
    chain.NCOIQ.Frequency(tuned.Carrier);
    Mix(rx, mode, n, upper, steps);

    // The demodulators filter the mixer's outputs in place.
    if (steps.Holds([] { return Display().Active && PublicVars.ScopeSource == DisplaySource::AfterDemod; })) {
        rx.Tap.Keep({DisplaySource::AfterDemod, true, upper}, i, q);
    }

    Demodulate(rx, mode, steps);
    // The AGC levels what the notch and the Dyn filter leave: a notched carrier must not hold the
    // gain down on the station beside it.
    steps.Run([&] { AutoNotchAndIFFilter(rx, audio, n); });
    if (facts.IQLevelAfter) LevelAndAGC(rx, step);
    AudioLC(rx, audio);
    FloatToInt16_S_2(audio, Channel1, BlockSize);
}

}  // namespace frmMainDSP
