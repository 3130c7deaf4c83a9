/*
 * Prepares the tables for a complex FFT and hands the transform itself to Dorur::ComplexFFT; the
 * inverse is built around the forward transform, so both use the same tables.
 */
#include "dsp/clsFFT.h"

#include "dsp/Dorur.h"
#include "vectorlib/DorurLib.h"

#include <algorithm>
#include <cmath>

void clsFFT::FFTInit(int32_t NumPoints)
{
    Points = NumPoints;
    // The divisor is just under ln 2, so floor cannot drop an exact power of two by one: 8 gives
    // 3.
    Order = Points > 0 ? static_cast<int32_t>(std::floor(std::log(Points) / 0.693147180559945)) : 0;
    BitRevTable.assign(static_cast<size_t>(std::max(Points, 1)), 0);
    CosTable.assign(static_cast<size_t>(Order) + 1, 0.0f);
    SinTable.assign(static_cast<size_t>(Order) + 1, 0.0f);
    // With 12 points Order is 3 and 1 << 3 is 8, so the tables stay zero.
    if (Points == (1 << Order)) {
        MakeReverseBitsLUT(BitRevTable.data(), Order);
        MakeSinCosLUT_S(SinTable.data(), CosTable.data(), Order);
    }
    IsInitialised = true;
}

void clsFFT::FFT_S_2(const float* SamplesI, const float* SamplesQ, float* SamplesIOut,
                     float* SamplesQOut)
{
    if (!Ready()) return;
    Dorur::ComplexFFT(SamplesI, SamplesQ, SamplesIOut, SamplesQOut, Points, Order,
                      BitRevTable.data(), CosTable.data(), SinTable.data());
}

void clsFFT::IFFT_S_2(const float* SamplesI, float* SamplesQ, float* SamplesIOut,
                      float* SamplesQOut)
{
    if (!Ready()) return;
    Negate_S_1(SamplesQ, Points);
    FFT_S_2(SamplesI, SamplesQ, SamplesIOut, SamplesQOut);
    Mpy_S_1(1.0f / static_cast<float>(Points), SamplesIOut, Points);
    // Conjugates the result back and applies the 1/N in one pass.
    NegateAndDiv_S_1(static_cast<float>(Points), SamplesQOut, Points);
}
