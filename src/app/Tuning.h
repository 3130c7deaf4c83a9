#pragma once
// The receive tuning the user sets, worked out in one place: the span position
// (PublicVars.RITSetting), the oscillator's side (PublicVars.HiSideLo) and, on an I/Q input, the
// half of the span the position lies in. From them follow the BFO offset, the receive oscillator
// and its phase step, the IF the chains demodulate and the position a display shows. The values
// stay in PublicVars, where the chains, the stored settings and the band plans read them; only
// the setters here write them, one for each thing the user does, and then the main window shows
// what they hold (MainWindowService::ShowTuning). No one works the tuning out from a label.

#include "app/ReceiveOffset.h"
#include "app/TunedIF.h"

#include <cstdint>

namespace Tuning {

// I/Q: a position in the upper half of the span (at or above the oscillator). The half is worked
// out here and nowhere else.
inline bool UpperHalf(int32_t position) { return position >= 2 * ReceiveOffset::Quarter; }

// Whether the IF is turned over (radio frequencies above the carrier lie below it): a real IF
// below a high-side oscillator; of an I/Q span, the lower half.
inline bool Inverted(bool iq, bool hiSideLo, bool upper) { return iq ? !upper : hiSideLo; }

struct Placement {
    bool Upper = false;         // I/Q: the upper half of the span is demodulated
    int32_t BFOOffset = 0;      // PublicVars.BFOOffset
    int32_t NCOFrequency = 0;   // the receive oscillator in the IF, Hz
    int32_t RITSetting = 0;     // the span position, Hz from the left edge
};

// The half, the oscillator (about the IF centre) and the position for a signal at `position`.
Placement Place(int32_t position, bool iq, bool hiSideLo, int32_t ifCentre);

// What the tuning holds.
TunedIF IF();
bool Upper();
// Hz from the tuned frequency's own span position: the RIT label's value.
int32_t Offset();
// The span position on a display's own span (displayIQ: it shows the whole I/Q span).
int32_t ShownRIT(bool displayIQ);

// The setters. On an I/Q receiver without oscillator control the position follows the tuned
// frequency whatever is asked, and the oscillator's side follows the half.
// The RIT label, the software oscillator: Hz from the tuned frequency's own position.
void Offset(int32_t hz);
// The tuning strip, a stored tuning: the span position itself.
void Position(int32_t position);
// The Low Side LO box, the configuration: the side changes, here and in the VFO, and the offset
// from the tuned frequency stays.
void Side(bool hiSideLo);
// The IQ Upper box. Without oscillator control the tuned frequency goes to the same distance from
// the fixed oscillator on its other side, and the position follows it; with it, or on a real IF,
// the half follows the position alone and nothing changes.
void Half(bool upper);
// The IF shift label: the receive oscillator alone, Hz off the IF centre; nothing else follows.
void IFShift(int32_t hz);

}  // namespace Tuning
