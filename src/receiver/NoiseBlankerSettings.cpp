#include "receiver/NoiseBlankerSettings.h"

#include "dsp/clsNoiseBlanker.h"
#include "platform/SettingsTable.h"

namespace {

using Blanker = clsNoiseBlanker;

const SettingsTable<Blanker> blankerSettings{
    {"Active", &Blanker::Active, &Blanker::Active},
    {"Threshold", &Blanker::Threshold, &Blanker::Threshold},
    {"BlankerAlgorithm", &Blanker::BlankerAlgorithm, &Blanker::BlankerAlgorithm},
    {"IQMode", &Blanker::IQMode, &Blanker::IQMode},
    {"BlankingOpt", &Blanker::BlankingOpt, &Blanker::BlankingOpt},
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
