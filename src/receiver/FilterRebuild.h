#pragma once
// The filter rebuild: re-designs the receive chain's fast-convolution filters from the front
// panel's settings (mode, audio pass band, IF filter mode and table, input type and side, NCO
// frequency) and hands the IF filter's taps to the display. The main window keeps one and runs it
// from MakeFilters.
//
// It waits between designs for a block to leave the chain, pumping messages, so a control can ask
// for another rebuild meanwhile: that call returns at once and the rebuild then runs once more.
// A failing step ends the rebuild there, traced: filters already designed keep their new design.

#include <vector>

namespace frmMainDSP {

struct ReceivePath;

class FilterRebuild {
public:
    // Re-designs rx's filters.
    void Run(ReceivePath& rx);
    bool Busy() const { return busy_; }

private:
    void RebuildOnce(ReceivePath& rx);

    bool busy_ = false;
    bool again_ = false;         // asked for while a rebuild ran
    std::vector<float> coeffs_;  // the IF filter's taps for the display
};

}  // namespace frmMainDSP
