#include "dsp/clsFFTReal.h"

#include "dsp/Dorur.h"
#include "vectorlib/DorurLib.h"

#include <cmath>

void clsFFTReal::FFTInit(int32_t NumPoints)
{
    HalfFFT.FFTInit(NumPoints / 2);
    Points = NumPoints;
    Order = Points > 0 ? static_cast<int32_t>(std::floor(std::log(Points) / std::log(2.0))) : 0;
    // As clsFFT refuses a size that is not a power of two, so does this class: N must be one of
    // at least 2 (a half of at least 1). A refused size builds nothing, and the transforms then
    // leave every array alone.
    const bool valid = Points >= 2 && (Points & (Points - 1)) == 0;
    const size_t size = valid ? static_cast<size_t>(Points) + 1 : 0;
    EvenPart.assign(size, 0.0f);
    OddPart.assign(size, 0.0f);
    InverseScratch.assign(size, 0.0f);
    IsInitialised = true;
}

// Splits the samples into even + j odd and transforms those N/2 complex values.
void clsFFTReal::HalfTransform(const float* SamplesIn, float* SamplesIOut, float* SamplesQOut)
{
    DeInterlace_S_2(SamplesIn, EvenPart.data(), OddPart.data(), Points / 2);
    HalfFFT.FFT_S_2(EvenPart.data(), OddPart.data(), SamplesIOut, SamplesQOut);
}

void clsFFTReal::FFT_Real_S_2(const float* SamplesIn, float* SamplesIOut, float* SamplesQOut)
{
    if (!Sized()) return;
    HalfTransform(SamplesIn, SamplesIOut, SamplesQOut);
    Dorur::RealFFT(SamplesIOut, SamplesQOut, Points, Order);
}

void clsFFTReal::FFT_Real_S_2_Builtin(const float* SamplesIn, float* SamplesIOut,
                                      float* SamplesQOut)
{
    if (!Ready() || !Sized()) return;
    HalfTransform(SamplesIn, SamplesIOut, SamplesQOut);
    float* R = SamplesIOut;
    float* I = SamplesQOut;
    const int32_t N = Points, M = N / 2;
    // Separate the even and odd spectra: even in bins 0..M-1, odd (times -j) in M..N-1.
    for (int32_t i = 1; i < N / 4; ++i) {
        const int32_t m = M - i, p = M + i, q = N - i;
        R[p] = (I[i] + I[m]) / 2;
        R[q] = R[p];
        I[p] = -(R[i] - R[m]) / 2;
        I[q] = -I[p];
        R[i] = (R[i] + R[m]) / 2;
        R[m] = R[i];
        I[i] = (I[i] - I[m]) / 2;
        I[m] = -I[i];
    }
    R[3 * N / 4] = I[N / 4];
    R[M] = I[0];
    I[3 * N / 4] = I[M] = I[N / 4] = I[0] = 0;
    // One last radix-2 stage over all N points.
    constexpr double Pi = 3.14159265358979;
    float UR = 1, UI = 0;
    const float SR = static_cast<float>(std::cos(Pi / M)), SI = static_cast<float>(-std::sin(Pi / M));
    for (int32_t j = 1; j <= M; ++j) {
        for (int32_t i = j - 1; i < N; i += N) {
            const int32_t ip = i + M;
            const float TR = R[ip] * UR - I[ip] * UI;
            const float TI = R[ip] * UI + I[ip] * UR;
            R[ip] = R[i] - TR;
            I[ip] = I[i] - TI;
            R[i] += TR;
            I[i] += TI;
        }
        const float t = UR * SR - UI * SI;
        UI = UR * SI + UI * SR;
        UR = t;
    }
}

void clsFFTReal::IFFT_Real_S_2(float* SamplesIin, float* SamplesQin, float* SamplesIOut)
{
    if (!Sized()) return;
    MakeNegFreq_S_1_P(SamplesIin, SamplesQin, Order);
    Dorur::AddInPlace(SamplesQin, SamplesIin, Points);
    FFT_Real_S_2(SamplesIin, SamplesIOut, InverseScratch.data());
    Dorur::AddInPlace(InverseScratch.data(), SamplesIOut, Points);
    Dorur::Scale(1.0f / static_cast<float>(Points), SamplesIOut, Points);
}
