// FFT tables, complex FFTs on every path (planned aligned, unaligned, in place, radix-2
// fallback), the real-FFT completion and the negative-frequency mirror, against a plain DFT.
#include "vectorlib/DorurLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace {

using Spectrum = std::vector<std::complex<double>>;

// Forward transform without scaling, summed term by term as the reference for the fast versions.
// Reducing k * t modulo n keeps the angle below one turn, so rounding does not grow with the bin
// number.
Spectrum Dft(const std::vector<double>& re, const std::vector<double>& im)
{
    const size_t n = re.size();
    Spectrum out(n);
    for (size_t k = 0; k < n; ++k)
        for (size_t t = 0; t < n; ++t)
            out[k] += std::complex<double>(re[t], im[t]) *
                      std::polar(1.0, -2.0 * M_PI * static_cast<double>(k * t % n) / n);
    return out;
}

// Uniform values from -1 to 1. A fixed seed repeats the same samples on every run, and different
// seeds keep the real and imaginary parts unrelated.
std::vector<double> Random(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v) x = u(gen);
    return v;
}

// The size of expected sets how many bins are read, so re and im must hold at least that many.
template <typename T>
void ExpectSpectrum(const T* re, const T* im, const Spectrum& expected, double tolerance)
{
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(re[k], expected[k].real(), tolerance) << "bin " << k;
        EXPECT_NEAR(im[k], expected[k].imag(), tolerance) << "bin " << k;
    }
}

// The tables have one entry per stage plus an unused-looking index 0, hence order + 1. They are
// gone on return, and the FFT calls that follow pass null for their last three arguments.
void BuildTables(int32_t order)
{
    std::vector<float> s(order + 1), c(order + 1);
    MakeSinCosLUT_S(s.data(), c.data(), order);
}

}  // namespace

TEST(FftTables, BitReversalAndPerStageTwiddles)
{
    std::vector<int32_t> table(8);
    MakeReverseBitsLUT(table.data(), 3);
    // The index is read backwards in 3 bits: 1 = 001 becomes 100 = 4, and 3 = 011 becomes 110 = 6.
    EXPECT_EQ(table, (std::vector<int32_t>{0, 4, 2, 6, 1, 5, 3, 7}));
    std::vector<float> s(4), c(4);
    MakeSinCosLUT_S(s.data(), c.data(), 3);
    EXPECT_NEAR(c[2], 0.0f, 1e-7);  // 2 pi / 4
    EXPECT_FLOAT_EQ(s[2], 1.0f);
    // Entry k belongs to the angle 2 pi / 2^k, so entry 3 is an eighth of a turn, with cosine
    // sqrt(0.5).
    EXPECT_FLOAT_EQ(c[3], static_cast<float>(std::sqrt(0.5)));
}

TEST(ComplexFft, ImpulseAtOneGivesCosMinusSin)
{
    BuildTables(3);
    std::vector<float> re(8, 0.0f), im(8, 0.0f), outRe(8), outIm(8);
    // A single 1 at sample 1 turns by one step per bin, so bin 2 of 8 is a quarter turn back: 0 -
    // 1j.
    re[1] = 1.0f;
    FFT_S_2(re.data(), im.data(), outRe.data(), outIm.data(), 8, 3, nullptr, nullptr, nullptr);
    for (int k = 0; k < 8; ++k) {
        EXPECT_NEAR(outRe[k], std::cos(2 * M_PI * k / 8), 1e-6);
        EXPECT_NEAR(outIm[k], -std::sin(2 * M_PI * k / 8), 1e-6);
    }
    EXPECT_EQ(re[1], 1.0f);  // input untouched
}

