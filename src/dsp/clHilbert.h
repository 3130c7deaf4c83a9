#pragma once
// Hilbert-transform FIR for blocks of samples: a Hamming-windowed design of Taps taps, centred on
// tap Delay, normalised to unit gain at a quarter of the sampling rate. sTransform filters a
// stream block by block; sDelaySamples delays a direct path by Delay so that it lines up with
// the transformed one, the transformed output leading it by a quarter cycle.
//
// Load comes first and may run again; it sizes everything (the only allocation). The block
// members keep to the sizes Load made, whatever is later written to Nzeros or Delay, and do
// nothing before Load. Input history and delay lines carry over from block to block.

#include <cstddef>
#include <cstdint>
#include <vector>

class clHilbert {
public:
    double Gain = 0.0;    // 1 / the design gain; 0 for a design without taps
    int32_t Delay = 0;    // the design's centre tap: the delay of the direct path
    int32_t Nzeros = 0;   // the number of taps, also the length of the input history
    float sGain = 0.0f;   // Gain as float: the factor sTransform applies to its output

    // Copy Taps coefficients out of or into one of the two sets (at most the set's size); each
    // touches only its own set, never the other one or the gains.
    void GetCoefs(double* Coefficients, int32_t Taps) const;
    void sGetCoefs(float* Coefficients, int32_t Taps) const;
    void sSetCoefs(const float* Coefficients, int32_t Taps);
    void dSetCoefs(const double* Coefficients, int32_t Taps);

    // Designs Taps taps for blocks of up to numsamples samples (negative sizes count as 0) and
    // clears history and delay lines. Returns 0.
    int32_t Load(int32_t Taps, int32_t numsamples);
    // SamplesOut[k] := SamplesIn[k - Delay] of the stream, for any numsamples; in place allowed.
    void DelaySamples(const double* SamplesIn, double* SamplesOut, int32_t numsamples);
    void sDelaySamples(const float* SamplesIn, float* SamplesOut, int32_t numsamples);
    // Filters numsamples samples (any count; longer runs go in blocks of Load's length) and
    // scales them by sGain; in place allowed.
    void sTransform(const float* SamplesIn, float* SamplesOut, int32_t numsamples);
    // Writes the design into HCoeffs: its centre tap M = (Points - 1) / 2, halves to even, and
    // the M - 1 taps either side (all within Points elements; the rest is left as it is), 0 at
    // the centre and at every even offset from it. Returns in Gain its gain at a quarter of the sampling
    // rate, 0 when it has no taps (Points below 4).
    static void CalcCoefficients(int32_t Points, double* HCoeffs, double& Gain);

private:
    void TransformBlock(const float* SamplesIn, float* SamplesOut, int32_t numsamples);

    int32_t blockLength_ = 0;
    std::vector<double> CoeffsD;       // Taps + 1
    std::vector<float> CoeffsS;        // Taps + 1
    std::vector<float> InputHistoryS;  // Taps older samples, then room for one block
    // Delay lines as rings: the oldest value sits at the position.
    std::vector<double> DelayLineD;
    std::vector<float> DelayLineS;
    size_t delayPosD_ = 0, delayPosS_ = 0;
};
