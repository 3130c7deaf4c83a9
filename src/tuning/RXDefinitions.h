#pragma once
// The receiver model table. Its rows are filled with the receiver-model work; start-up builds
// the table once.

#include <QString>
#include <cstdint>
#include <vector>

struct RxDefinition {
    QString ModelName;
};

namespace RXDefinitions {

inline std::vector<RxDefinition> RXModels;  // rows 0 to 24 once built

void Initialise();

}  // namespace RXDefinitions
