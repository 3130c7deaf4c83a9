/*
 * Saves and restores a noise blanker through one table of its accessors, so both directions share
 * the same keys and ranges.
 */
#include "receiver/NoiseBlankerSettings.h"

#include "dsp/clsNoiseBlanker.h"
#include "platform/SettingsTable.h"

namespace {

using Blanker = clsNoiseBlanker;

// The bounds apply to stored values: a BlankingOpt of 2 is in range, 3 is not. The switches carry
// no bounds. Renaming a key would orphan the value already stored under it.
const SettingsTable<Blanker> blankerSettings{
    {"Active", &Blanker::Active, &Blanker::Active},
    // The threshold as the blanker's slider sets it; the two algorithms; "L", "M" and "H".
    {"Threshold", &Blanker::Threshold, &Blanker::Threshold, 10.0f, 50.0f},
    {"BlankerAlgorithm", &Blanker::BlankerAlgorithm, &Blanker::BlankerAlgorithm, 0, 1},
    {"IQMode", &Blanker::IQMode, &Blanker::IQMode},
    {"BlankingOpt", &Blanker::BlankingOpt, &Blanker::BlankingOpt, 0, 2},
};

}  // namespace

void SaveSettings(const clsNoiseBlanker& blanker)
{
    blankerSettings.Save(blanker, QString::fromStdString(blanker.Name));
}

void RestoreSettings(clsNoiseBlanker& blanker)
{
    blankerSettings.Restore(blanker, QString::fromStdString(blanker.Name));
}
