/*
 * Designs windowed FIR taps and runs blocks of samples through them in the frequency domain. init
 * sizes the buffers and computes the window; MakeFilter turns the band into taps in DesignD,
 * Commit moves finite ones to TapsD and TapsS, and their FFT becomes RespRe and RespIm.
 * Filter_FFT_S_1 multiplies a block's spectrum by that response and carries OverlapTail into the
 * next call. A new design leaves that tail alone, so a stream runs on across a change of band.
 */
#include "dsp/clsFFTFilter.h"

#include "dsp/DSPTrace.h"
#include "dsp/Dorur.h"
#include "dsp/FilterDesign.h"
#include "vectorlib/DorurLib.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Rounds down to a whole number, saturating at the int32_t range; NaN gives 0.
int32_t FloorToLong(double x)
{
    // An FSampling of 0 makes HzPerBin 0, and the bin quotients then become NaN or infinite;
    // casting those to int32_t would be undefined.
    if (std::isnan(x)) return 0;
    x = std::floor(x);
    if (x <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (x >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(x);
}

// Shortest round-trip text, whatever the process locale.
std::string Text(double x)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
    // to_chars writes no terminating zero, so the length must come from result.ptr.
    return std::string(buffer, result.ptr);
}

constexpr int32_t MaxPoints = 1 << 21;

}  // namespace

void clsFFTFilter::UseSPL(bool value)
{
    useSPL_ = value;
    Dorur::UseSPL = value;
}

void clsFFTFilter::init(int32_t NumPoints)
{
    Points = NumPoints;
    Order = NumPoints > 0 ? static_cast<int32_t>(std::floor(std::log(NumPoints) / 0.693147180559945 + 0.5)) : 0;
    HzPerBin = static_cast<double>(FSampling) / SegmentSize;
    // Emptied before the size check, so a refused size leaves TapsD empty, which is what Sized()
    // tests; Points alone does not tell.
    for (auto* v : {&TapsD, &DesignD, &WindowD}) v->clear();
    for (auto* v : {&TapsS, &TapsImagS, &RespRe, &RespIm, &SpecRe, &SpecIm, &DesignS, &OverlapTail})
        v->clear();
    // The FFTs need 2 N to be a power of two of at least 4.
    if (NumPoints < 2 || NumPoints > MaxPoints || (NumPoints & (NumPoints - 1)) != 0) return;

    const auto n = static_cast<size_t>(NumPoints);
    for (auto* v : {&TapsD, &DesignD, &WindowD}) v->assign(n, 0.0);
    for (auto* v : {&TapsS, &TapsImagS, &RespRe, &RespIm, &SpecRe, &SpecIm}) v->assign(2 * n, 0.0f);
    DesignS.assign(n, 0.0f);
    // N samples through N - 1 taps give 2 N - 2 outputs, so N - 2 run past the block: 1022 for N =
    // 1024. They fit in the 2 N transform without wrapping round.
    OverlapTail.assign(n - 2, 0.0f);
    ResponseFFT.FFTInit(2 * NumPoints);
    BlockFFT.FFTInit(2 * NumPoints);
    CalcWindowCoeffs(WindowType);
}

void clsFFTFilter::MakeFilter()
{
    if (!Sized()) return;
    if (FHigh > FSampling / 2.0) FHigh = static_cast<int32_t>(std::nearbyint(FSampling / 2.0));
    if (FLow < 0.001) FLow = 0;
    BinFLow = FloorToLong(FLow / HzPerBin);
    // The upper edge rounds to the nearest bin, the lower one down: at 23.4375 Hz per bin,
    // 300..2700 Hz gives bins 12 and 115, a count of 103.
    BinFHigh = FloorToLong(FHigh / HzPerBin + 0.5);
    // Subtracted as double because saturated bins could overflow int32_t.
    BinFCount = FloorToLong(static_cast<double>(BinFHigh) - BinFLow);
    FHRadians = FHigh * FilterDesign::TwoPi / FSampling;
    FLRadians = FLow * FilterDesign::TwoPi / FSampling;

    if (BandReject) CalcBandStop_PAS();
    else CalcBandPass();
    ResponseFFT.FFT_S_2(TapsS.data(), TapsImagS.data(), RespRe.data(), RespIm.data());
}

