#include "bandplan/modBandPlan.h"

#include <QDir>

namespace modBandPlan {

MainBandRecord& AddMainBand(const QString& folder, const QString& fileName) {
    MainBandRecord& band = MainBands.emplace_back();
    band.FileName = QDir(folder).filePath(fileName);
    band.Name = fileName.left(fileName.size() - 4);
    band.Index = static_cast<int32_t>(MainBands.size() - 1);
    band.Active = false;
    band.ActiveSubBand = 0;
    band.Caption = band.Name;
    band.Description = band.Name;
    band.SubBandCount = 18;
    band.PresetsPerSubBand = 18;
    return band;
}

}  // namespace modBandPlan
