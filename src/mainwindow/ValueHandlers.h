#pragma once
// The value handlers of the adjustable labels for the audio and IF filter edges, the BFO and the
// IF shift: each applies its record's Value to the shared state. They read only the records and
// the shared state. Each returns at once when it is entered again.

namespace MouseOverS {

// Records 7 and 8: the audio filter's high and low edge. In Track the IF filter follows.
void lblFilterHi_Wheel();
void lblFilterLo_Wheel();
// Records 17 and 18: the IF filter's edges, in its table entry for the IF filter and demodulation
// modes.
void lblIFHi_Wheel();
void lblIFLo_Wheel();
// Record 20: the offset from the tuned frequency, which the tuning (app/Tuning.h) places.
void lblBFO_Wheel();
// What the main window shows of the tuning: the offset on record 20, the BFO offset on its
// caption and on the IF shift, the tuning strip; it asks for new filters.
void ShowTuning();
// Record 23: the oscillator frequency off the IF centre; its phase step stays as it was.
void lblIFShift_Wheel();

// Record 25: the receive offset from the tune marker's place on the tuning strip (Hz of the
// strip's scale); the tuning places it.
void ScopeTune_Wheel();
// The receive offset and the BFO from a place on the tuning strip: in USB and LSB the place is
// the marker's centre, in every other mode the offset itself.
void ReceiveOffsetFromStrip(float place);

// Fills the handler slots of the records above.
void InstallValueHandlers();

}  // namespace MouseOverS
