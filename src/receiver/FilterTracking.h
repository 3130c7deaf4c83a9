#pragma once
// The filter half of the post-block work, which the main window's post-block tick runs after the
// S-meter and statistics: a filter rebuild that a setting asked for while the receiver ran, the
// Dyn filter and the automatic notch moved after the strongest audio tone the audio stage found,
// and the notch rebuild. It first pumps until no block is inside a receive chain; when one stays
// there the filters are left for the next tick. Failing steps are skipped and traced, in
// development mode too: the work runs from a timer tick, where an error would have nowhere to go.

#include <cstdint>

namespace frmMainDSP {

class FilterRebuild;
struct ReceivePath;

constexpr int32_t DynMoveHz = 100;           // the Dyn filter follows moves larger than this
constexpr int32_t AutoNotchHalfWidth = 100;  // Hz either side of the tracked tone

// The tracking of rx's filters, from its readings; a pending request of `rebuild` is met on rx.
void TrackFilters(FilterRebuild& rebuild, ReceivePath& rx);

}  // namespace frmMainDSP

namespace MouseOverS {

// The notch centre, Hz, for an audio frequency: itself at the audio notch, and at the IF notch the
// IF frequency where a tone of that audio frequency lies (app/TunedIF.h). The automatic
// notch places its tracked tone by it.
int32_t NotchCentreFor(double audioHz);
// The notch centre at the IF for the notch-centre label's (record 11) offset: the label's offset
// from the IF centre.
double IFNotchCentre(float offset);

}  // namespace MouseOverS
