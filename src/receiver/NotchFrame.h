#pragma once
// The notch's two frames. A notch on the audio is set in audio hertz; one on the IF sits at the
// IF frequency of that audio frequency: above the IF centre on an upright IF, below it on one a
// high-side oscillator turns over (on I/Q input the lower half of the span).

#include "app/PublicVars.h"

namespace frmMainDSP {

// The IF frequency of an audio frequency, in hertz.
inline double IFOfAudio(double audioHz)
{
    return PublicVars.HiSideLo ? PublicVars.IFCentre - audioHz : PublicVars.IFCentre + audioHz;
}

// The audio frequency of an IF frequency, in hertz.
inline double AudioOfIF(double ifHz)
{
    return PublicVars.HiSideLo ? PublicVars.IFCentre - ifHz : ifHz - PublicVars.IFCentre;
}

}  // namespace frmMainDSP
