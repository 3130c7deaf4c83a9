// The bridged operations: their results, and that counts of zero or less reach no routine.
#include "SpyBackend.h"
#include "dsp/Dorur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// ResetForTest runs on both sides of a test because UseSPL is static: the loops below end with it
// true.
class Bridge : public ::testing::Test {
protected:
    void SetUp() override { Dorur::ResetForTest(); }
    void TearDown() override { Dorur::ResetForTest(); }
    // Built before SetUp and destroyed after TearDown, so it exists during both resets.
    SpyBackend spy;
};

}  // namespace

TEST_F(Bridge, CountsOfZeroOrLessChangeNothing)
{
    // A single element written would show: 5 would become 10 in MultiplyInPlace, 6 in
    // MultiplyInto, 2 in CopySingle and 0 in ZeroSingle.
    const std::vector<float> a{2.0f}, b{3.0f};
    std::vector<float> dst{5.0f};
    std::vector<int16_t> d16{5};
    for (bool useSPL : {false, true}) {
        Dorur::UseSPL = useSPL;
        for (int32_t n : {0, -1}) {
            Dorur::MultiplyInPlace(a.data(), dst.data(), n);
            Dorur::MultiplyInto(a.data(), b.data(), dst.data(), n);
            Dorur::CopySingle(a.data(), dst.data(), n);
            Dorur::ZeroSingle(dst.data(), n);
            Dorur::ZeroInt16(d16.data(), n);
        }
    }
    EXPECT_EQ(dst[0], 5.0f);
    EXPECT_EQ(d16[0], 5);
    // The values alone would miss a routine called with a count of zero, which writes nothing.
    EXPECT_TRUE(spy.calls.empty());
}

// UseSPL, which the FFT objects may still set, changes nothing.
TEST_F(Bridge, ResultsWhateverUseSPLSays)
{
    const std::vector<float> peaks{-20000.0f, 100.0f};
    const std::vector<float> re{3.0f, -6.0f}, im{4.0f, 8.0f};
    const std::vector<float> fRe{1.0f, 0.5f}, fIm{2.0f, 0.0f};
    for (bool useSPL : {false, true}) {
        SCOPED_TRACE(useSPL);
        Dorur::UseSPL = useSPL;
        // The peak is by magnitude and loses its sign: -20000 beats 100 and comes back positive.
        EXPECT_EQ(Dorur::MaxValue(peaks.data(), 2), 20000.0f);
        std::vector<float> mag(2), phase(2);
        Dorur::Magnitude(re.data(), im.data(), mag.data(), 2);
        EXPECT_EQ(mag, (std::vector<float>{5.0f, 10.0f}));
        Dorur::CartToPolarSingle(re.data(), im.data(), mag.data(), phase.data(), 2);
        EXPECT_FLOAT_EQ(phase[0], std::atan2(4.0f, 3.0f));
        std::vector<float> v{1.0f, 2.0f};
        Dorur::Scale(0.5f, v.data(), 2);
        Dorur::MultiplyInPlace(re.data(), v.data(), 2);  // {1.5, -6}
        Dorur::AddInPlace(im.data(), v.data(), 2);       // {5.5, 2}
        EXPECT_EQ(v, (std::vector<float>{5.5f, 2.0f}));
        std::vector<float> dRe{3.0f, 2.0f}, dIm{4.0f, 0.0f};
        // The product replaces the second pair: 1*3 - 2*4 = -5 and 1*4 + 2*3 = 10, then 0.5 * 2 =
        // 1.
        Dorur::ConvolveCart(fRe.data(), fIm.data(), dRe.data(), dIm.data(), 2);  // (1+2j)(3+4j)
        EXPECT_EQ(dRe, (std::vector<float>{-5.0f, 1.0f}));
        EXPECT_EQ(dIm, (std::vector<float>{10.0f, 0.0f}));
        std::vector<float> shifted{1, 2, 3};
        // Source and target overlap. Copying upwards from the front would smear the first value
        // into {1, 1, 1}; here 3 drops off and element 0 keeps its value.
        Dorur::ShiftRight(shifted.data(), 1, 3);
        EXPECT_EQ(shifted, (std::vector<float>{1, 1, 2}));
    }
}
