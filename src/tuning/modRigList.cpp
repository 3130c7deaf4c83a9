#include "tuning/modRigList.h"

namespace modRigList {

void BuildRigList() {
    LastRigIndex = 132;
    Rigs.assign(LastRigIndex + 1, RigListEntry{});
}

}  // namespace modRigList
