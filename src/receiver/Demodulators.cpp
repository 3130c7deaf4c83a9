#include "receiver/Demodulators.h"

#include "app/PublicVars.h"
#include "dsp/clsFFTFilter.h"
#include "receiver/ChainSteps.h"
#include "receiver/ReceivePath.h"
#include "vectorlib/DorurLib.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace frmMainDSP {

namespace {

constexpr int32_t BCWindow = 6;
constexpr float FMScale = 256.0f;

void FilterSSBPair(ReceivePath& rx, float* I, float* Q)
{
    Filter(rx.Filters.SSBFilterI, "SSBFilterI").Filter_FFT_S_1(I);
    Filter(rx.Filters.SSBFilterQ, "SSBFilterQ").Filter_FFT_S_1(Q);
}

// The phase step wrapped into (-pi, pi]: the phases lie in (-pi, pi], so a step across the
// wrap point is one turn too large and one turn brings it back.
float WrappedStep(float phase, float previous)
{
    constexpr float pi = std::numbers::pi_v<float>;
    const float step = phase - previous;
    if (step > pi) return step - 2 * pi;
    if (step <= -pi) return step + 2 * pi;
    return step;
}

}  // namespace

void DemodSSB(ReceivePath& rx, float* I, float* Q, float* Out, bool Upper)
{
    FilterSSBPair(rx, I, Q);
    if (Upper) Add_S_3(I, Q, Out, BlockSize);
    else Sub_S_3(I, Q, Out, BlockSize);
}

void DemodSAM(ReceivePath& rx, float* I, float* Q, float* Out)
{
    float* difference = rx.Demod.SAMScratch.data();
    FilterSSBPair(rx, I, Q);
    Add_S_3(I, Q, Out, BlockSize);
    Sub_S_3(I, Q, difference, BlockSize);
    Add_S_2(difference, Out, BlockSize);
}

void DemodAM(ReceivePath& rx, const float* I, const float* Q, float* Out)
{
    PowerSpectrum_S_2(I, Q, Out, BlockSize);
    Filter(rx.Filters.AFFilter, "AFFilter").Filter_FFT_S_1(Out);
}

void DemodBC(ReceivePath& rx, float* In, float* Out, int32_t count)
{
    float* history = rx.Demod.BCHistory.data();
    const int32_t n = std::clamp(count, 0, BlockSize);
    // No IF filter here: the chain has passed the IF through it, and one filter object carries
    // the overlap tail of one stream only.
    Sqr_S_1(In, n);
    // Out(k) is written after In(k) is read and no later In is touched, so Out may be In.
    for (int32_t k = 0; k < n; ++k) {
        ShiftVectorRight_S_1(history, BCWindow - 1);
        history[0] = In[k];
        const float sum = Sum_S_1(history, BCWindow);
        Out[k] = static_cast<float>(std::sqrt(static_cast<double>(sum)) / BCWindow);
    }
    Filter(rx.Filters.AFFilter, "AFFilter").Filter_FFT_S_1(Out);
}

void DemodFM(ReceivePath& rx, const float* I, const float* Q, float* Out)
{
    DemodulatorState& fm = rx.Demod;
    const float* phase = fm.FMPhase.data();
    CartToPolar_S_2(I, Q, fm.FMMagnitude.data(), fm.FMPhase.data(), BlockSize);
    Out[0] = FMScale * std::fabs(WrappedStep(phase[0], fm.FMLastPhase));
    fm.FMLastPhase = phase[BlockSize - 1];
    for (int32_t k = 1; k < BlockSize; ++k) {
        Out[k] = FMScale * std::fabs(WrappedStep(phase[k], phase[k - 1]));
    }
    Filter(rx.Filters.AFFilter, "AFFilter").Filter_FFT_S_1(Out);
}

void NormaliseCarrier(float* I, float* Q)
{
    for (int32_t k = 0; k < BlockSize; ++k) {
        const float magnitude = std::hypot(I[k], Q[k]);
        const float scale = magnitude > 0 ? 1.0f / magnitude : 0.0f;
        I[k] *= scale;
        Q[k] *= scale;
    }
}

}  // namespace frmMainDSP
