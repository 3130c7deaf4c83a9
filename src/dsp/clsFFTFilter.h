#pragma once
// FIR band-pass or band-stop of Points - 1 taps, applied to blocks of Points samples by fast
// convolution: zero-padded real FFT of 2 x Points, product with the taps' spectrum, inverse FFT,
// and overlap-add of the part that runs past the block. One object per signal stream.
//
// Order of use: set SegmentSize (2 x Points), FSampling and WindowType; init(Points); set the
// band and the design flags; MakeFilter(); then Filter_FFT_S_1 once per block. MakeFilter may run
// again between blocks; a new init is needed for a new WindowType, SegmentSize or FSampling.

#include "dsp/AlignedVector.h"
#include "dsp/clsFFT.h"
#include "dsp/clsFFTReal.h"

#include <cstdint>
#include <string>

class clsFFTFilter {
public:
    int32_t Index = 0;
    std::string Name;
    int32_t Points = 0;       // N, the block length
    int32_t Order = 0;        // log2 N
    int32_t SegmentSize = 0;  // bins per spectrum: 2 N
    int32_t FSampling = 0;    // Hz
    int32_t FLow = 0;         // Hz
    double FLRadians = 0.0;   // radians per sample
    int32_t FHigh = 0;
    double FHRadians = 0.0;
    int32_t WindowType = 2;  // 1 Hamming, 2 Blackman
    double HzPerBin = 0.0;
    int32_t BinFLow = 0;
    int32_t BinFHigh = 0;
    int32_t BinFCount = 0;
    bool QPhase = false;       // quadrature (90 degree) form of the band-pass
    double PhaseAngle = 0.0;   // radians; non-zero selects the variable-phase band-pass
    bool NormaliseGain = false;
    bool IsInitialised = false;  // the callers' flag; the class never sets it
    bool Active = false;         // the callers' switch; the class never reads it
    bool BandReject = false;

    // Also sets Dorur::UseSPL, the program-wide switch, which chooses nothing here.
    bool UseSPL() const { return useSPL_; }
    void UseSPL(bool value);

    // Sizes the object for N = NumPoints (2 N a power of two, up to 2^22), clears the overlap
    // tail, computes the window. Anything else leaves the object unsized, and an unsized object
    // ignores MakeFilter and Filter_FFT_S_1.
    void init(int32_t NumPoints);
    // Clamps the band, derives bins and radians, designs the taps and their spectrum. A design
    // with a non-finite tap is refused: the previous one stays and a trace line says why.
    void MakeFilter();
    // Filters the block in SamplesInOut[0..N-1] in place. The array must hold 2 N elements:
    // N..2N-1 are working room, left holding this block's unfinished tail.
    void Filter_FFT_S_1(float* SamplesInOut);
    // Forgets the unfinished tail of the blocks filtered so far: the next block starts a stream.
    void ClearOverlap();
    // Copies the N taps out.
    void GetFilterCoeffs_T_S(float* Coeffs) const;
    // The samples by which what it passes comes late: its designs' centre tap, (N - 2) / 2.
    int32_t Delay() const { return (Points - 2) / 2; }

private:
    bool Sized() const { return !TapsD.empty(); }
    // The designs: each leaves N taps in DesignD for Commit.
    void CalcWindowCoeffs(int32_t WindowType);
    void CalcBandPass();
    void CalcBandPass_VarPhase();
    void CalcBandStop_PAS();
    // Windows the taps in DesignD and scales them by 1 + sum / divisor when NormaliseGain.
    void WindowAndScale(double divisor);
    // Takes DesignD as the new taps when all are finite; otherwise keeps the old ones and traces.
    void Commit(const char* design);

    bool useSPL_ = false;
    // N each: the committed taps, a design in progress, the window.
    AlignedVector<double> TapsD, DesignD, WindowD;
    // 2 N each: the taps zero-padded (written only in 0..N-1) and the zero imaginary part that
    // the response FFT reads, the response, the block's spectrum.
    AlignedVector<float> TapsS, TapsImagS, RespRe, RespIm, SpecRe, SpecIm;
    AlignedVector<float> DesignS;      // N: the band-stop design's single taps, unused
    AlignedVector<float> OverlapTail;  // N - 2: the previous block's convolution past its end
    clsFFT ResponseFFT;
    clsFFTReal BlockFFT;
};
