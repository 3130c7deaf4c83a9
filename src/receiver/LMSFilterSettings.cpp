/*
 * Moves an LMS filter's values to and from the settings store through two constant tables, each
 * serving both saving and restoring, so that a key and its range are declared once. One table
 * works on the plain record of a strength, the other on the filter itself through its accessors.
 * Saving writes both sets in one call; restoring takes two, whose order is the owner's to keep.
 */
#include "receiver/LMSFilterSettings.h"

#include "dsp/clsLMSFilter_S.h"
#include "platform/SettingsTable.h"

#include <span>

namespace {

using Filter = clsLMSFilter_S;

using Preset = SettingsTable<LMSStrength>;
using LMSControls::MaxDelay, LMSControls::MaxMu, LMSControls::MaxLeakage, LMSControls::MaxTaps;

// Each strength's values as its last selection of another strength stored them; 0 is a strength
// never stored (the notch's second one), the rest of each range the LMS panel's.
const Preset presetSettings{
    {"FilterTaps", &LMSStrength::FilterTaps, Preset::Restored{}, 0, MaxTaps},
    {"DelayLineLen", &LMSStrength::DelayLineLen, Preset::Restored{}, 0, MaxDelay},
    {"Mu", &LMSStrength::Mu, Preset::Restored{}, 0.0, MaxMu},
    {"LeakageFactor", &LMSStrength::LeakageFactor, Preset::Restored{}, 0.0, MaxLeakage},
    {"NormaliseGain", &LMSStrength::NormaliseGain, Preset::Restored{}},
    {"Algorithm", &LMSStrength::Algorithm, Preset::Restored{}},
};

// The position in Strengths() becomes part of the key: index 0 gives "(0)", as in "FilterTaps(0)".
// Reordering the strengths would hand stored values to the wrong one.
QString PresetSuffix(size_t index) { return QStringLiteral("(%1)").arg(index); }

// The lower bounds are the panel's own here: a stored tap count of 0 suits a preset, but is out of
// range for the running filter, which needs 17 or more.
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
        presetSettings.Save(presets[i], section, PresetSuffix(i));
    }
    currentSettings.Save(filter, section);
}

void RestoreSettings(clsLMSFilter_S& filter)
{
    currentSettings.Restore(filter, QString::fromStdString(filter.Name));
}

void RestorePresets(clsLMSFilter_S& filter)
{
    const QString section = QString::fromStdString(filter.Name);
    // A view of the filter's own records: the loop writes into them in place, past the filter's
    // setters.
    const std::span<LMSStrength> presets = filter.Strengths();
    for (size_t i = 0; i < presets.size(); ++i) presetSettings.Restore(presets[i], section, PresetSuffix(i));
}
