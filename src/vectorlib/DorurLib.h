#pragma once
// libdorur: vector DSP primitives with C linkage. The receive path (src/receiver) calls them
// here directly, never through the bridge of dsp/Dorur.h, which serves the classes of src/dsp.
//
// Conventions
// - Names: operation, element type, form. Types: _S float, _D double, _16 / _Int16 int16_t,
//   _Int32 int32_t. Forms: _1 works in place on one vector (with a scalar when the operation
//   takes one); _2 reads the first vector(s) and writes the ones after them, and for arithmetic
//   the destination is also the second operand (Add_S_2(src, dst, n): dst += src); _3 combines
//   two sources into a third vector.
// - A vector is a pointer to its first element (a sub-vector: to the element it starts at).
//   Counts are 32-bit element counts, never bytes; scalars go by value. Nothing checks lengths:
//   the caller guarantees them.
// - Total: a count of 0 or less does nothing (and returns 0); no NaN comes out of finite input.
// - Sine and cosine: GenFreq_S writes the cosine to its first output and the sine to its second.
//   MakeFreq writes the sine to its first output and the cosine to its second. MixerIQ_S_S_1
//   multiplies by a quarter-rate oscillator starting at phase 0 with every call: the I output
//   carries input x sin(pi k / 2), the Q output input x cos(pi k / 2), the same products as
//   mixing with GenFreq_S's sine into I and its cosine into Q.
// - Shifts towards higher indexes, two semantics: ShiftRight_S_1(v, count, n) moves
//   v[0..n-1-count] to v[count..n-1] (n elements in all, the old top count drop out);
//   ShiftVectorRight_S_1(v, m) moves v[0..m-1] to v[1..m] (m + 1 elements touched). Both leave
//   the freed low elements as they were.
// - MaxValue_S is the largest signed value, MaxValueAbs_S the largest magnitude; MaxIndex_S is
//   1-based and returns the first of equal maxima (0 for an empty vector).
// - FloatToInt16_S_2 rounds half to even and saturates at 32767 and -32768; NaN becomes 0.
// - CartToPolar gives the phase in (-pi, pi] (atan2, with -pi reported as pi).
// - Log10_S_1 gives log10 |x|, and 0 for x = 0.
// - Windows (CalcWindowCoeffs_D): type 1 Hamming, 2 Blackman, 3 Hann, symmetric (the end
//   points use count - 1); any other type is rectangular.
// - FFTs: forward X[k] = sum x[n] e^(-j 2 pi k n / N), natural order, unscaled. The FFTW plans
//   for a size are made when its tables are built (MakeSinCosLUT_S); a float FFT of a size
//   without tables, and every double FFT, runs a plain radix-2 transform. The tables passed to
//   FFT_S_2 / FFT_D_2 are not read. Outputs may overlap the inputs.
// - Filter designs give count - 1 taps centred on tap (count - 2) / 2; tap count - 1 is 0.

#include <stdint.h>

#if defined(__GNUC__)
#define DORUR_API __attribute__((visibility("default")))
#else
#define DORUR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*DorurRoutine)(void);

// Conversion
DORUR_API void Int16ToFloat_S_2(const int16_t* src, float* dst, int32_t n);
DORUR_API void FloatToInt16_S_2(const float* src, int16_t* dst, int32_t n);
DORUR_API void DoubleToSingle_D_2(const double* src, float* dst, int32_t n);

// Interleaving, counted in pairs: src[2i] to first[i], src[2i + 1] to second[i].
DORUR_API void Interlace_16_2(const int16_t* first, const int16_t* second, int16_t* dst, int32_t n);
DORUR_API void DeInterlace_16_2(const int16_t* src, int16_t* first, int16_t* second, int32_t n);
DORUR_API void DeInterlace_S_2(const float* src, float* first, float* second, int32_t n);
DORUR_API void DeInterlace_D_2(const double* src, double* first, double* second, int32_t n);

