#pragma once
// The current receiver model's options that the receive chains and the post-block work read;
// receiver set-up (with the tuning code) writes them.

#include <cstdint>

namespace modSetupRX {

inline bool VFOControl = false;       // the oscillator follows the tuned frequency
inline bool LowSideLOOption = false;  // the model lets the user choose a low-side oscillator
inline bool IQMode = false;           // I/Q receiver
inline int32_t TuneResolution = 0;    // Hz; 0 = none

}  // namespace modSetupRX
