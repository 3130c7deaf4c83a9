// The dispatch of every bridged operation, with a spy backend, and its results.
#include "SpyBackend.h"
#include "dsp/Dorur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

class Bridge : public ::testing::Test {
protected:
    void SetUp() override { Dorur::ResetForTest(); }
    void TearDown() override { Dorur::ResetForTest(); }
    SpyBackend spy;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(Bridge, EachOperationCallsTheRoutineOfTheLibraryChosenAtTheCall)
{
    std::vector<int16_t> s16(8, 1), d16(8);
    std::vector<float> a(8, 3.0f), b(8, 4.0f), c(8), d(8);
    std::vector<double> ad(8, 1.0), bd(8), cd(8), dd(8);
    std::vector<int32_t> bitRev(8);
    std::vector<float> cosT(4), sinT(4);
    std::vector<double> cosD(4), sinD(4);
    struct Case {
        const char* name;
        std::function<void()> call;
        Calls otherwise, intel;
    };
    const std::vector<Case> cases{
        {"CopyInt16", [&] { Dorur::CopyInt16(s16.data(), d16.data(), 8); }, {"MoveMemory 16"}, {"nspwbCopy"}},
        {"CopySingle", [&] { Dorur::CopySingle(a.data(), c.data(), 8); }, {"MoveMemory 32"}, {"nspsbCopy"}},
        {"CopyDouble", [&] { Dorur::CopyDouble(ad.data(), bd.data(), 8); }, {"MoveMemory 64"}, {"MoveMemory 64"}},
        {"ZeroInt16", [&] { Dorur::ZeroInt16(d16.data(), 8); }, {"ZeroMemory 16"}, {"nspwbZero"}},
        {"ZeroSingle", [&] { Dorur::ZeroSingle(c.data(), 8); }, {"ZeroMemory 32"}, {"nspsbZero"}},
        {"ZeroDouble", [&] { Dorur::ZeroDouble(bd.data(), 8); }, {"ZeroMemory 64"}, {"ZeroMemory 64"}},
        {"CartToPolarSingle", [&] { Dorur::CartToPolarSingle(a.data(), b.data(), c.data(), d.data(), 8); }, {"CartToPolar_S_2"}, {"nspsbrCartToPolar"}},
        {"CartToPolarDouble", [&] { Dorur::CartToPolarDouble(ad.data(), ad.data(), cd.data(), dd.data(), 8); }, {"CartToPolar_D_2"}, {"nspdbrCartToPolar"}},
        {"Magnitude", [&] { Dorur::Magnitude(a.data(), b.data(), c.data(), 8); }, {"PowerSpectrum_S_2"}, {"nspsbrPowerSpectr", "nspsbSqrt1"}},
        {"Scale", [&] { Dorur::Scale(2.0f, c.data(), 8); }, {"Mpy_S_1"}, {"nspsbMpy1"}},
        {"MultiplyInPlace", [&] { Dorur::MultiplyInPlace(a.data(), c.data(), 8); }, {"Mpy_S_2"}, {"nspsbMpy2"}},
        {"MultiplyInto", [&] { Dorur::MultiplyInto(a.data(), b.data(), c.data(), 8); }, {"Mpy_S_3"}, {"nspsbMpy3"}},
        {"AddInPlace", [&] { Dorur::AddInPlace(a.data(), c.data(), 8); }, {"Add_S_2"}, {"nspsbAdd2"}},
        {"MaxValue", [&] { Dorur::MaxValue(a.data(), 8); }, {"MaxValueAbs_S"}, {"nspsbMaxAbs"}},
        {"ComplexFFT", [&] { Dorur::ComplexFFT(a.data(), b.data(), c.data(), d.data(), 8, 3, bitRev.data(), cosT.data(), sinT.data()); }, {"FFT_S_2"}, {"nspcrFftNip"}},
        {"ComplexFFTDouble", [&] { Dorur::ComplexFFTDouble(ad.data(), ad.data(), cd.data(), dd.data(), 8, 3, bitRev.data(), cosD.data(), sinD.data()); }, {"FFT_D_2"}, {"nspzrFftNip"}},
        {"RealFFT", [&] { Dorur::RealFFT(c.data(), d.data(), 8, 3); }, {"FFT_Real_S_1"}, {"FFT_Real_S_1"}},
        {"ConvolveCart", [&] { Dorur::ConvolveCart(a.data(), b.data(), c.data(), d.data(), 8); }, {"Convolve_Cart_S_2"}, {"Convolve_Cart_S_2"}},
        {"ShiftRight", [&] { Dorur::ShiftRight(c.data(), 1, 8); }, {"ShiftRight_S_1"}, {"ShiftRight_S_1"}},
    };
    for (const Case& c : cases) {
        for (bool useSPL : {false, true}) {
            Dorur::UseSPL = useSPL;
            spy.calls.clear();
            c.call();
            EXPECT_EQ(spy.calls, useSPL ? c.intel : c.otherwise) << c.name << " UseSPL=" << useSPL;
        }
    }
}

TEST_F(Bridge, CountsOfZeroOrLessChangeNothing)
{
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
    EXPECT_TRUE(spy.calls.empty());
}

TEST_F(Bridge, ResultsAreTheSameOnEitherLibrary)
{
    const std::vector<float> peaks{-20000.0f, 100.0f};
    const std::vector<float> re{3.0f, -6.0f}, im{4.0f, 8.0f};
    const std::vector<float> fRe{1.0f, 0.5f}, fIm{2.0f, 0.0f};
    for (bool useSPL : {false, true}) {
        SCOPED_TRACE(useSPL);
        Dorur::UseSPL = useSPL;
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
        Dorur::ConvolveCart(fRe.data(), fIm.data(), dRe.data(), dIm.data(), 2);  // (1+2j)(3+4j)
        EXPECT_EQ(dRe, (std::vector<float>{-5.0f, 1.0f}));
        EXPECT_EQ(dIm, (std::vector<float>{10.0f, 0.0f}));
        std::vector<float> shifted{1, 2, 3};
        Dorur::ShiftRight(shifted.data(), 1, 3);
        EXPECT_EQ(shifted, (std::vector<float>{1, 1, 2}));
    }
}