// Element arithmetic
DORUR_API void Add_S_2(const float* src, float* dst, int32_t n);
DORUR_API void Add_S_3(const float* a, const float* b, float* dst, int32_t n);
DORUR_API void Add_D_2(const double* src, double* dst, int32_t n);
DORUR_API void Sub_S_3(const float* a, const float* b, float* dst, int32_t n);  // dst = a - b
DORUR_API void Mpy_S_1(float factor, float* v, int32_t n);
DORUR_API void Mpy_S_2(const float* src, float* dst, int32_t n);
DORUR_API void Mpy_S_3(const float* a, const float* b, float* dst, int32_t n);
DORUR_API void Mpy_D_1(double factor, double* v, int32_t n);
DORUR_API void Mpy_D_2(const double* src, double* dst, int32_t n);
DORUR_API void Negate_S_1(float* v, int32_t n);
DORUR_API void NegateAndDiv_S_1(float divisor, float* v, int32_t n);  // v = -v / divisor; 0 for divisor 0
DORUR_API void Abs_S_1(float* v, int32_t n);
DORUR_API void Abs_S_2(const float* src, float* dst, int32_t n);
DORUR_API void Sqr_S_1(float* v, int32_t n);
DORUR_API void Sqr_S_2(const float* src, float* dst, int32_t n);
DORUR_API void Log10_S_1(float* v, int32_t n);

// Filling and copying
DORUR_API void SetMemory_S(float* v, int32_t n, float value);
DORUR_API void Copy_S(const float* src, float* dst, int32_t n);
DORUR_API void CopyRev_S(const float* src, float* dst, int32_t n);  // dst[k] = src[n-1-k]
// out[k] = start + k (end - start) / n: the last value stops one step short of end, so a
// block at the new value continues the line.
DORUR_API void VectorRamp_S_1(float start, float end, float* out, int32_t n);

// Sums and extremes (sums of integers come back in a wider type, so they cannot overflow)
DORUR_API float Sum_S_1(const float* v, int32_t n);
DORUR_API double Sum_D_1(const double* v, int32_t n);
DORUR_API int32_t Sum_Int16_1(const int16_t* v, int32_t n);
DORUR_API int64_t Sum_Int32_1(const int32_t* v, int32_t n);
DORUR_API double SumSqrs_S_1(const float* v, int32_t n);
DORUR_API double MAC_S_2(const float* a, const float* b, int32_t n);
DORUR_API float MaxValue_S(const float* v, int32_t n);
DORUR_API float MaxValueAbs_S(const float* v, int32_t n);
DORUR_API int16_t MaxValue_16(const int16_t* v, int32_t n);
DORUR_API int32_t MaxIndex_S(const float* v, int32_t n);
// Thresholds: every element above (below) level becomes value.
DORUR_API void HiThresh_S_1(float* v, float level, float value, int32_t n);
DORUR_API void LowThresh_S_1(float* v, float level, float value, int32_t n);

// Shifts towards higher indexes
DORUR_API void ShiftRight_S_1(float* v, int32_t count, int32_t n);
DORUR_API void ShiftVectorRight_S_1(float* v, int32_t m);

// FFT tables and FFTs. Points = 2^order.
DORUR_API void MakeReverseBitsLUT(int32_t* table, int32_t order);
DORUR_API void MakeSinCosLUT_S(float* sinTable, float* cosTable, int32_t order);  // order + 1 each
DORUR_API void MakeSinCosLUT_D(double* sinTable, double* cosTable, int32_t order);
DORUR_API void FFT_S_2(const float* reIn, const float* imIn, float* reOut, float* imOut,
                       int32_t points, int32_t order, const int32_t* bitRevTable,
                       const float* cosTable, const float* sinTable);
DORUR_API void FFT_D_2(const double* reIn, const double* imIn, double* reOut, double* imOut,
                       int32_t points, int32_t order, const int32_t* bitRevTable,
                       const double* cosTable, const double* sinTable);
