#include "tuning/RXDefinitions.h"

#include "app/frmLog.h"

namespace RXDefinitions {

void Initialise() {
    frmLog::AddLog(QStringLiteral("RxDefinitions.Initialise:Start"));
    RXModels.assign(25, RxDefinition{});
    frmLog::AddLog(QStringLiteral("RxDefinitions.Initialise:End"));
}

}  // namespace RXDefinitions
