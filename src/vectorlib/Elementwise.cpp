// Conversion, interleaving, element arithmetic, filling and copying.
#include "vectorlib/DorurLib.h"

#include <cmath>
#include <cstring>

namespace {

// The three exported forms share this loop. src supplies 2n elements and each output takes n. One
// output may start at src itself, since step k writes index k and later steps read from 2k + 2
// upwards, but the other output then needs its own storage.
template <typename T>
void DeInterlace(const T* src, T* first, T* second, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) {
        first[k] = src[2 * k];
        second[k] = src[2 * k + 1];
    }
}

}  // namespace

extern "C" {

void Int16ToFloat_S_2(const int16_t* src, float* dst, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) dst[k] = src[k];
}

void FloatToInt16_S_2(const float* src, int16_t* dst, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) {
        const float x = src[k];
        // NaN has to be tested first: it fails both range comparisons and would reach the cast,
        // which is undefined for it. The range tests protect the cast in the same way. A value
        // just inside them still fits after rounding: 32766.7 becomes 32767, while 2.5 becomes 2
        // and 3.5 becomes 4.
        if (std::isnan(x)) dst[k] = 0;
        else if (x >= 32767.0f) dst[k] = 32767;
        else if (x <= -32768.0f) dst[k] = -32768;
        else dst[k] = static_cast<int16_t>(std::nearbyint(x));  // default mode: half to even
    }
}

void DoubleToSingle_D_2(const double* src, float* dst, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) dst[k] = static_cast<float>(src[k]);
}

// dst takes 2n elements and must not share storage with first: at k = 0 the write to dst[1] would
// replace first[1] before it is read.
void Interlace_16_2(const int16_t* first, const int16_t* second, int16_t* dst, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) {
        dst[2 * k] = first[k];
        dst[2 * k + 1] = second[k];
    }
}

void DeInterlace_16_2(const int16_t* src, int16_t* first, int16_t* second, int32_t n)
{
    DeInterlace(src, first, second, n);
}

void DeInterlace_S_2(const float* src, float* first, float* second, int32_t n)
{
    DeInterlace(src, first, second, n);
}

void DeInterlace_D_2(const double* src, double* first, double* second, int32_t n)
{
    DeInterlace(src, first, second, n);
}

void Add_S_2(const float* src, float* dst, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) dst[k] += src[k];
}

void Add_S_3(const float* a, const float* b, float* dst, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) dst[k] = a[k] + b[k];
}

void Add_D_2(const double* src, double* dst, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) dst[k] += src[k];
}

// dst may be a or b itself, because each element is read before its own place is written; a partly
// shifted overlap is not covered.
void Sub_S_3(const float* a, const float* b, float* dst, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) dst[k] = a[k] - b[k];
}

void Mpy_S_1(float factor, float* v, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) v[k] *= factor;
}

void Mpy_S_2(const float* src, float* dst, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) dst[k] *= src[k];
}

void Mpy_S_3(const float* a, const float* b, float* dst, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) dst[k] = a[k] * b[k];
}

void Mpy_D_1(double factor, double* v, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) v[k] *= factor;
}

void Mpy_D_2(const double* src, double* dst, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) dst[k] *= src[k];
}

void Negate_S_1(float* v, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) v[k] = -v[k];
}

void NegateAndDiv_S_1(float divisor, float* v, int32_t n)
{
    // One division serves the whole vector: divisor 4 gives the factor -0.25, so 8 becomes -2.
    // Multiplying by the rounded reciprocal can differ from a true division in the last bit.
    const float factor = divisor != 0.0f ? -1.0f / divisor : 0.0f;
    for (int32_t k = 0; k < n; ++k) v[k] *= factor;
}

void Abs_S_1(float* v, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) v[k] = std::fabs(v[k]);
}

void Abs_S_2(const float* src, float* dst, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) dst[k] = std::fabs(src[k]);
}

void Sqr_S_1(float* v, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) v[k] *= v[k];
}

void Sqr_S_2(const float* src, float* dst, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) dst[k] = src[k] * src[k];
}

void Log10_S_1(float* v, int32_t n)
{
    // The zero test keeps log10 from returning minus infinity. A result of 0 therefore stands for
    // an input of 0 as well as for 1 or -1; -100 gives 2.
    for (int32_t k = 0; k < n; ++k) v[k] = v[k] == 0.0f ? 0.0f : std::log10(std::fabs(v[k]));
}

void SetMemory_S(float* v, int32_t n, float value)
{
    for (int32_t k = 0; k < n; ++k) v[k] = value;
}

void Copy_S(const float* src, float* dst, int32_t n)
{
    // memmove allows src and dst to overlap. The test on n matters because a negative count would
    // turn into a huge size_t.
    if (n > 0) std::memmove(dst, src, sizeof(float) * static_cast<size_t>(n));
}

// dst must not overlap src. In place with n = 4, dst[0] = src[3] would destroy the value that
// dst[3] needs at the end.
void CopyRev_S(const float* src, float* dst, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) dst[k] = src[n - 1 - k];
}

void VectorRamp_S_1(float start, float end, float* out, int32_t n)
{
    // Each value is worked out from k instead of by repeated addition, so rounding errors do not
    // build up. From 0 to 1 with n = 4 the step is 0.25 and the output 0, 0.25, 0.5, 0.75.
    const double step = n > 0 ? (static_cast<double>(end) - start) / n : 0.0;
    for (int32_t k = 0; k < n; ++k) out[k] = static_cast<float>(start + step * k);
}

}  // extern "C"
