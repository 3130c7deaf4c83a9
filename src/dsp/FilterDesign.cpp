/*
 * Computes band-pass taps as the difference of two low-pass responses, and scans tap arrays for
 * NaN or infinity.
 */
#include "dsp/FilterDesign.h"

#include <cmath>

namespace FilterDesign {

void VarPhaseBandPass(int32_t count, double* taps, double fhRadians, double flRadians, bool qPhase,
                      double phaseAngle)
{
    if (count < 2) return;
    // A count of 8 gives half 3: taps 0 to 6 hold n from -3 to 3, and tap 7 is cleared below.
    const int32_t half = (count - 1) / 2;
    const double p = phaseAngle;
    for (int32_t n = -half; n <= half; ++n) {
        double tap;
        // In both forms n == 0 is split off because the general formula would divide 0 by 0 there.
        if (!qPhase)
            tap = n == 0 ? (fhRadians - flRadians) / Pi
                         : (std::sin(n * fhRadians) - std::sin(n * flRadians)) / (n * Pi);
        else
            tap = n == 0 ? 0.0
                         : (std::sin(p + Pi / 2 - n * (p + fhRadians)) -
                            std::sin(p + Pi / 2 - n * (p + flRadians))) /
                               (n * (p + Pi));
        taps[n + half] = tap;
    }
    for (int32_t i = 2 * half + 1; i < count; ++i) taps[i] = 0.0;
}

bool AllFinite(const double* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

}  // namespace FilterDesign
