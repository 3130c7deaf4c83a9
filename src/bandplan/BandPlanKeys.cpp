#include "bandplan/BandPlanKeys.h"

#include "app/DemodModes.h"
#include "dsp/clsLMSFilter_S.h"
#include "app/ReceiveOffset.h"
#include "dsp/clsNoiseBlanker.h"
#include "platform/SettingsStore.h"
#include "receiver/LMSFilterSettings.h"
#include "receiver/ReceivePath.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <type_traits>

namespace BandPlanKeys {

namespace {

using BS = BandSettings;

const frmMainDSP::ReceivePath* liveDefaults = nullptr;

std::optional<double> FromField(Reader) { return std::nullopt; }

template <int Value>
std::optional<double> Fixed(Reader) { return Value; }

// Live values of the receiver's noise filters; the field's own value when one does not exist.
template <typename Object, typename Value>
std::optional<double> Live(std::shared_ptr<Object> frmMainDSP::ReceivePath::*member, Value (Object::*get)() const) {
    if (liveDefaults == nullptr) return std::nullopt;
    const std::shared_ptr<Object>& object = liveDefaults->*member;
    if (!object) return std::nullopt;
    return static_cast<double>(((*object).*get)());
}

template <typename Value, Value (clsLMSFilter_S::*Get)() const>
std::optional<double> Notch(Reader) { return Live(&frmMainDSP::ReceivePath::LMSNotchFilter, Get); }
template <typename Value, Value (clsLMSFilter_S::*Get)() const>
std::optional<double> Reducer(Reader) { return Live(&frmMainDSP::ReceivePath::LMSNoiseReducer, Get); }
template <typename Value, Value (clsNoiseBlanker::*Get)() const>
std::optional<double> Blanker(Reader) { return Live(&frmMainDSP::ReceivePath::NoiseBlanker, Get); }

std::optional<double> BFODefault(Reader reader) { return reader == Reader::Preset ? 1 : 0; }

// Hz: the notch centres of the audio and the IF notch lie within the sound card's span. The
// centre lives on in a single-precision value label, whose capture would overflow a Long near
// the type's ends.
constexpr int32_t NotchReach = 48000;
// The noise reducer's strength buttons.
constexpr int32_t StrengthButtons = 3;
// What the front panel's labels reach, where a block's value goes: the IF filter's edges, the AGC's
// times (ms and 0.1 s), the output level (0.01 dB), and the blanker level (its label's full
// scale over 2.5 times its range).
constexpr int32_t IFEdgeReach = 6000;
constexpr int32_t MaxAGCAttack = 100, MaxAGCDecay = 200;
constexpr int32_t MinOutput = -10000, MaxOutput = 8000;
constexpr double MaxNBLevel = double(1 / 2.5f);
// -1 in a block is "none": the frequency of a block never tuned; the preset's, the table's or the
// width in force for a filter edge or the notch's width; the speed before the user speed for the
// AGC's mode.
constexpr int32_t None = -1;
// Hz that a tuning in tenths of a hertz reaches within a Long.
constexpr int32_t MaxHz = std::numeric_limits<int32_t>::max() / 10;
// The span positions of an I/Q input, 48000 Hz (a real IF's 24000 Hz lie within it); the BFO
// offset lies within the span from either side.
constexpr int32_t MaxPosition = 4 * ReceiveOffset::Quarter - 1;
constexpr int32_t MaxBFOOffset = 4 * ReceiveOffset::Quarter;
// The AGC's speeds: 0 off, 1 to 3 fast, normal and slow, 4 the user speed.
constexpr int32_t UserSpeed = 4;
// Any notch width: one above 12999 Hz reads as the standard width.
constexpr double NoUpperLimit = std::numeric_limits<double>::infinity();

using L = clsLMSFilter_S;
using NB = clsNoiseBlanker;

template <typename T>
Key Plain(const char* name, T BS::*field, std::optional<double> (*defaultValue)(Reader),
          double low = -std::numeric_limits<double>::infinity(), double high = std::numeric_limits<double>::infinity()) {
    return {name, field, Field(field), defaultValue, low, high};
}

// The LMS panel's ranges: a Mu or leakage beyond them makes the filters diverge at once.
using namespace LMSControls;

}  // namespace

void LiveDefaults(const frmMainDSP::ReceivePath* rx) { liveDefaults = rx; }

const std::vector<Key>& SettingsKeys() {
    static const std::vector<Key> keys{
        Plain("DemodMode", &BS::DemodMode, FromField, 0, DemodModes::Count - 1),
        Plain("FreqCurrent", &BS::FreqCurrent, FromField, None, MaxHz),
        Plain("RITCurrent", &BS::RITCurrent, Fixed<12000>, 0, MaxPosition),
        Plain("BFOCurrent", &BS::BFOCurrent, BFODefault, -MaxBFOOffset, MaxBFOOffset),
        Plain("LowSideLO", &BS::LowSideLO, FromField),
        // Hz: the apply picks the largest step of the table not above it, none below them all.
        Plain("TuneStep", &BS::TuneStep, Fixed<1000>, 0, MaxHz),
        Plain("MusicModeActive", &BS::MusicModeActive, Fixed<0>),
        Plain("DynFilterActive", &BS::DynFilterActive, Fixed<0>),
        Plain("IFFilterActive", &BS::IFFilterActive, Fixed<0>),
        Plain("IFFilterMode", &BS::IFFilterMode, Fixed<2>, 0, 2),
        Plain("IFFilterHi", &BS::IFFilterHi, Fixed<4500>, None, IFEdgeReach),
        Plain("IFFilterLo", &BS::IFFilterLo, Fixed<50>, None, IFEdgeReach),
        // The audio filter table's rows.
        Plain("FilterMode", &BS::FilterMode, FromField, 0, 8),
        Plain("FilterHi", &BS::FilterHi, Fixed<-1>, None, DemodModes::AudioRange.Hi),
        Plain("FilterLo", &BS::FilterLo, Fixed<-1>, None, DemodModes::AudioRange.Hi),
        Plain("AGCOn", &BS::AGCOn, Fixed<-1>),
        Plain("AGCMode", &BS::AGCMode, Fixed<2>, None, UserSpeed),
        Plain("AGCAttack", &BS::AGCAttack, Fixed<10>, 0, MaxAGCAttack),
        Plain("AGCDecay", &BS::AGCDecay, Fixed<10>, 0, MaxAGCDecay),
        Plain("NotchActive", &BS::NotchActive, Fixed<0>),
        Plain("NotchMode", &BS::NotchMode, Fixed<1>, 0, 1),
        Plain("NotchType", &BS::NotchType, Fixed<0>, 0, 1),
        Plain("NotchFilterCenter", &BS::NotchFilterCenter, Fixed<1000>, -NotchReach, NotchReach),
        Plain("NotchFilterWidth", &BS::NotchFilterWidth, Fixed<100>, None, NoUpperLimit),
        Plain("NotchMirror", &BS::NotchMirror, Fixed<0>),
        Plain("OutputAttenuation", &BS::OutputAttenuation, Fixed<0>, MinOutput, MaxOutput),
        Plain("AFNRActive", &BS::AFNRActive, Fixed<0>),
        Plain("NBLevel", &BS::NBLevel, Fixed<0>, 0, MaxNBLevel),
        Plain("LMSNotchActive", &BS::LMSNotchActive, Fixed<0>),
        Plain("LMSNotchAlgorithm", &BS::LMSNotchAlgorithm, Notch<int32_t, &L::Algorithm>, 0, 1),
        Plain("LMSNotchDelayLineLen", &BS::LMSNotchDelayLineLen, Notch<int32_t, &L::DelayLineLen>, MinDelay, MaxDelay),
        Plain("LMSNotchFilterTaps", &BS::LMSNotchFilterTaps, Notch<int32_t, &L::FilterTaps>, MinTaps, MaxTaps),
        Plain("LMSNotchLeakageFactor", &BS::LMSNotchLeakageFactor, Notch<double, &L::LeakageFactor>, MinLeakage, MaxLeakage),
        Plain("LMSNotchMu", &BS::LMSNotchMu, Notch<double, &L::Mu>, MinMu, MaxMu),
        Plain("LMSNotchNormaliseGain", &BS::LMSNotchNormaliseGain, Notch<bool, &L::NormaliseGain>),
        Plain("LMSNotchOpt", &BS::LMSNotchOpt, Notch<int32_t, &L::Opt>, 0, StrengthButtons - 1),
        Plain("LMSNotchStrength", &BS::LMSNotchStrength, Notch<int32_t, &L::Strength>, 0, StrengthButtons - 1),
        Plain("LMSNRActive", &BS::LMSNRActive, Fixed<0>),
        Plain("LMSNRAlgorithm", &BS::LMSNRAlgorithm, Reducer<int32_t, &L::Algorithm>, 0, 1),
        Plain("LMSNRDelayLineLen", &BS::LMSNRDelayLineLen, Reducer<int32_t, &L::DelayLineLen>, MinDelay, MaxDelay),
        Plain("LMSNRFilterTaps", &BS::LMSNRFilterTaps, Reducer<int32_t, &L::FilterTaps>, MinTaps, MaxTaps),
        Plain("LMSNRLeakageFactor", &BS::LMSNRLeakageFactor, Reducer<double, &L::LeakageFactor>, MinLeakage, MaxLeakage),
        Plain("LMSNRMu", &BS::LMSNRMu, Reducer<double, &L::Mu>, MinMu, MaxMu),
        Plain("LMSNRNormaliseGain", &BS::LMSNRNormaliseGain, Reducer<bool, &L::NormaliseGain>),
        // "LMSNROpt" keeps the strength index: read into the strength button's index that
        // applying the block selects, written from the block's strength. Both take a button's
        // index, so that what one writes the other reads.
        {"LMSNROpt", &BS::LMSNROpt, Field(&BS::LMSNRStrength), Reducer<int32_t, &L::Opt>, 0, StrengthButtons - 1},
        {"LMSNRStrength", &BS::LMSNRStrength, std::nullopt, Reducer<int32_t, &L::Strength>, 0, StrengthButtons - 1},
        Plain("NoiseBlankerActive", &BS::NoiseBlankerActive, Fixed<0>),
        Plain("NoiseBlankerAlgorithm", &BS::NoiseBlankerAlgorithm, Blanker<int32_t, &NB::BlankerAlgorithm>, 0, 1),
        Plain("NoiseBlankerThreshold", &BS::NoiseBlankerThreshold, Blanker<float, &NB::Threshold>, 10, 50),
        Plain("NoiseBlankingOpt", &BS::NoiseBlankingOpt, Blanker<int32_t, &NB::BlankingOpt>, 0, 2),
    };
    return keys;
}

namespace {

// A key's Long range, within the type's.
int32_t LongLimit(double limit) {
    using Long = std::numeric_limits<int32_t>;
    return int32_t(std::clamp(limit, double(Long::min()), double(Long::max())));
}

}  // namespace

namespace {

// The block kept in the settings store holds these keys beside a band plan's.
const std::vector<Key>& ReceiverKeys() {
    static const std::vector<Key> keys = [] {
        std::vector<Key> all = SettingsKeys();
        // The centre of the notch place not in use ("NotchFilterCenter" is the one in use).
        all.push_back(Plain("NotchFilterCenterOther", &BS::NotchFilterCenterOther, FromField, -NotchReach, NotchReach));
        return all;
    }();
    return keys;
}

}  // namespace

void SaveToSettings(const QString& section, const BandSettings& block) {
    for (const Key& key : ReceiverKeys()) {
        if (!key.Source) continue;
        const QString name = QString::fromLatin1(key.Name);
        std::visit(
            [&](auto member) {
                const auto value = block.*member;
                using T = std::remove_const_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>) SaveSettingBool(section, name, value);
                else if constexpr (std::is_same_v<T, int32_t>) {
                    if (value >= key.Low && value <= key.High) SaveSettingLong(section, name, value);
                } else if constexpr (std::is_same_v<T, float>) SaveSettingSingle(section, name, value);
                else SaveSettingDouble(section, name, value);
            },
            *key.Source);
    }
}

bool RestoreFromSettings(const QString& section, BandSettings& block) {
    // A section without the key holds no block; an empty or hand-edited one is read and told as
    // any other key (a line end cannot be a stored value).
    const QString missing = QStringLiteral("\n");
    if (GetSetting(section, QStringLiteral("FreqCurrent"), missing) == missing) return false;
    for (const Key& key : ReceiverKeys()) {
        const QString name = QString::fromLatin1(key.Name);
        std::visit(
            [&](auto member) {
                auto& field = block.*member;
                using T = std::remove_reference_t<decltype(field)>;
                if constexpr (std::is_same_v<T, bool>) field = GetSettingBool(section, name, field);
                else if constexpr (std::is_same_v<T, int32_t>) {
                    field = GetSettingLongWithin(section, name, field, LongLimit(key.Low), LongLimit(key.High));
                } else if constexpr (std::is_same_v<T, float>) {
                    field = GetSettingSingleWithin(section, name, field, float(key.Low), float(key.High));
                } else {
                    field = GetSettingDoubleWithin(section, name, field, key.Low, key.High);
                }
            },
            key.Target);
    }
    return true;
}

}  // namespace BandPlanKeys
