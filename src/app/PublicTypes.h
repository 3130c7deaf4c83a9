#pragma once
// The record types held in the shared state and in the band-plan list.

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <limits>

// One filter definition of the audio and IF filter tables (edges in Hz).
struct VariableFilter {
    int32_t DefHi = 0;
    int32_t DefLo = 0;
    int32_t Hi = 0;
    int32_t Lo = 0;
    int32_t Hi2 = 0;
    int32_t Lo2 = 0;
    bool Flag = false;
};

// One AGC speed: default and current values of the decay and attack labels, and copies.
struct VariableAGC {
    int32_t DefAttack = 0;
    int32_t Attack = 0;
    int32_t Attack2 = 0;
    int32_t DefDecay = 0;
    int32_t Decay = 0;
    int32_t Decay2 = 0;
};

// The notch-centre control's range and last value for one notch place (audio or IF).
struct NotchSetting {
    float Max = 0;
    float Min = 0;
    float Value = 0;
};

// Options of the external DRM decoder.
struct DRMOptions {
    bool RunDreamOnDRM = false;
    QString PathToDream;
    bool MuteAFOnDRM = false;
    bool CloseSoundcardOnDRM = false;
    QString DreamProgArgs;
    double DreamTaskId = 0;
    int32_t DreamWindowStyle = 0;
    bool DreamCloseOnExit = false;
    bool DreamCloseOnModeChange = false;
    bool DreamStarting = false;
};

// The seven colours of the front panel (&H00BBGGRR).
struct SDRColourScheme {
    int32_t SDRBackgroundColour = 0;
    int32_t SDRLabelColour = 0;
    int32_t SDRFrameFocusColour = 0;
    int32_t SDRFrameNormalColour = 0;
    int32_t SDRTuningColour = 0;
    int32_t ScrollableLabelNormalColour = 0;
    int32_t ScrollableLabelFocusColour = 0;
};

// The receiver settings that a sub-band or a preset holds. A block goes back to its band-plan
// file only when it was read from it (Loaded) and captured into since (Changed).
struct BandSettings {
    bool Changed = false;
    bool Loaded = false;
    int32_t FreqCurrent = 0;  // Hz; below 1 for a preset: unused
    int32_t RITCurrent = 0;
    int32_t BFOCurrent = 0;
    bool LowSideLO = false;
    int32_t TuneStep = 0;
    int32_t FilterMode = 0;
    int32_t FilterHi = 0;
    int32_t FilterLo = 0;
    bool MusicModeActive = false;
    bool DynFilterActive = false;
    bool IFFilterActive = false;
    int32_t IFFilterMode = 0;
    int32_t IFFilterLo = 0;
    int32_t IFFilterHi = 0;
    float AGCAttack = 0;
    float AGCDecay = 0;
    bool AGCOn = false;
    int32_t AGCMode = 0;
    bool NotchActive = false;
    int32_t NotchMode = 0;
    int32_t NotchType = 0;
    int32_t NotchFilterCenter = 0;  // the centre of the notch place in use, as its label holds it
    // The other place's centre: only the block kept at the close holds it.
    static constexpr int32_t NoNotchCentre = std::numeric_limits<int32_t>::min();
    int32_t NotchFilterCenterOther = NoNotchCentre;
    int32_t NotchFilterWidth = 0;
    bool NotchMirror = false;
    int32_t DemodMode = 0;
    float OutputAttenuation = 0;
    bool AFNRActive = false;
    float NBLevel = 0;
    bool LMSNRActive = false;
    int32_t LMSNRAlgorithm = 0;
    int32_t LMSNRFilterTaps = 0;
    int32_t LMSNRDelayLineLen = 0;
    double LMSNRMu = 0;
    double LMSNRLeakageFactor = 0;
    int32_t LMSNROpt = 0;
    bool LMSNRNormaliseGain = false;
    int32_t LMSNRStrength = 0;
    bool LMSNotchActive = false;
    int32_t LMSNotchAlgorithm = 0;
    int32_t LMSNotchFilterTaps = 0;
    int32_t LMSNotchDelayLineLen = 0;
    double LMSNotchMu = 0;
    double LMSNotchLeakageFactor = 0;
    int32_t LMSNotchOpt = 0;
    bool LMSNotchNormaliseGain = false;
    int32_t LMSNotchStrength = 0;
    bool NoiseBlankerActive = false;
    double NoiseBlankerThreshold = 0;
    int32_t NoiseBlankingOpt = 0;
    int32_t NoiseBlankerAlgorithm = 0;
};

// The records of a band plan are fixed in number: 18 sub-bands, each with 18 presets.
inline constexpr int32_t SubBandsPerBand = 18;
inline constexpr int32_t PresetsPerSubBandSlots = 18;

// One user preset of a sub-band.
struct PresetRecord {
    QString Name;
    int32_t Index = 0;
    QString Caption;  // whole, as the file holds it; cut to 7 characters only where it is shown
    QString Description;
    BandSettings Settings;
    bool Active = false;
    QString When;  // time stamp of the last store
};

// One sub-band of a band plan.
struct SubBandRecord {
    QString Name;
    int32_t Index = 0;
    QString Caption;  // whole, as the file holds it; cut to 6 characters only where it is shown
    QString Description;
    BandSettings Settings;
    int32_t FreqMin = -1;  // Hz; -1 none
    int32_t FreqMax = -1;
    std::array<PresetRecord, PresetsPerSubBandSlots> Presets{};
    int32_t ActivePreset = -1;  // -1 none
    int32_t NumPresets = PresetsPerSubBandSlots;
    int32_t PresetSlots = PresetsPerSubBandSlots;
    bool Visible = false;  // one of FreqMin, FreqMax and Settings.FreqCurrent is 0 or more
};

// One band plan: one "*.bpl" file of the program folder.
struct MainBandRecord {
    QString Name;  // the file name without its extension
    int32_t Index = 0;
    QString Caption;
    QString Description;
    bool Active = false;
    int32_t ActiveSubBand = 0;
    std::array<SubBandRecord, SubBandsPerBand> SubBands{};
    int32_t NumSubBands = SubBandsPerBand - 1;  // the highest sub-band index in use, not a count
    int32_t SubBandCount = SubBandsPerBand;
    int32_t PresetsPerSubBand = PresetsPerSubBandSlots;
    QString FileName;  // full path
    bool Loaded = false;  // read from its file; until then the file is never written
};

// One entry of a recording's catalogue.
struct LogRecord {
    QDateTime LogDate;
    int32_t Frequency = 0;  // 0.1 Hz
    int32_t StartOffset = 0;
    int32_t EndOffset = 0;
};
