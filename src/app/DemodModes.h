#pragma once
// The demodulation modes, as PublicVars.DemodMode holds them and the optMode buttons are indexed.

#include <cstdint>

namespace DemodModes {
enum : int32_t { AM = 0, USB = 1, LSB = 2, DRM = 3, FM = 4, BC = 5, SAM = 6, AM1 = 7 };
}
