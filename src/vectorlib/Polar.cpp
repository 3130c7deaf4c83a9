// Cartesian and polar forms, magnitudes and complex spectral products.
#include "vectorlib/DorurLib.h"

#include <cmath>

namespace {

// atan2 in (-pi, pi]: its -pi (a negative zero imaginary part) is reported as pi.
template <typename T>
T Phase(T re, T im)
{
    const T p = std::atan2(im, re);
    return p <= -static_cast<T>(M_PI) ? static_cast<T>(M_PI) : p;
}

template <typename T>
void CartToPolar(const T* re, const T* im, T* mag, T* phase, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) {
        const T r = re[k], i = im[k];
        mag[k] = std::hypot(r, i);
        phase[k] = Phase(r, i);
    }
}

template <typename T>
void ConvolveCart(const T* aRe, const T* aIm, T* bRe, T* bIm, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) {
        const T r = aRe[k] * bRe[k] - aIm[k] * bIm[k];
        bIm[k] = aRe[k] * bIm[k] + aIm[k] * bRe[k];
        bRe[k] = r;
    }
}

}  // namespace

extern "C" {

void CartToPolar_S_2(const float* re, const float* im, float* mag, float* phase, int32_t n)
{
    CartToPolar(re, im, mag, phase, n);
}

void CartToPolar_D_2(const double* re, const double* im, double* mag, double* phase, int32_t n)
{
    CartToPolar(re, im, mag, phase, n);
}

void PolarToCart_S_2(const float* mag, const float* phase, float* re, float* im, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) {
        const float m = mag[k], p = phase[k];
        re[k] = m * std::cos(p);
        im[k] = m * std::sin(p);
    }
}

void PowerSpectrum_S_2(const float* re, const float* im, float* mag, int32_t n)
{
    // sqrt of the float sum: overflow needs |x| above 1e19, far beyond any signal here.
    for (int32_t k = 0; k < n; ++k) mag[k] = std::sqrt(re[k] * re[k] + im[k] * im[k]);
}

void Convolve_Cart_S_2(const float* aRe, const float* aIm, float* bRe, float* bIm, int32_t n)
{
    ConvolveCart(aRe, aIm, bRe, bIm, n);
}

void Convolve_Cart_D_2(const double* aRe, const double* aIm, double* bRe, double* bIm, int32_t n)
{
    ConvolveCart(aRe, aIm, bRe, bIm, n);
}

void Filter_S_Cart_2(const float* xRe, const float* xIm, const float* hRe, const float* hIm,
                     float* yRe, float* yIm, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) {
        const float r = xRe[k] * hRe[k] - xIm[k] * hIm[k];
        yIm[k] = xRe[k] * hIm[k] + xIm[k] * hRe[k];
        yRe[k] = r;
    }
}

}  // extern "C"
