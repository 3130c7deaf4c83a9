#pragma once
// The rigs a user may choose for the Hamlib driver, by the list's model number (maker x 100 +
// model, Hamlib's numbering before version 4), which stored settings and the configuration
// dialog use. Start-up builds it once.

#include <QString>
#include <cstdint>
#include <vector>

struct RigListEntry {
    int32_t Index = 0;  // the row's own position
    int32_t RigNo = 0;
    QString Desc;       // maker and model joined by a colon
    QString Version;    // of the rig's backend, where known
    QString Status;     // of the rig's backend, where known
};

namespace modRigList {

inline std::vector<RigListEntry> Rigs;  // rows 0 to LastRigIndex once built, ascending by RigNo
inline int32_t LastRigIndex = 0;

void BuildRigList();
// The Desc of the rig numbered RigNo; empty when the list has none.
QString RigDescByNo(int32_t RigNo);
// The number Hamlib 4 gives the list's rig RigNo (maker x 1000 + model); numbers below 100 are
// Hamlib's own and stay.
int32_t HamlibModel(int32_t RigNo);

}  // namespace modRigList
