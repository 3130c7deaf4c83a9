#pragma once
// The value handlers of the notch and AGC labels, and the setters a restore uses: each setter
// puts its value on its record, sets the receiver from it and shows it; a handler sets the
// receiver from its record. Record 13 (lblAGCAttack) holds the AGC decay and record 14
// (lblAGCDecay) its attack: stored band plans and the preset keys "AGCAttack" and "AGCDecay"
// follow that assignment, so the names stay.

#include <cstdint>
#include <memory>

namespace frmMainDSP {
struct ReceivePath;
}

namespace MouseOverS {

// Record 11: the notch centre. At the IF notch the value is an offset from the IF centre whose
// sign follows the LO side and the input kind; at the audio notch it is the centre itself.
void SetNotchCentre(float value, const frmMainDSP::ReceivePath* rx);
void lblNotchC_Wheel(const frmMainDSP::ReceivePath* rx);
// Record 12: the notch width; the low edge stops at 0 Hz.
void SetNotchWidth(float value);
void lblNotchW_Wheel();
// Record 13: the AGC decay, tenths of a second, set on the receive path; a wheel turn keeps it in
// the current speed's row.
void SetAGCDecayTime(float value, frmMainDSP::ReceivePath* rx);
void lblAGCAttack_Wheel(frmMainDSP::ReceivePath* rx);
// Record 14: the AGC attack, tenths of a millisecond, set on the receive path; a wheel turn keeps
// it in the current speed's row.
void SetAGCAttackTime(float value, frmMainDSP::ReceivePath* rx);
void lblAGCDecay_Wheel(frmMainDSP::ReceivePath* rx);

// The receive path's notch filter exists and is on; false without a path.
bool NotchFilterActive(const frmMainDSP::ReceivePath* rx);

// Fills the handler slots of the records above, for the owner's receive path (none once the
// unload has released it).
void InstallAGCNotchValueHandlers(const std::unique_ptr<frmMainDSP::ReceivePath>& rx);

}  // namespace MouseOverS