// Completes a real FFT of `points` samples: on entry re/im[0..points/2-1] hold the complex FFT of
// even + j odd samples; on return re/im[0..points-1] hold the full spectrum.
DORUR_API void FFT_Real_S_1(float* re, float* im, int32_t points, int32_t order);
DORUR_API void FFT_Real_D_1(double* re, double* im, int32_t points, int32_t order);
// Bins N/2+1..N-1 := conjugates of bins N/2-1..1 (N = 2^order).
DORUR_API void MakeNegFreq_S_1_P(float* re, float* im, int32_t order);
DORUR_API void MakeNegFreq_D_1_P(double* re, double* im, int32_t order);

// Cartesian and polar forms
DORUR_API void CartToPolar_S_2(const float* re, const float* im, float* mag, float* phase, int32_t n);
DORUR_API void CartToPolar_D_2(const double* re, const double* im, double* mag, double* phase,
                               int32_t n);
DORUR_API void PolarToCart_S_2(const float* mag, const float* phase, float* re, float* im, int32_t n);
DORUR_API void PowerSpectrum_S_2(const float* re, const float* im, float* mag, int32_t n);  // sqrt(re²+im²)

// Spectral products (complex, element by element)
DORUR_API void Convolve_Cart_S_2(const float* aRe, const float* aIm, float* bRe, float* bIm,
                                 int32_t n);  // B = A x B
DORUR_API void Convolve_Cart_D_2(const double* aRe, const double* aIm, double* bRe, double* bIm,
                                 int32_t n);
DORUR_API void Filter_S_Cart_2(const float* xRe, const float* xIm, const float* hRe,
                               const float* hIm, float* yRe, float* yIm, int32_t n);  // Y = X x H

// Window and filter design. Edges in radians per sample; qPhase non-zero gives the quadrature
// (90 degree) form.
DORUR_API void CalcWindowCoeffs_D(int32_t count, double* window, int32_t type);
DORUR_API void CalcBPFilterCoeffs(int32_t count, double* taps, double fhRadians, double flRadians,
                                  int16_t qPhase);  // not windowed
DORUR_API void CalcBSFilterCoeffs(int32_t count, double* tapsD, float* tapsS, const double* window,
                                  double fhRadians, double flRadians, int16_t qPhase);

// Hilbert FIR: out[k] = sum over i < nzeros of coeffs[i] x history[k + nzeros - i]; history holds
// nzeros older samples followed by the block, so coefficient 0 meets input sample k.
DORUR_API void sHilbert(const float* history, const float* coeffs, float* out, int32_t nzeros,
                        int32_t n);

// Decimation: dst[k] = src[k x factor], n / factor values from n source samples.
DORUR_API void Decimate_S_2(int32_t factor, const float* src, float* dst, int32_t n);

// Tone generation and mixing
// cos to out1, sin to out2 of *phase + k x increment; *phase is left at the next block's start,
// wrapped into [0, 2 pi).
DORUR_API void GenFreq_S(double* phase, double increment, float* out1, float* out2, int32_t n);
DORUR_API void MixerIQ_S_S_1(const float* in, float* outI, float* outQ, int32_t n);
// Table oscillator: a phaseBits accumulator, a table of 2^tableBits entries addressed by the top
// tableBits of the phase, blockLength samples per MakeFreq. Returns 0, or -1 for values out of
// range (2 <= tableBits <= min(phaseBits, 24), phaseBits <= 31, blockLength >= 1).
DORUR_API int32_t InitDDS(int32_t phaseBits, int32_t tableBits, int32_t blockLength);
// The phase advances before each look-up and carries over between calls. Returns 0, or -1 (and
// writes nothing) before a successful InitDDS.
DORUR_API int32_t MakeFreq(int32_t phaseStep, float* first, float* second);

// Calls the routine (nothing for a null address).
DORUR_API void CallBack(DorurRoutine routine);

#ifdef __cplusplus
}
#endif
