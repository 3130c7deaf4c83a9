#include "receiver/LMSFilterSettings.h"

#include "dsp/clsLMSFilter_S.h"
#include "platform/SettingsTable.h"

namespace {

using Filter = clsLMSFilter_S;

// Written for information, never read back.
const SettingsTable<LMSStrength> presetSettings{
    {"FilterTaps", &LMSStrength::FilterTaps},
    {"DelayLineLen", &LMSStrength::DelayLineLen},
    {"Mu", &LMSStrength::Mu},
    {"LeakageFactor", &LMSStrength::LeakageFactor},
    {"NormaliseGain", &LMSStrength::NormaliseGain},
    {"Algorithm", &LMSStrength::Algorithm},
};

const SettingsTable<Filter> currentSettings{
    {"FilterTaps", &Filter::FilterTaps, &Filter::FilterTaps, LMSControls::MinTaps, LMSControls::MaxTaps},
    {"DelayLineLen", &Filter::DelayLineLen, &Filter::DelayLineLen, LMSControls::MinDelay, LMSControls::MaxDelay},
    {"Mu", &Filter::Mu, &Filter::Mu, LMSControls::MinMu, LMSControls::MaxMu},
    {"LeakageFactor", &Filter::LeakageFactor, &Filter::LeakageFactor, LMSControls::MinLeakage,
     LMSControls::MaxLeakage},
    {"NormaliseGain", &Filter::NormaliseGain, &Filter::NormaliseGain},
    // The two algorithms; the noise reducer and the automatic notch.
    {"Algorithm", &Filter::Algorithm, &Filter::Algorithm, 0, 1},
    {"FilterMode", &Filter::FilterMode, &Filter::FilterMode, 0, 1},
    {"Active", &Filter::Active, &Filter::Active},
};

}  // namespace

void SaveSettings(const clsLMSFilter_S& filter)
{
    const QString section = QString::fromStdString(filter.Name);
    const auto& presets = filter.Strengths();
    for (size_t i = 0; i < presets.size(); ++i) {
        presetSettings.SaveFixed(presets[i], section, QStringLiteral("(%1)").arg(i));
    }
    currentSettings.Save(filter, section);
}

void RestoreSettings(clsLMSFilter_S& filter)
{
    currentSettings.Restore(filter, QString::fromStdString(filter.Name));
}
