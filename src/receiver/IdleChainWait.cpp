/*
 * Pumps messages until the chain's busy flag clears or a deadline, taken once at entry, has
 * passed.
 */
#include "receiver/IdleChainWait.h"

#include "app/PumpMessages.h"
#include "app/frmLog.h"
#include "receiver/ReceivePath.h"

namespace frmMainDSP {

bool WaitForIdleChain(const ReceivePath& rx, const char* where) {
    const int64_t deadline = CurrentClock().NowTicks() + ChainIdleWaitTicks;
    while (rx.DSPBusy) {
        // Tested before each pump: the bound limits when one may begin, not how long it runs.
        if (CurrentClock().NowTicks() >= deadline) {
            frmLog::AddLog(QString::fromUtf8(where) + QStringLiteral(":receive chain busy, going on"));
            return false;
        }
        PumpMessages();
    }
    return true;
}

}  // namespace frmMainDSP