TEST(ComplexFft, EveryPathMatchesTheDft)
{
    constexpr int32_t order = 6, n = 1 << order;
    BuildTables(order);
    const auto xr = Random(n, 1), xi = Random(n, 2);
    const Spectrum expected = Dft(xr, xi);
    // Two spare elements in front, to make misaligned sub-vectors.
    std::vector<float> re(n + 2), im(n + 2), outRe(n + 2), outIm(n + 2);
    // Puts the samples back at the given offset. It has to run again after an in-place transform,
    // which leaves the spectrum where the samples were.
    auto load = [&](size_t offset) {
        for (int32_t k = 0; k < n; ++k) {
            re[offset + k] = static_cast<float>(xr[k]);
            im[offset + k] = static_cast<float>(xi[k]);
        }
    };
    // One float is four bytes, so at most one of the two offsets can fall on a 16-byte boundary.
    for (size_t offset : {0u, 1u}) {
        SCOPED_TRACE(offset);
        load(offset);
        FFT_S_2(&re[offset], &im[offset], &outRe[offset], &outIm[offset], n, order, nullptr,
                nullptr, nullptr);
        ExpectSpectrum(&outRe[offset], &outIm[offset], expected, 1e-4);
        // This reads the same samples as the call above, so it also depends on that call leaving
        // its input unchanged.
        FFT_S_2(&re[offset], &im[offset], &re[offset], &im[offset], n, order, nullptr, nullptr,
                nullptr);  // in place
        ExpectSpectrum(&re[offset], &im[offset], expected, 1e-4);
    }
    // Real part in place, imaginary part not.
    load(0);
    // Only the real output shares memory with its input, so a path chosen by looking at the
    // imaginary pair alone would be wrong here.
    FFT_S_2(re.data(), im.data(), re.data(), outIm.data(), n, order, nullptr, nullptr, nullptr);
    ExpectSpectrum(re.data(), outIm.data(), expected, 1e-4);

    std::vector<double> dre(xr), dim(xi), dOutRe(n), dOutIm(n);
    FFT_D_2(dre.data(), dim.data(), dOutRe.data(), dOutIm.data(), n, order, nullptr, nullptr,
            nullptr);
    ExpectSpectrum(dOutRe.data(), dOutIm.data(), expected, 1e-12);
}

// The first call has 6 points where order 3 means 8, the second a negative order. Both outputs go
// to one vector of fives, so a write to either part shows.
TEST(ComplexFft, PointsThatAreNotTwoToTheOrderWriteNothing)
{
    std::vector<float> re(8, 1.0f), im(8, 0.0f), out(8, 5.0f);
    FFT_S_2(re.data(), im.data(), out.data(), out.data(), 6, 3, nullptr, nullptr, nullptr);
    FFT_S_2(re.data(), im.data(), out.data(), out.data(), 8, -1, nullptr, nullptr, nullptr);
    EXPECT_EQ(out, std::vector<float>(8, 5.0f));
}

TEST(RealFft, CompletionGivesTheFullSpectrumOfTheRealSamples)
{
    // Order 1 is the smallest case: one even and one odd sample, and a complex FFT of a single
    // point.
    for (int32_t order : {1, 2, 3, 10}) {
        SCOPED_TRACE(order);
        const int32_t n = 1 << order, m = n / 2;
        BuildTables(order - 1);
        const auto x = Random(n, 3);
        const Spectrum expected = Dft(x, std::vector<double>(n, 0.0));
        // The even samples act as real part and the odd ones as imaginary part of an FFT of m = n
        // / 2 points. re and im still need n elements, because the completion expands the m bins
        // to n in place.
        std::vector<float> xs(x.begin(), x.end()), even(m), odd(m), re(n), im(n);
        DeInterlace_S_2(xs.data(), even.data(), odd.data(), m);
        FFT_S_2(even.data(), odd.data(), re.data(), im.data(), m, order - 1, nullptr, nullptr,
                nullptr);
        FFT_Real_S_1(re.data(), im.data(), n, order);
        ExpectSpectrum(re.data(), im.data(), expected, 1e-4);

        std::vector<double> de(m), dodd(m), dre(n), dim(n);
        DeInterlace_D_2(x.data(), de.data(), dodd.data(), m);
        FFT_D_2(de.data(), dodd.data(), dre.data(), dim.data(), m, order - 1, nullptr, nullptr,
                nullptr);
        FFT_Real_D_1(dre.data(), dim.data(), n, order);
        ExpectSpectrum(dre.data(), dim.data(), expected, 1e-12);
    }
}

TEST(RealFft, NegativeFrequenciesMirrorThePositiveOnes)
{
    // For n = 8, bin 8 - k takes re[k] and -im[k] for k = 1 to 3, so bin 5 becomes 4 and -3. Bins
    // 0 and 4 have no partner and stay, and the nines must be overwritten.
    std::vector<float> re{1, 2, 3, 4, 5, 0, 0, 0}, im{0, 1, -2, 3, 0, 9, 9, 9};
    MakeNegFreq_S_1_P(re.data(), im.data(), 3);
    EXPECT_EQ(re, (std::vector<float>{1, 2, 3, 4, 5, 4, 3, 2}));
    EXPECT_EQ(im, (std::vector<float>{0, 1, -2, 3, 0, -3, 2, -1}));
    // With 4 points only bin 3 is written, as the mirror of bin 1.
    std::vector<double> dre{1, 2, 0, 0}, dim{0, 5, 0, 7};
    MakeNegFreq_D_1_P(dre.data(), dim.data(), 2);
    EXPECT_EQ(dre, (std::vector<double>{1, 2, 0, 2}));
    EXPECT_EQ(dim, (std::vector<double>{0, 5, 0, -5}));
}
