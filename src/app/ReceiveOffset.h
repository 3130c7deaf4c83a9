#pragma once
// The arithmetic of span positions for every kind of receiver; the tuning that holds one, with
// its half and the way its IF turns, is app/Tuning.h. The span position (PublicVars.RITSetting)
// counts Hz from the span's left edge, the lowest radio frequency shown: a real IF spans 24000 Hz
// with the tuned frequency in the middle; an I/Q input spans 48000 Hz with the oscillator in the
// middle.

#include "app/VFOService.h"
#include "platform/VBError.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace ReceiveOffset {

// A quarter of the 48000 Hz sample rate: the real span's middle, and the middle of either I/Q half.
inline constexpr int32_t Quarter = 12000;

// The span position of the tuned frequency itself: the real span's middle, or the middle of the
// I/Q half the oscillator's side puts the tuned frequency in (below a high-side oscillator).
inline int32_t Centre(bool iq, bool hiSideLo) { return iq && !hiSideLo ? 3 * Quarter : Quarter; }

// Hz the receiver hears above its tuned frequency: the span position's offset from the tuned
// frequency's own, where the oscillator follows the tuning (a fixed one is tuned to the place).
inline int32_t HeardAbove(bool vfoControl, int32_t position, bool iq, bool hiSideLo)
{
    return vfoControl ? position - Centre(iq, hiSideLo) : 0;
}

// The positions a span holds: a real IF's 24000 Hz, an I/Q input's 48000 Hz.
inline std::pair<int32_t, int32_t> PositionRange(bool iq) { return {0, iq ? 4 * Quarter - 1 : 2 * Quarter}; }

// The span position as a display shows it: a display of one channel of an I/Q input (not the I/Q
// spectrum) spans only 2 x Quarter, the half that is demodulated, from the oscillator up in the
// upper half.
inline int32_t Shown(int32_t position, bool iq, bool displayIQ, bool upper) {
    return iq && !displayIQ && upper ? position - 2 * Quarter : position;
}
inline int32_t FromShown(int32_t shown, bool iq, bool displayIQ, bool upper) {
    return iq && !displayIQ && upper ? shown + 2 * Quarter : shown;
}

// A band plan's "RITCurrent" as band plans have always kept it: on a real-IF receiver with a
// high-side oscillator, the receive oscillator's place in the IF (the IF centre plus the BFO
// offset), which is the span position mirrored about the middle, as the IF is inverted; on every
// other receiver the span position itself. What is written goes through here.
inline int32_t StoredPosition(int32_t position, bool iq, bool hiSideLo) {
    return !iq && hiSideLo ? 2 * Quarter - position : position;
}

// The span position a block's "RITCurrent" and "BFOCurrent" stand for. On a real IF below a
// high-side oscillator the long-standing form has RITCurrent - Quarter = +BFOCurrent; one build
// wrote the span position there instead (RITCurrent - Quarter = -BFOCurrent). The two are told
// apart by the signs, and a block of either form plays where it was stored.
inline int32_t PositionOfStored(int32_t ritCurrent, int32_t bfoCurrent, bool iq, bool hiSideLo) {
    const bool spanPosition =
        !iq && hiSideLo && ((ritCurrent > Quarter && bfoCurrent < 0) || (ritCurrent < Quarter && bfoCurrent > 0));
    return spanPosition ? ritCurrent : StoredPosition(ritCurrent, iq, hiSideLo);
}

// The fixed oscillator of a receiver without oscillator control, Hz: the driver's base frequency
// over the multiplier.
inline double FixedOscillator(const VFOService& vfo) {
    const int32_t multiplier = vfo.OscMultiplier();
    if (multiplier == 0) throw DivisionByZeroError("VFO.OscMultiplier");
    return double(vfo.OscBaseFrequency()) / multiplier;
}

// The span position of a tuned frequency (0.1 Hz; the VFO's own when none is given) on an I/Q
// receiver without oscillator control.
inline int32_t FixedOscillatorPosition(const VFOService& vfo, int32_t tunedDHz) {
    const double offset = tunedDHz / 10.0 - FixedOscillator(vfo);
    return int32_t(std::clamp(std::lround(offset) + 2L * Quarter, 0L, 4L * Quarter - 1));
}
inline int32_t FixedOscillatorPosition(const VFOService& vfo) {
    return FixedOscillatorPosition(vfo, vfo.TunedFrequency());
}

}  // namespace ReceiveOffset
