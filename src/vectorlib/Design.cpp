// Window and band-pass / band-stop design.
#include "vectorlib/DorurLib.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Ideal band-pass between lo and hi radians at offset n from the centre tap; the quadrature
// form is its 90 degree partner.
double BandPass(int32_t n, double hi, double lo, bool quadrature)
{
    if (n == 0) return quadrature ? 0.0 : (hi - lo) / Pi;
    const double np = n * Pi;
    return quadrature ? (std::cos(n * hi) - std::cos(n * lo)) / np
                      : (std::sin(n * hi) - std::sin(n * lo)) / np;
}

// The whole band 0..pi: a unit impulse, or in quadrature the Hilbert kernel.
double AllPass(int32_t n, bool quadrature)
{
    if (!quadrature) return n == 0 ? 1.0 : 0.0;
    return n % 2 != 0 ? -2.0 / (n * Pi) : 0.0;
}

// Fills count - 1 taps about the centre (count - 2) / 2 and zeroes the last one. The kernels are
// even, or odd in quadrature, to the last bit: each tap before the centre is the one as far after
// it, negated in quadrature, so that only half the sines are worked out.
template <typename Kernel>
void Design(int32_t count, double* taps, bool quadrature, Kernel kernel)
{
    if (count <= 0) return;
    const int32_t centre = (count - 2) / 2;
    for (int32_t i = centre; i < count - 1; ++i) taps[i] = kernel(i - centre);
    for (int32_t i = 0; i < centre; ++i) taps[i] = quadrature ? -taps[2 * centre - i] : taps[2 * centre - i];
    taps[count - 1] = 0.0;
}

}  // namespace

extern "C" {

void CalcWindowCoeffs_D(int32_t count, double* window, int32_t type)
{
    for (int32_t i = 0; i < count; ++i) {
        const double x = count > 1 ? 2.0 * Pi * i / (count - 1) : 0.0;
        switch (type) {
        case 1: window[i] = 0.54 - 0.46 * std::cos(x); break;
        case 2: window[i] = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x); break;
        case 3: window[i] = 0.5 - 0.5 * std::cos(x); break;
        default: window[i] = 1.0; break;
        }
    }
}

void CalcBPFilterCoeffs(int32_t count, double* taps, double fhRadians, double flRadians,
                        int16_t qPhase)
{
    const bool q = qPhase != 0;
    Design(count, taps, q, [&](int32_t n) { return BandPass(n, fhRadians, flRadians, q); });
}

void CalcBSFilterCoeffs(int32_t count, double* tapsD, float* tapsS, const double* window,
                        double fhRadians, double flRadians, int16_t qPhase)
{
    const bool q = qPhase != 0;
    Design(count, tapsD, q, [&](int32_t n) { return AllPass(n, q) - BandPass(n, fhRadians, flRadians, q); });
    for (int32_t i = 0; i < count; ++i) {
        tapsD[i] *= window[i];
        tapsS[i] = static_cast<float>(tapsD[i]);
    }
}

}  // extern "C"
