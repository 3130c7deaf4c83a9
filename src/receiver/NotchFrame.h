#pragma once
// The notch's frames. A notch on the audio is set in audio hertz. On the IF a tone of audio
// frequency f lies f from the receive oscillator (PublicVars.NCOFrequency, where the tuned
// carrier lies): above it on an upright IF, below it on one a high-side oscillator turns over
// (on I/Q input the lower half of the span). The IF notch's centre label counts its offset the
// same way, but from the IF centre.

#include "app/PublicVars.h"

namespace frmMainDSP {

// The IF frequency of audio frequency audioHz, counted from `origin` (an IF frequency), Hz.
inline double IFOfAudio(double audioHz, double origin = PublicVars.NCOFrequency)
{
    return PublicVars.HiSideLo ? origin - audioHz : origin + audioHz;
}

// The audio frequency of IF frequency ifHz, counted from `origin`, Hz.
inline double AudioOfIF(double ifHz, double origin = PublicVars.NCOFrequency)
{
    return PublicVars.HiSideLo ? origin - ifHz : ifHz - origin;
}

}  // namespace frmMainDSP
