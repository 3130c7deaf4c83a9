/*
 * Routes vector and memory operations through one replaceable object. ActiveBackend hands out the
 * installed backend or, when there is none, a single LibraryBackend built on first use; SetBackend
 * changes the choice for the calls that follow. The LibraryBackend members pass their arguments on
 * unchanged to the C runtime or to the library function of the same name, with no checks of their
 * own, so sizes and pointers must already be right.
 */
#include "dsp/DorurBackend.h"

#include "vectorlib/DorurLib.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace Dorur {

namespace {

// A function-local static is built at the first call, so it is ready even when another file's
// static initialiser asks for it.
LibraryBackend& DefaultBackend()
{
    static LibraryBackend backend;
    return backend;
}

// Not owned: whoever installs a backend keeps it alive until another SetBackend call takes it out.
Backend* installed = nullptr;

}  // namespace

Backend& ActiveBackend()
{
    return installed ? *installed : DefaultBackend();
}

Backend* SetBackend(Backend* backend)
{
    // Returning the old pointer lets a caller put it back: a first SetBackend(&a) returns nullptr,
    // and passing that in again restores the library.
    return std::exchange(installed, backend);
}

void LibraryBackend::MoveMemory(void* dst, const void* src, size_t bytes)
{
    // memmove rather than memcpy, so that dst and src may overlap.
    std::memmove(dst, src, bytes);
}
void LibraryBackend::ZeroMemory(void* dst, size_t bytes) { std::memset(dst, 0, bytes); }
// The leading :: picks the global library function; without it the name would find this member
// first and the call would recurse.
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
