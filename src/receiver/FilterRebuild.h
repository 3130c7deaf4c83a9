#pragma once
// The filter rebuild: re-designs the receive chain's fast-convolution filters from the front
// panel's settings (mode, audio pass band, IF filter mode and table, input type and side, NCO
// frequency) and hands the IF filter's taps to the display. The main window keeps one and runs it
// from MakeFilters.
//
// A changed setting asks for a rebuild with Request rather than running one: a single user action
// (a mode click) changes several settings, each of which asks, and the requests meet in one
// rebuild. With the receiver off that rebuild runs from the message loop once the handler that
// asked has returned; with the receiver on the post-block work takes it (RunRequested), so the
// filters change between blocks.
//
// It waits between designs for a block to leave the chain, pumping messages, so a control can ask
// for another rebuild meanwhile: that call returns at once and the rebuild then runs once more.
// A failing step ends the rebuild there, traced: filters already designed keep their new design.

#include <QObject>
#include <cstdint>
#include <memory>
#include <vector>

namespace frmMainDSP {

struct ReceivePath;

class FilterRebuild {
public:
    // Re-designs rx's filters now; a pending request is met by it.
    void Run(ReceivePath& rx);
    bool Busy() const { return busy_; }

    // Asks for one rebuild for the settings as they will be when it runs, of the path the owner's
    // rx then holds (none once the unload has released it); rx lives as long as this object.
    void Request(const std::unique_ptr<ReceivePath>& rx);
    bool Requested() const { return requested_; }
    // Meets a pending request: the rebuild, a wait for the chain to leave its block, and the
    // display's tuning shape re-placed. Nothing when none is pending.
    void RunRequested(ReceivePath& rx);
    // Rebuilds completed since this object was made.
    int64_t Rebuilds() const { return rebuilds_; }

private:
    void RebuildOnce(ReceivePath& rx);

    bool busy_ = false;
    bool again_ = false;         // asked for while a rebuild ran
    bool requested_ = false;     // a setting changed since the last rebuild began
    bool posted_ = false;        // a run from the message loop is on its way
    int64_t rebuilds_ = 0;
    std::vector<float> coeffs_;  // the IF filter's taps for the display
    QObject context_;            // a posted run goes with this object
};

}  // namespace frmMainDSP
