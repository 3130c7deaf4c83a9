#pragma once
// The value handlers of the adjustable labels for the audio and IF filter edges, the BFO and the
// IF shift: each applies its record's Value to the shared state, and shows it. They read only the
// records and the shared state, and set the controls that show a value without running a handler.
// A restore sets the edges through the setters below, as a wheel turn does.

#include <cstdint>

namespace MouseOverS {

// The audio filter's edges in force, Hz, and shown on the sliders, their read-outs and records 7
// and 8. In Track the IF filter follows.
void SetFilterEdges(int32_t lo, int32_t hi);
// Records 7 and 8: the audio filter's high and low edge.
void lblFilterHi_Wheel();
void lblFilterLo_Wheel();
// The IF filter's high or low edge, Hz, in its table entry for the IF filter and demodulation
// modes and in force, shown on record 17 or 18.
void SetIFEdge(bool high, int32_t hz);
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
