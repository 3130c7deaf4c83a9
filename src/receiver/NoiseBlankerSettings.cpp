#include "receiver/NoiseBlankerSettings.h"

#include "dsp/clsNoiseBlanker.h"
#include "platform/SettingsStore.h"

void SaveSettings(const clsNoiseBlanker& blanker)
{
    const QString section = QString::fromStdString(blanker.Name);
    SaveSettingBool(section, "Active", blanker.Active());
    SaveSettingSingle(section, "Threshold", blanker.Threshold());
    SaveSettingLong(section, "BlankerAlgorithm", blanker.BlankerAlgorithm());
    SaveSettingBool(section, "IQMode", blanker.IQMode());
    SaveSettingLong(section, "BlankingOpt", blanker.BlankingOpt());
}

void RestoreSettings(clsNoiseBlanker& blanker)
{
    const QString section = QString::fromStdString(blanker.Name);
    blanker.Active(GetSettingBool(section, "Active", blanker.Active()));
    blanker.Threshold(GetSettingSingle(section, "Threshold", blanker.Threshold()));
    blanker.BlankerAlgorithm(GetSettingLong(section, "BlankerAlgorithm", blanker.BlankerAlgorithm()));
    blanker.IQMode(GetSettingBool(section, "IQMode", blanker.IQMode()));
    blanker.BlankingOpt(GetSettingLong(section, "BlankingOpt", blanker.BlankingOpt()));
}