void clsFFTFilter::Filter_FFT_S_1(float* SamplesInOut)
{
    if (!Sized()) return;
    const int32_t n = Points;
    Dorur::ZeroSingle(SamplesInOut + n, n);
    BlockFFT.FFT_Real_S_2(SamplesInOut, SpecRe.data(), SpecIm.data());
    // The inverse rebuilds bins N+1..2N-1 from bins 1..N-1, so only bins 0..N need the product.
    Dorur::ConvolveCart(RespRe.data(), RespIm.data(), SpecRe.data(), SpecIm.data(), n + 1);
    BlockFFT.IFFT_Real_S_2(SpecRe.data(), SpecIm.data(), SamplesInOut);
    // The old tail must be added before the next line overwrites it with this block's.
    Dorur::AddInPlace(OverlapTail.data(), SamplesInOut, n - 2);
    Dorur::CopySingle(SamplesInOut + n, OverlapTail.data(), n - 2);
}

void clsFFTFilter::ClearOverlap()
{
    if (Sized()) Dorur::ZeroSingle(OverlapTail.data(), Points - 2);
}

void clsFFTFilter::GetFilterCoeffs_T_S(float* Coeffs) const
{
    if (Sized()) Dorur::CopySingle(TapsS.data(), Coeffs, Points);
}

void clsFFTFilter::CalcWindowCoeffs(int32_t Type)
{
    CalcWindowCoeffs_D(Points, WindowD.data(), Type);
}

void clsFFTFilter::CalcBandPass()
{
    if (PhaseAngle != 0.0) {
        CalcBandPass_VarPhase();
        return;
    }
    CalcBPFilterCoeffs(Points, DesignD.data(), FHRadians, FLRadians, QPhase ? -1 : 0);
    WindowAndScale(Points);
    Commit("CalcBandPass");
}

void clsFFTFilter::CalcBandPass_VarPhase()
{
    FilterDesign::VarPhaseBandPass(Points, DesignD.data(), FHRadians, FLRadians, QPhase, PhaseAngle);
    WindowAndScale(Points - 1);
    Commit("CalcBandPass_VarPhase");
}

void clsFFTFilter::CalcBandStop_PAS()
{
    // The window goes into the design call itself, so WindowAndScale is skipped and NormaliseGain
    // has no effect on a band-stop.
    CalcBSFilterCoeffs(Points, DesignD.data(), DesignS.data(), WindowD.data(), FHRadians, FLRadians,
                       QPhase ? -1 : 0);
    Commit("CalcBandStop_PAS");
}

// The factor is 1 + S / divisor, not 1 / S: a band away from 0 Hz sums to nearly 0.
void clsFFTFilter::WindowAndScale(double divisor)
{
    Mpy_D_2(WindowD.data(), DesignD.data(), Points);
    // The sum is taken after windowing; a sum of 0.5 with divisor 1024 gives a factor of about
    // 1.0005.
    if (NormaliseGain) Mpy_D_1(Sum_D_1(DesignD.data(), Points) / divisor + 1.0, DesignD.data(), Points);
}

void clsFFTFilter::Commit(const char* design)
{
    // Checked while the design is still only in DesignD, so a refusal leaves TapsD and TapsS
    // untouched and MakeFilter recomputes the old response.
    if (!FilterDesign::AllFinite(DesignD.data(), Points)) {
        DSPTrace::Line("clsFFTFilter." + std::string(design) + " " + Name + " : non-finite tap for FLow=" +
                       std::to_string(FLow) + " FHigh=" + std::to_string(FHigh) +
                       " FSampling=" + std::to_string(FSampling) + " PhaseAngle=" + Text(PhaseAngle) +
                       ", previous design kept");
        return;
    }
    Dorur::CopyDouble(DesignD.data(), TapsD.data(), Points);
    DoubleToSingle_D_2(TapsD.data(), TapsS.data(), Points);
}
