#pragma once
// Complex FFT of Points = 2^Order values on float arrays, through the bridge.

#include "dsp/AlignedVector.h"
#include "dsp/FFTCommon.h"

class clsFFT : public FFTCommon {
public:
    // NumPoints: a power of two, at least 4. Builds the tables (and the library's plans).
    void FFTInit(int32_t NumPoints);
    // Forward, unscaled, natural order; the inputs are not changed.
    void FFT_S_2(const float* SamplesI, const float* SamplesQ, float* SamplesIOut,
                 float* SamplesQOut);
    // Inverse by conjugation: SamplesQ is negated in place and stays so.
    void IFFT_S_2(const float* SamplesI, float* SamplesQ, float* SamplesIOut, float* SamplesQOut);

private:
    AlignedVector<int32_t> BitRevTable;
    AlignedVector<float> CosTable, SinTable;
};
