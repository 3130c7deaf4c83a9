#include "tuning/RXDefinitions.h"

#include "app/ErrorPolicy.h"

namespace RXDefinitions {

void Initialise() {
    ErrorPolicy::TraceLine(QStringLiteral("RxDefinitions.Initialise:Start"));
    RXModels.assign(25, RxDefinition{});
    ErrorPolicy::TraceLine(QStringLiteral("RxDefinitions.Initialise:End"));
}

}  // namespace RXDefinitions
