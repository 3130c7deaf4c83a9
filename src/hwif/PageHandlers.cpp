/*
 * Keeps the handlers the receiver does not drive on the current model's settings.
 */
#include "hwif/PageHandlers.h"

#include "app/PublicVars.h"
#include "hwif/clsDDSParallelIF.h"
#include "hwif/clsDDSSerialIF.h"
#include "tuning/modSetupRX.h"

namespace PageHandlers {

namespace {

template <typename Handler>
void Follow(Handler* handler) {
    // The driving handler is left alone, since standing by is only for the others.
    if (handler == nullptr || handler == modSetupRX::IFHandler.get()) return;
    handler->Standby(modSetupRX::RXModelSection);
    handler->RestoreSettings();
}

}  // namespace

void FollowModel() {
    Follow(PublicVars.DDSSerialIF.get());
    Follow(PublicVars.DDSParallelIF.get());
}

}  // namespace PageHandlers
