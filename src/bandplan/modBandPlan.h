#pragma once
// The band-plan list: one record per band-plan file of the program folder, made at start-up;
// a band plan's sub-bands and presets are read from its file when it is first selected.

#include "app/PublicTypes.h"

#include <QString>
#include <cstdint>
#include <vector>

struct MainBandRecord {
    QString Name;
    int32_t Index = 0;
    QString Caption;
    QString Description;
    bool Active = false;
    int32_t ActiveSubBand = 0;
    std::vector<SubBandRecord> SubBands;
    int32_t NumSubBands = 0;  // highest sub-band index
    int32_t SubBandCount = 0;
    int32_t PresetsPerSubBand = 0;
    QString FileName;  // full path
    bool Loaded = false;
};

namespace modBandPlan {

inline std::vector<MainBandRecord> MainBands;
inline int32_t CurrentMainBandIndex = 0;

// Appends the record of one band-plan file, as start-up makes it, and returns it.
MainBandRecord& AddMainBand(const QString& folder, const QString& fileName);

}  // namespace modBandPlan
