// clsFFT and clsFFTReal.
#include "dsp/Dorur.h"
#include "dsp/clsFFT.h"
#include "dsp/clsFFTReal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Collects what Dorur reports in messages, so a test can check both the text and the number of
// reports.
class FFTClasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dorur::ResetForTest();
        // Set after the reset, so that the reset cannot undo it. The lambda holds this fixture's
        // pointer and must not be called once the test object is gone.
        Dorur::SetMessageSink([this](const std::string& text) { messages.push_back(text); });
    }
    void TearDown() override { Dorur::ResetForTest(); }
    std::vector<std::string> messages;
};

std::vector<float> Random(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& x : v) x = u(gen);
    return v;
}

}  // namespace

TEST_F(FFTClasses, RealFftOfEightPoints)
{
    clsFFTReal fft;
    fft.FFTInit(8);
    EXPECT_EQ(fft.Order, 3);
    std::vector<float> ones(8, 1.0f), impulse(8, 0.0f), re(8), im(8), reB(8), imB(8);
    // At sample 1 rather than 0, where the spectrum would be a flat 1 and hide a wrong sign or bin
    // order. Here bin 2 must be -j and bin 6 +j.
    impulse[1] = 1.0f;
    for (bool useSPL : {false, true}) {
        SCOPED_TRACE(useSPL);
        fft.UseSPL(useSPL);
        // The object's setter writes the static flag, so it reaches every user of Dorur and not
        // just this transform.
        EXPECT_EQ(Dorur::UseSPL, useSPL);
        fft.FFT_Real_S_2(ones.data(), re.data(), im.data());
        for (int k = 0; k < 8; ++k) {
            // Eight ones sum to 8 in bin 0: the forward transform does not divide by its size.
            EXPECT_NEAR(re[k], k == 0 ? 8.0 : 0.0, 1e-6) << k;
            EXPECT_NEAR(im[k], 0.0, 1e-6) << k;
        }
        fft.FFT_Real_S_2(impulse.data(), re.data(), im.data());
        fft.FFT_Real_S_2_Builtin(impulse.data(), reB.data(), imB.data());
        // All eight bins are compared, so the mirrored upper half, k = 5 to 7, has to be filled in
        // too.
        for (int k = 0; k < 8; ++k) {
            EXPECT_NEAR(re[k], std::cos(2 * M_PI * k / 8), 1e-6) << k;
            EXPECT_NEAR(im[k], -std::sin(2 * M_PI * k / 8), 1e-6) << k;
            EXPECT_NEAR(reB[k], re[k], 1e-6) << k;
            EXPECT_NEAR(imB[k], im[k], 1e-6) << k;
        }
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(FFTClasses, RealForwardThenInverseReturnsTheInput)
{
    constexpr int n = 4096;
    clsFFTReal fft;
    fft.FFTInit(n);
    const auto x = Random(n, 7);
    std::vector<float> re(n + 1), im(n + 1), back(n + 1), builtinRe(n), builtinIm(n);
    fft.FFT_Real_S_2(x.data(), re.data(), im.data());
    fft.FFT_Real_S_2_Builtin(x.data(), builtinRe.data(), builtinIm.data());
    float peak = 0, builtinError = 0;
    for (int k = 0; k < n; ++k) {
        peak = std::max({peak, std::fabs(re[k]), std::fabs(im[k])});
        builtinError = std::max({builtinError, std::fabs(builtinRe[k] - re[k]),
                                 std::fabs(builtinIm[k] - im[k])});
    }
    // The limit is relative to the largest bin because unscaled bins grow with the block length; a
    // fixed one would depend on n.
    EXPECT_LT(builtinError, 1e-3f * peak);
    fft.IFFT_Real_S_2(re.data(), im.data(), back.data());
    // The comparison is by magnitude but the element returned keeps its sign, hence the fabs in
    // the tolerance below.
    const float inputPeak = *std::max_element(x.begin(), x.end(), [](float a, float b) {
        return std::fabs(a) < std::fabs(b);
    });
    // The input returns at its own level, so the division by n that the forward transform leaves
    // out happens in the inverse.
    for (int k = 0; k < n; ++k) ASSERT_NEAR(back[k], x[k], 1e-4 * std::fabs(inputPeak)) << k;
}

TEST_F(FFTClasses, ComplexInverseRestoresTheInputAndLeavesQNegated)
{
    constexpr int n = 64;
    clsFFT fft;
    fft.FFTInit(n);
    EXPECT_EQ(fft.Order, 6);
    const auto i = Random(n, 1), q = Random(n, 2);
    std::vector<float> specI(n), specQ(n), backI(n), backQ(n);
    fft.FFT_S_2(i.data(), q.data(), specI.data(), specQ.data());
    // The inverse changes the Q spectrum it is given, so it works on a copy and specQ stays for
    // the comparison.
    std::vector<float> specQCopy = specQ;
    fft.IFFT_S_2(specI.data(), specQCopy.data(), backI.data(), backQ.data());
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(backI[k], i[k], 1e-5) << k;
        EXPECT_NEAR(backQ[k], q[k], 1e-5) << k;
        // Exact, since a change of sign does not round. A caller that needs the spectrum after the
        // inverse has to keep its own copy or negate Q back.
        EXPECT_EQ(specQCopy[k], -specQ[k]) << k;
    }
}

TEST_F(FFTClasses, CallsBeforeFFTInitShowTheMessageAndWriteNothing)
{
    clsFFT fft;
    clsFFTReal real;
    std::vector<float> in(8, 1.0f), out(8, 5.0f), out2(8, 5.0f);
    fft.FFT_S_2(in.data(), in.data(), out.data(), out2.data());
    fft.IFFT_S_2(in.data(), in.data(), out.data(), out2.data());
    real.FFT_Real_S_2_Builtin(in.data(), out.data(), out2.data());
    // One message for each of the three calls. The real transform reports under the name clsFFT as
    // well.
    EXPECT_EQ(messages, std::vector<std::string>(3, "clsFFT not initialised, you must call Init first"));
    EXPECT_EQ(out, std::vector<float>(8, 5.0f));
    // The inverse was given this array as its Q spectrum, so a negation done before the check for
    // initialisation would leave -1 here.
    EXPECT_EQ(in, std::vector<float>(8, 1.0f));
}

// A size that is not a positive power of two is refused by both classes: the transforms write
// nothing, in front of the arrays or in them.
TEST_F(FFTClasses, SizesThatAreNoPowerOfTwoAreRefused)
{
    constexpr size_t margin = 16;
    // Zero passes the common bit test n & (n - 1) == 0, so a size must also be checked for being
    // positive.
    for (const int32_t size : {-8, -4, -1, 0, 3, 6, 100}) {
        SCOPED_TRACE(size);
        // Each array in the middle of a buffer, so a write in front of it shows.
        std::vector<std::vector<float>> buffers(4, std::vector<float>(2 * margin + 128, 5.0f));
        const auto at = [&](size_t k) { return buffers[k].data() + margin; };
        // Compares whole buffers, margins and input arrays included, so a stray write on either
        // side of the data counts as well.
        const auto unchanged = [&] {
            for (const auto& b : buffers)
                if (b != std::vector<float>(b.size(), 5.0f)) return false;
            return true;
        };
        clsFFT fft;
        fft.FFTInit(size);
        fft.FFT_S_2(at(0), at(1), at(2), at(3));
        EXPECT_TRUE(unchanged());
        clsFFTReal real;
        real.FFTInit(size);
        real.FFT_Real_S_2(at(0), at(1), at(2));
        real.FFT_Real_S_2_Builtin(at(0), at(1), at(2));
        real.IFFT_Real_S_2(at(0), at(1), at(2));
        EXPECT_TRUE(unchanged());
    }
    // The smallest size taken: two points.
    clsFFTReal two;
    two.FFTInit(2);
    const std::vector<float> in{3.0f, 1.0f};
    std::vector<float> re(2), im(2);
    two.FFT_Real_S_2(in.data(), re.data(), im.data());
    // The sum 3 + 1 and the difference 3 - 1. Both are exact in float, so no tolerance is needed.
    EXPECT_EQ(re, (std::vector<float>{4.0f, 2.0f}));
    EXPECT_EQ(im, (std::vector<float>{0.0f, 0.0f}));
}
