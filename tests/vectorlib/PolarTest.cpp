// Cartesian and polar forms, magnitudes, complex spectral products.
#include "vectorlib/DorurLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using V = std::vector<float>;

TEST(Polar, CartToPolarGivesMagnitudeAndPhaseInMinusPiToPi)
{
    // The fourth point is -1 with an imaginary part of -0.0, where atan2 gives -pi. The expected
    // phase is +pi, as for the third point. The zero vector has phase 0.
    const V re{3, 0, -1, -1, 0, 1}, im{4, 2, 0, -0.0f, 0, -1};
    V mag(6), phase(6);
    CartToPolar_S_2(re.data(), im.data(), mag.data(), phase.data(), 6);
    const V eMag{5, 2, 1, 1, 0, std::sqrt(2.0f)};
    const V ePhase{std::atan2(4.0f, 3.0f), static_cast<float>(M_PI / 2), static_cast<float>(M_PI),
                   static_cast<float>(M_PI), 0, static_cast<float>(-M_PI / 4)};
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(mag[k], eMag[k]) << k;
        EXPECT_FLOAT_EQ(phase[k], ePhase[k]) << k;
    }
    // The negative zero must give +pi in double precision too.
    const std::vector<double> dre{-1}, dim{-0.0};
    std::vector<double> dmag(1), dphase(1);
    CartToPolar_D_2(dre.data(), dim.data(), dmag.data(), dphase.data(), 1);
    EXPECT_DOUBLE_EQ(dphase[0], M_PI);

    V back_re(6), back_im(6);
    // The way back goes through a rounded pi, whose sine is not quite zero, so the parts are
    // compared with a tolerance.
    PolarToCart_S_2(mag.data(), phase.data(), back_re.data(), back_im.data(), 6);
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_NEAR(back_re[k], re[k], 1e-6) << k;
        EXPECT_NEAR(back_im[k], im[k], 1e-6) << k;
    }
}

TEST(Polar, PowerSpectrumIsTheMagnitude)
{
    // The root is taken: 3 and 4 give 5, not 25.
    const V re{3, -6, 0}, im{4, 8, 0};
    V out(3);
    PowerSpectrum_S_2(re.data(), im.data(), out.data(), 3);
    EXPECT_EQ(out, (V{5, 10, 0}));
}

TEST(SpectralProducts, ComplexProductsInPlaceAndIntoAThirdPair)
{
    // (1 + 2j)(3 + 4j) = -5 + 10j; (0 + 1j)(0 + 1j) = -1
    const V aRe{1, 0}, aIm{2, 1};
    V bRe{3, 0}, bIm{4, 1};
    V yRe(2), yIm(2);
    // This form leaves b alone, so it must come before the in-place product, which reads the same
    // b and then overwrites it with the result.
    Filter_S_Cart_2(aRe.data(), aIm.data(), bRe.data(), bIm.data(), yRe.data(), yIm.data(), 2);
    EXPECT_EQ(yRe, (V{-5, -1}));
    EXPECT_EQ(yIm, (V{10, 0}));
    Convolve_Cart_S_2(aRe.data(), aIm.data(), bRe.data(), bIm.data(), 2);
    EXPECT_EQ(bRe, yRe);
    EXPECT_EQ(bIm, yIm);
    std::vector<double> dRe{3}, dIm{4};
    const std::vector<double> fRe{1}, fIm{2};
    Convolve_Cart_D_2(fRe.data(), fIm.data(), dRe.data(), dIm.data(), 1);
    EXPECT_EQ(dRe[0], -5.0);
    EXPECT_EQ(dIm[0], 10.0);
}
