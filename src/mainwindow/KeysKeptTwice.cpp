/*
 * Reports stored settings that gave way to another key holding the same value. Neither entry point
 * compares the stored text with the value in force: they pair the losing key with the winning one,
 * add the value now in use and pass all of it through Tell to ReportSettingOverridden. The values
 * come from the live state, so both calls belong after the load has applied the winners.
 */
#include "mainwindow/KeysKeptTwice.h"

#include "app/PublicTypes.h"
#include "app/PublicVars.h"
#include "dsp/clsLMSFilter_S.h"
#include "dsp/clsNoiseBlanker.h"
#include "platform/SettingsStore.h"
#include "receiver/ReceivePath.h"
#include "tuning/modSetupRX.h"

#include <QString>

namespace {

// The key that gave way, the one that won, and the value in force.
template <typename T>
void Tell(const QString& section, const QString& key, const QString& winnerSection, const QString& winnerKey, T used) {
    // The winner reads as section and key in one text, such as "[NoiseBlanker] Active".
    ReportSettingOverridden(section, key, u'[' + winnerSection + QStringLiteral("] ") + winnerKey, used);
}

// An LMS filter's section against the block's keys of the same values, `prefix` and the name.
void TellFilter(const clsLMSFilter_S& filter, const QString& atClose, const QString& prefix) {
    const QString section = QString::fromStdString(filter.Name);
    // One name serves both sides: "Mu" is looked up as it stands in the filter's section, and as
    // "LMSNRMu" or "LMSNotchMu" in the block.
    const auto tell = [&](const char* key, auto used) {
        Tell(section, QLatin1String(key), atClose, prefix + QLatin1String(key), used);
    };
    tell("FilterTaps", filter.FilterTaps());
    tell("DelayLineLen", filter.DelayLineLen());
    tell("Mu", filter.Mu());
    tell("LeakageFactor", filter.LeakageFactor());
    tell("NormaliseGain", filter.NormaliseGain());
    tell("Algorithm", filter.Algorithm());
    tell("Active", filter.Active());
}

}  // namespace

void TellKeysKeptTwice(const QString& atClose, const frmMainDSP::ReceivePath& rx) {
    const SharedState& v = PublicVars;
    const QString window = QStringLiteral("frmMain");
    Tell(window, QStringLiteral("NBOn"), atClose, QStringLiteral("AFNRActive"), v.NBOn);
    Tell(window, QStringLiteral("NROn"), atClose, QStringLiteral("LMSNRActive"), v.NROn);
    Tell(window, QStringLiteral("NRLevel"), atClose, QStringLiteral("LMSNROpt"), v.NRLevel);
    // A receive path may lack any of these objects; without one there is no value in force, so its
    // keys are passed over.
    if (rx.LMSNoiseReducer) TellFilter(*rx.LMSNoiseReducer, atClose, QStringLiteral("LMSNR"));
    if (rx.LMSNotchFilter) TellFilter(*rx.LMSNotchFilter, atClose, QStringLiteral("LMSNotch"));
    // The direction turns round here: the block's key is the one that gave way and the blanker's
    // own section is named as the winner.
    if (const clsNoiseBlanker* blanker = rx.NoiseBlanker.get()) {
        const QString section = QStringLiteral("NoiseBlanker");
        Tell(atClose, QStringLiteral("NoiseBlankerActive"), section, QStringLiteral("Active"), blanker->Active());
        Tell(atClose, QStringLiteral("NoiseBlankerThreshold"), section, QStringLiteral("Threshold"), blanker->Threshold());
        Tell(atClose, QStringLiteral("NoiseBlankerAlgorithm"), section, QStringLiteral("BlankerAlgorithm"),
             blanker->BlankerAlgorithm());
        Tell(atClose, QStringLiteral("NoiseBlankingOpt"), section, QStringLiteral("BlankingOpt"), blanker->BlankingOpt());
    }
}

void TellTuningKeptTwice(const QString& atClose, const BandSettings& inForce) {
    const QString model = modSetupRX::RXModelSection;
    // Below 1 Hz the block holds no frequency: none gave way.
    bool number = false;
    const double stored = GetSetting(atClose, QStringLiteral("FreqCurrent")).trimmed().toDouble(&number);
    // "0.5" parses and is skipped, "7100000" is told. Text that is no number, the empty text
    // included, leaves `number` false and is still handed on.
    if (!number || stored >= 1) {
        Tell(atClose, QStringLiteral("FreqCurrent"), model, QStringLiteral("TunedFrequency"), inForce.FreqCurrent);
    }
    // A receiver on a fixed crystal hears on the side of it its tuning lies.
    const bool sideByTuning = PublicVars.IQMode && !modSetupRX::VFOControl;
    // The value told is in the sense of the losing key, low side, even where the winner named is
    // HiSideLo.
    Tell(atClose, QStringLiteral("LowSideLO"), model, sideByTuning ? QStringLiteral("TunedFrequency") : QStringLiteral("HiSideLo"),
         inForce.LowSideLO);
    Tell(atClose, QStringLiteral("DemodMode"), QStringLiteral("frmMain"), QStringLiteral("DemodMode"), inForce.DemodMode);
}
