#include "receiver/LMSFilterSettings.h"

#include "dsp/clsLMSFilter_S.h"
#include "platform/SettingsStore.h"


void SaveSettings(const clsLMSFilter_S& filter)
{
    const QString section = QString::fromStdString(filter.Name);
    const auto& presets = filter.Strengths();
    for (size_t i = 0; i < presets.size(); ++i) {
        const LMSStrength& p = presets[i];
        const QString index = QStringLiteral("(%1)").arg(i);
        SaveSettingLong(section, "FilterTaps" + index, p.FilterTaps);
        SaveSettingLong(section, "DelayLineLen" + index, p.DelayLineLen);
        SaveSettingDouble(section, "Mu" + index, p.Mu);
        SaveSettingDouble(section, "LeakageFactor" + index, p.LeakageFactor);
        SaveSettingBool(section, "NormaliseGain" + index, p.NormaliseGain);
        SaveSettingBool(section, "Algorithm" + index, p.Algorithm);
    }
    SaveSettingLong(section, "FilterTaps", filter.FilterTaps());
    SaveSettingLong(section, "DelayLineLen", filter.DelayLineLen());
    SaveSettingDouble(section, "Mu", filter.Mu());
    SaveSettingDouble(section, "LeakageFactor", filter.LeakageFactor());
    SaveSettingBool(section, "NormaliseGain", filter.NormaliseGain());
    SaveSettingLong(section, "Algorithm", filter.Algorithm());
    SaveSettingLong(section, "FilterMode", filter.FilterMode());
    SaveSettingBool(section, "Active", filter.Active());
}

namespace {

// A stored value outside its control's range (or not a number, which compares with nothing)
// keeps the current one.
template <typename T>
T WithinControl(T stored, T low, T high, T current)
{
    return stored >= low && stored <= high ? stored : current;
}

}  // namespace

void RestoreSettings(clsLMSFilter_S& filter)
{
    const QString section = QString::fromStdString(filter.Name);
    filter.FilterTaps(WithinControl(GetSettingLong(section, "FilterTaps", filter.FilterTaps()), LMSControls::MinTaps,
                                    LMSControls::MaxTaps, filter.FilterTaps()));
    filter.DelayLineLen(WithinControl(GetSettingLong(section, "DelayLineLen", filter.DelayLineLen()),
                                      LMSControls::MinDelay, LMSControls::MaxDelay, filter.DelayLineLen()));
    filter.Mu(WithinControl(GetSettingDouble(section, "Mu", filter.Mu()), LMSControls::MinMu, LMSControls::MaxMu,
                            filter.Mu()));
    filter.LeakageFactor(WithinControl(GetSettingDouble(section, "LeakageFactor", filter.LeakageFactor()),
                                       LMSControls::MinLeakage, LMSControls::MaxLeakage, filter.LeakageFactor()));
    filter.NormaliseGain(GetSettingBool(section, "NormaliseGain", filter.NormaliseGain()));
    filter.Algorithm(GetSettingLong(section, "Algorithm", filter.Algorithm()));
    filter.FilterMode(GetSettingLong(section, "FilterMode", filter.FilterMode()));
    filter.Active(GetSettingBool(section, "Active", filter.Active()));
}
