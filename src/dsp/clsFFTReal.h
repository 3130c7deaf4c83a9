#pragma once
// FFT of Points real samples through a complex FFT of Points / 2, and its inverse.

#include "dsp/clsFFT.h"

class clsFFTReal : public FFTCommon {
public:
    // NumPoints: a power of two, at least 2; any other size is refused and the transforms then
    // write nothing.
    void FFTInit(int32_t NumPoints);
    // Spectrum of the real SamplesIn[0..N-1] into N bins (re, im), unscaled. Needs FFTInit.
    void FFT_Real_S_2(const float* SamplesIn, float* SamplesIOut, float* SamplesQOut);
    // The same with the last step computed here instead of in the library.
    void FFT_Real_S_2_Builtin(const float* SamplesIn, float* SamplesIOut, float* SamplesQOut);
    // N real samples from bins 0..N/2; both input arrays are used as work space. Needs FFTInit.
    void IFFT_Real_S_2(float* SamplesIin, float* SamplesQin, float* SamplesIOut);

private:
    bool Sized() const { return !EvenPart.empty(); }
    void HalfTransform(const float* SamplesIn, float* SamplesIOut, float* SamplesQOut);

    clsFFT HalfFFT;
    AlignedVector<float> EvenPart, OddPart, InverseScratch;
};
