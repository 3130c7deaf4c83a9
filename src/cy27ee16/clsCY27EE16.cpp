#include "cy27ee16/clsCY27EE16.h"

clsCY27EE16::clsCY27EE16() : DDSChipCommon(QStringLiteral("clsCY27EE16"), 100000000) {}
