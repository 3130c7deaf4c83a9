#include "dsp/clHilbert.h"

#include "dsp/Dorur.h"
#include "vectorlib/DorurLib.h"

#include <algorithm>
#include <cmath>

namespace {

// The centre tap of a design of `points` taps: (points - 1) / 2, halves to even.
int32_t DesignCentre(int32_t points)
{
    return static_cast<int32_t>(std::nearbyint((points - 1.0) / 2.0));
}

// Copies at most `size` values.
template <typename T>
void CopyCoefficients(const T* from, T* to, int32_t taps, size_t size)
{
    std::copy_n(from, std::clamp<int64_t>(taps, 0, static_cast<int64_t>(size)), to);
}

// A ring of line.size() values: each output is the value that went in that many samples ago.
template <typename T>
void DelayThrough(std::vector<T>& line, size_t& position, const T* in, T* out, int32_t n)
{
    if (line.empty()) {
        if (in != out) std::copy_n(in, std::max(n, 0), out);
        return;
    }
    for (int32_t k = 0; k < n; ++k) {
        const T x = in[k];
        out[k] = line[position];
        line[position] = x;
        if (++position == line.size()) position = 0;
    }
}

}  // namespace

void clHilbert::GetCoefs(double* Coefficients, int32_t Taps) const
{
    CopyCoefficients(CoeffsD.data(), Coefficients, Taps, CoeffsD.size());
}

void clHilbert::sGetCoefs(float* Coefficients, int32_t Taps) const
{
    CopyCoefficients(CoeffsS.data(), Coefficients, Taps, CoeffsS.size());
}

void clHilbert::sSetCoefs(const float* Coefficients, int32_t Taps)
{
    CopyCoefficients(Coefficients, CoeffsS.data(), Taps, CoeffsS.size());
}

void clHilbert::dSetCoefs(const double* Coefficients, int32_t Taps)
{
    CopyCoefficients(Coefficients, CoeffsD.data(), Taps, CoeffsD.size());
}

void clHilbert::CalcCoefficients(int32_t Points, double* HCoeffs, double& Gain)
{
    Gain = 0.0;
    if (Points < 1) return;
    const double a = Points - 1.0;
    const int32_t m = DesignCentre(Points);
    HCoeffs[m] = 0.0;
    for (int32_t i = 1; i < m; ++i) {
        const double w = 0.54 - 0.46 * std::cos((m + i) * 6.28318530717958 / a);  // Hamming
        const double c = (i % 2 != 0) ? 1.0 / i : 0.0;
        HCoeffs[m + i] = -c * w;
        HCoeffs[m - i] = c * w;
    }
    // The response at a quarter of the sampling rate: 2 x the sum over the odd offsets j of
    // HCoeffs(m - j) sin(j pi / 2), taken from the outermost tap inwards. Counting the offsets
    // from the centre keeps it right when m is odd as well.
    double g = 0.0;
    for (int32_t j = (m % 2 == 0) ? m - 1 : m - 2; j >= 1; j -= 2)
        g += (j % 4 == 1) ? HCoeffs[m - j] : -HCoeffs[m - j];
    Gain = 2.0 * g;
}

int32_t clHilbert::Load(int32_t Taps, int32_t numsamples)
{
    Taps = std::max(Taps, 0);
    blockLength_ = std::max(numsamples, 0);
    const size_t taps = static_cast<size_t>(Taps);
    CoeffsD.assign(taps + 1, 0.0);
    CoeffsS.assign(taps + 1, 0.0f);
    InputHistoryS.assign(taps + static_cast<size_t>(blockLength_) + 2, 0.0f);
    Nzeros = Taps;
    // The design's centre, so the direct path lines up with the filtered one for every tap count.
    Delay = std::max(DesignCentre(Taps), 0);
    DelayLineD.assign(static_cast<size_t>(Delay), 0.0);
    DelayLineS.assign(static_cast<size_t>(Delay), 0.0f);
    delayPosD_ = delayPosS_ = 0;

    double designGain = 0.0;
    CalcCoefficients(Taps, CoeffsD.data(), designGain);
    Gain = designGain != 0.0 ? 1.0 / designGain : 0.0;
    sGain = static_cast<float>(Gain);
    DoubleToSingle_D_2(CoeffsD.data(), CoeffsS.data(), Taps);
    return 0;
}

void clHilbert::DelaySamples(const double* SamplesIn, double* SamplesOut, int32_t numsamples)
{
    DelayThrough(DelayLineD, delayPosD_, SamplesIn, SamplesOut, numsamples);
}

void clHilbert::sDelaySamples(const float* SamplesIn, float* SamplesOut, int32_t numsamples)
{
    DelayThrough(DelayLineS, delayPosS_, SamplesIn, SamplesOut, numsamples);
}

void clHilbert::sTransform(const float* SamplesIn, float* SamplesOut, int32_t numsamples)
{
    if (blockLength_ == 0) return;
    for (int32_t done = 0; done < numsamples;) {
        const int32_t n = std::min(numsamples - done, blockLength_);
        TransformBlock(SamplesIn + done, SamplesOut + done, n);
        done += n;
    }
}

void clHilbert::TransformBlock(const float* SamplesIn, float* SamplesOut, int32_t numsamples)
{
    const int32_t taps = static_cast<int32_t>(CoeffsS.size()) - 1;
    float* history = InputHistoryS.data();
    Dorur::CopySingle(SamplesIn, history + taps, numsamples);
    sHilbert(history, CoeffsS.data(), SamplesOut, taps, numsamples);
    // Keep the newest `taps` samples of history and block, also when the block is shorter.
    std::copy_n(history + numsamples, taps, history);
    Dorur::Scale(sGain, SamplesOut, numsamples);
}
