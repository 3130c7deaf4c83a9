#include "receiver/IdleChainWait.h"

#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "app/frmLog.h"

namespace frmMainDSP {

bool WaitForIdleChain(const char* where, FirstPump first) {
    if (first == FirstPump::Yes) PumpMessages();
    const int64_t deadline = CurrentClock().NowTicks() + ChainIdleWaitTicks;
    while (PublicVars.DSPBusy) {
        if (CurrentClock().NowTicks() >= deadline) {
            frmLog::AddLog(QString::fromUtf8(where) + QStringLiteral(":receive chain busy, going on"));
            return false;
        }
        PumpMessages();
    }
    return true;
}

}  // namespace frmMainDSP
