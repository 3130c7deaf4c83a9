// The real FFT's completion step in the vector library, against a direct DFT.
#include "dsp/clsFFTReal.h"
#include "vectorlib/DorurLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

// The quadratic argument spreads the signal over many bins, and the 0.25 offset contributes to bin
// 0.
std::vector<float> Samples(int32_t n)
{
    std::vector<float> x(n);
    for (int32_t k = 0; k < n; ++k) x[k] = static_cast<float>(std::sin(0.37 * k * k + 1.0) + 0.25);
    return x;
}

// Sums the definition directly in double precision, with a negative exponent and no scaling; bin 0
// is the plain sum of the samples.
std::complex<double> Dft(const std::vector<float>& x, int32_t bin)
{
    std::complex<double> sum;
    const double n = static_cast<double>(x.size());
    for (size_t k = 0; k < x.size(); ++k)
        sum += double(x[k]) * std::polar(1.0, -2 * std::numbers::pi * bin * double(k) / n);
    return sum;
}

TEST(RealSpectrum, EveryBinMatchesTheDftAndTheInverseRestoresTheSamples)
{
    for (int32_t n : {4, 8, 64, 4096}) {
        SCOPED_TRACE(n);
        const auto x = Samples(n);
        clsFFTReal fft;
        fft.FFTInit(n);
        std::vector<float> re(n), im(n), back(n);
        fft.FFT_Real_S_2(x.data(), re.data(), im.data());
        // The bins are unscaled sums that grow with n, so the tolerance does too: 0.00064 for 64
        // samples, about 0.041 for 4096.
        const double tolerance = 1e-5 * n;
        // Covers the upper half as well, which for real input has to hold the mirrored conjugates
        // of the lower half.
        for (int32_t k = 0; k < n; ++k) {
            const auto want = Dft(x, k);
            ASSERT_NEAR(re[k], want.real(), tolerance) << k;
            ASSERT_NEAR(im[k], want.imag(), tolerance) << k;
        }
        // The result is compared with x unscaled, so the inverse has to include the factor 1/n
        // itself.
        fft.IFFT_Real_S_2(re.data(), im.data(), back.data());
        for (int32_t k = 0; k < n; ++k) ASSERT_NEAR(back[k], x[k], 1e-5) << k;
    }
}

// Without tables (the double transform) the twiddles are computed on the spot.
TEST(RealSpectrum, DoubleCompletionWithoutTables)
{
    constexpr int32_t n = 64, order = 6;
    const auto x = Samples(n);
    std::vector<double> even(n / 2), odd(n / 2), re(n), im(n);
    // Even samples become the real part and odd ones the imaginary part, so 64 real samples fit a
    // complex transform of 32 points.
    for (int32_t k = 0; k < n / 2; ++k) even[k] = x[2 * k], odd[k] = x[2 * k + 1];
    // Order 5 matches the 32 points. The outputs have room for 64 values because the completion
    // step expands them in place to all bins.
    FFT_D_2(even.data(), odd.data(), re.data(), im.data(), n / 2, order - 1, nullptr, nullptr,
            nullptr);
    FFT_Real_D_1(re.data(), im.data(), n, order);
    for (int32_t k = 0; k < n; ++k) {
        const auto want = Dft(x, k);
        ASSERT_NEAR(re[k], want.real(), 1e-9) << k;
        ASSERT_NEAR(im[k], want.imag(), 1e-9) << k;
    }
}

}  // namespace
