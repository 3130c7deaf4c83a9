#pragma once
// Complex FFT of Points = 2^Order values on float arrays, through the bridge.

#include "dsp/AlignedVector.h"

#include <cstdint>
#include <string>

class clsFFT {
public:
    std::string Name;
    int32_t Index = 0;
    bool IsInitialised = false;
    int32_t Points = 0;
    int32_t Order = 0;

    // Setting it also sets Dorur::UseSPL, the library choice of the whole program.
    bool UseSPL() const { return useSPL_; }
    void UseSPL(bool value);

    // NumPoints: a power of two, at least 4. Builds the tables (and the library's plans).
    void FFTInit(int32_t NumPoints);
    // Forward, unscaled, natural order; the inputs are not changed.
    void FFT_S_2(const float* SamplesI, const float* SamplesQ, float* SamplesIOut,
                 float* SamplesQOut);
    // Inverse by conjugation: SamplesQ is negated in place and stays so.
    void IFFT_S_2(const float* SamplesI, float* SamplesQ, float* SamplesIOut, float* SamplesQOut);

private:
    bool Ready() const;

    bool useSPL_ = false;
    AlignedVector<int32_t> BitRevTable;
    AlignedVector<float> CosTable, SinTable;
};
