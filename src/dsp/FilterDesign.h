#pragma once
// Tap designs computed here rather than in the vector library.

#include <cstdint>

namespace FilterDesign {

// pi as the designs use it; twice it turns Hz into radians per sample.
constexpr double Pi = 3.14159265358979;
constexpr double TwoPi = 6.28318530717958;

// Band-pass between flRadians and fhRadians, not windowed: count - 1 taps centred on tap
// (count - 2) / 2, and tap count - 1 set to 0 so that an I/Q pair stays symmetric. With qPhase
// the quadrature form, whose edges, phase and divisor all carry the extra phase phaseAngle.
// phaseAngle -Pi makes the quadrature divisor 0; the caller checks the taps are finite.
void VarPhaseBandPass(int32_t count, double* taps, double fhRadians, double flRadians, bool qPhase,
                      double phaseAngle);

// True when all count values are finite.
bool AllFinite(const double* values, int32_t count);

}  // namespace FilterDesign
