#pragma once
// The bounded wait for a block to leave the receive chain, used between filter designs. A block is
// only ever found there when the waiter runs from a pump inside that chain, which cannot finish
// before the waiter returns, so the wait is short: the caller then goes on and says so in the log.

#include "platform/Clock.h"

#include <cstdint>

namespace frmMainDSP {

struct ReceivePath;

constexpr int64_t ChainIdleWaitTicks = Clock::TicksPerSecond / 10;

// Pumps messages while a block is inside rx's chain, up to ChainIdleWaitTicks; an idle chain is
// not waited for. True when the chain is idle; false, with a trace line naming `where`, when the
// bound ran out.
bool WaitForIdleChain(const ReceivePath& rx, const char* where);

}  // namespace frmMainDSP
