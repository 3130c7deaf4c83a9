#pragma once
// The IF a receive chain demodulates, against the radio frequencies: whether it is turned over and
// where the tuned carrier lies in it. A real IF is turned over by a high-side oscillator; an I/Q
// span leaves the upper half upright and turns the lower half over. The chains, the filter
// rebuild, the notch, the filter box and the display sources all take this one value, read from
// the tuning (app/Tuning.h), so that no two of them can disagree about a side.

#include "app/ReceiveOffset.h"

#include <cstdint>

struct TunedIF {
    bool IQ = false;
    bool Upper = false;         // I/Q: the upper half of the span is demodulated
    bool Inverted = false;      // radio frequencies above the carrier lie below it in the IF
    int32_t Carrier = 0;        // Hz: the tuned carrier's IF frequency, where the receive oscillator stands
    int32_t IFCentre = ReceiveOffset::Quarter;  // Hz

    // The IF frequency of the radio frequency `above` Hz above the one at IF frequency `from` (by
    // default the tuned carrier, so that `above` is the audio frequency a tone is heard at), and back.
    double IFOf(double above, double from) const { return Inverted ? from - above : from + above; }
    double IFOf(double above) const { return IFOf(above, Carrier); }
    double AboveCarrier(double ifHz) const { return Inverted ? Carrier - ifHz : ifHz - Carrier; }

    // The span position (Hz from the span's left edge, the lowest radio frequency) of an IF
    // frequency: the IF centre lies in the middle of the real span or of the half.
    double PositionOf(double ifHz) const
    {
        const double centre = ReceiveOffset::Centre(IQ, Inverted);
        return centre + (Inverted ? IFCentre - ifHz : ifHz - IFCentre);
    }
};
