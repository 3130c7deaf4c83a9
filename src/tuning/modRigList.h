#pragma once
// The Hamlib rig list. Its entries are filled with the Hamlib work; start-up builds it once.

#include <QString>
#include <cstdint>
#include <vector>

struct RigListEntry {
    int32_t RigNo = 0;
    QString Description;
};

namespace modRigList {

inline std::vector<RigListEntry> Rigs;  // entries 0 to LastRigIndex once built
inline int32_t LastRigIndex = 0;

void BuildRigList();

}  // namespace modRigList
