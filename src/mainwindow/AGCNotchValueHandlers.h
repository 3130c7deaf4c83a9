#pragma once
// The value handlers of the notch and AGC labels. Record 13 (lblAGCAttack) holds the AGC decay
// and record 14 (lblAGCDecay) its attack: stored band plans and the preset keys "AGCAttack" and
// "AGCDecay" follow that assignment, so the names stay. Each returns at once when it is entered
// again.

#include <cstdint>

namespace MouseOverS {

// Record 11: the notch centre. At the IF notch the value is an offset from the IF centre whose
// sign follows the LO side and the input kind; at the audio notch it is the centre itself.
void lblNotchC_Wheel();
// Record 12: the notch width; the low edge stops at 0 Hz.
void lblNotchW_Wheel();
// Record 13: the AGC decay, tenths of a second, and its ramp; kept in the current speed's row.
void lblAGCAttack_Wheel();
// Record 14: the AGC attack, tenths of a millisecond; kept in the current speed's row.
void lblAGCDecay_Wheel();

// The AGC's decay ramp over PublicVars.AGCDecayBlocks elements, from 1 towards 0; shared with the
// decay slider.
void FillAGCDecayRamp();

// Fills the handler slots of the records above.
void InstallAGCNotchValueHandlers();

}  // namespace MouseOverS
