#include "dsp/DorurBackend.h"

#include "vectorlib/DorurLib.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace Dorur {

namespace {

LibraryBackend& DefaultBackend()
{
    static LibraryBackend backend;
    return backend;
}

Backend* installed = nullptr;

// The inverse transform is the forward one with real and imaginary parts exchanged.
template <typename T, typename Forward>
void FftNip(const T* reIn, const T* imIn, T* reOut, T* imOut, int32_t order, int32_t flag,
            Forward forward)
{
    if (order < 0 || order > 30) return;
    if (flag == 1) forward(reIn, imIn, reOut, imOut, 1 << order, order);
    else if (flag == -1) forward(imIn, reIn, imOut, reOut, 1 << order, order);
}

}  // namespace

Backend& ActiveBackend()
{
    return installed ? *installed : DefaultBackend();
}

Backend* SetBackend(Backend* backend)
{
    return std::exchange(installed, backend);
}

void LibraryBackend::nspwbCopy(const int16_t* src, int16_t* dst, int32_t n)
{
    if (n > 0) std::memmove(dst, src, sizeof(int16_t) * static_cast<size_t>(n));
}
void LibraryBackend::nspsbCopy(const float* src, float* dst, int32_t n) { Copy_S(src, dst, n); }
void LibraryBackend::nspwbZero(int16_t* v, int32_t n)
{
    if (n > 0) std::memset(v, 0, sizeof(int16_t) * static_cast<size_t>(n));
}
void LibraryBackend::nspsbZero(float* v, int32_t n) { SetMemory_S(v, n, 0.0f); }
void LibraryBackend::nspsbrCartToPolar(const float* re, const float* im, float* mag, float* phase,
                                       int32_t n)
{
    ::CartToPolar_S_2(re, im, mag, phase, n);
}
void LibraryBackend::nspdbrCartToPolar(const double* re, const double* im, double* mag,
                                       double* phase, int32_t n)
{
    ::CartToPolar_D_2(re, im, mag, phase, n);
}
void LibraryBackend::nspsbrPowerSpectr(const float* re, const float* im, float* dst, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) dst[k] = re[k] * re[k] + im[k] * im[k];
}
void LibraryBackend::nspsbSqrt1(float* v, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) v[k] = v[k] > 0.0f ? std::sqrt(v[k]) : 0.0f;
}
void LibraryBackend::nspsbMpy1(float factor, float* v, int32_t n) { ::Mpy_S_1(factor, v, n); }
void LibraryBackend::nspsbMpy2(const float* src, float* dst, int32_t n) { ::Mpy_S_2(src, dst, n); }
void LibraryBackend::nspsbMpy3(const float* a, const float* b, float* dst, int32_t n)
{
    ::Mpy_S_3(a, b, dst, n);
}
void LibraryBackend::nspsbAdd2(const float* src, float* dst, int32_t n) { ::Add_S_2(src, dst, n); }
float LibraryBackend::nspsbMaxAbs(const float* v, int32_t n) { return ::MaxValueAbs_S(v, n); }
void LibraryBackend::nspcrFftNip(const float* reIn, const float* imIn, float* reOut, float* imOut,
                                 int32_t order, int32_t flag)
{
    FftNip(reIn, imIn, reOut, imOut, order, flag,
           [](const float* ri, const float* ii, float* ro, float* io, int32_t p, int32_t o) {
               ::FFT_S_2(ri, ii, ro, io, p, o, nullptr, nullptr, nullptr);
           });
}
void LibraryBackend::nspzrFftNip(const double* reIn, const double* imIn, double* reOut,
                                 double* imOut, int32_t order, int32_t flag)
{
    FftNip(reIn, imIn, reOut, imOut, order, flag,
           [](const double* ri, const double* ii, double* ro, double* io, int32_t p, int32_t o) {
               ::FFT_D_2(ri, ii, ro, io, p, o, nullptr, nullptr, nullptr);
           });
}
void LibraryBackend::MoveMemory(void* dst, const void* src, size_t bytes)
{
    std::memmove(dst, src, bytes);
}
void LibraryBackend::ZeroMemory(void* dst, size_t bytes) { std::memset(dst, 0, bytes); }
void LibraryBackend::CartToPolar_S_2(const float* re, const float* im, float* mag, float* phase,
                                     int32_t n)
{
    ::CartToPolar_S_2(re, im, mag, phase, n);
}
void LibraryBackend::CartToPolar_D_2(const double* re, const double* im, double* mag,
                                     double* phase, int32_t n)
{
    ::CartToPolar_D_2(re, im, mag, phase, n);
}
void LibraryBackend::PowerSpectrum_S_2(const float* re, const float* im, float* dst, int32_t n)
{
    ::PowerSpectrum_S_2(re, im, dst, n);
}
void LibraryBackend::Mpy_S_1(float factor, float* v, int32_t n) { ::Mpy_S_1(factor, v, n); }
void LibraryBackend::Mpy_S_2(const float* src, float* dst, int32_t n) { ::Mpy_S_2(src, dst, n); }
void LibraryBackend::Mpy_S_3(const float* a, const float* b, float* dst, int32_t n)
{
    ::Mpy_S_3(a, b, dst, n);
}
void LibraryBackend::Add_S_2(const float* src, float* dst, int32_t n) { ::Add_S_2(src, dst, n); }
float LibraryBackend::MaxValueAbs_S(const float* v, int32_t n) { return ::MaxValueAbs_S(v, n); }
void LibraryBackend::FFT_S_2(const float* reIn, const float* imIn, float* reOut, float* imOut,
                             int32_t points, int32_t order, const int32_t* bitRevTable,
                             const float* cosTable, const float* sinTable)
{
    ::FFT_S_2(reIn, imIn, reOut, imOut, points, order, bitRevTable, cosTable, sinTable);
}
void LibraryBackend::FFT_D_2(const double* reIn, const double* imIn, double* reOut, double* imOut,
                             int32_t points, int32_t order, const int32_t* bitRevTable,
                             const double* cosTable, const double* sinTable)
{
    ::FFT_D_2(reIn, imIn, reOut, imOut, points, order, bitRevTable, cosTable, sinTable);
}
void LibraryBackend::FFT_Real_S_1(float* re, float* im, int32_t points, int32_t order)
{
    ::FFT_Real_S_1(re, im, points, order);
}
void LibraryBackend::Convolve_Cart_S_2(const float* filterRe, const float* filterIm, float* dataRe,
                                       float* dataIm, int32_t n)
{
    ::Convolve_Cart_S_2(filterRe, filterIm, dataRe, dataIm, n);
}
void LibraryBackend::ShiftRight_S_1(float* v, int32_t count, int32_t n)
{
    ::ShiftRight_S_1(v, count, n);
}
int32_t LibraryBackend::InitDDS(int32_t phaseBits, int32_t tableBits, int32_t blockLength)
{
    return ::InitDDS(phaseBits, tableBits, blockLength);
}
int32_t LibraryBackend::MakeFreq(int32_t phaseStep, float* first, float* second)
{
    return ::MakeFreq(phaseStep, first, second);
}

}  // namespace Dorur
