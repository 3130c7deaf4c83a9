#pragma once
// The shared state through which the subsystems meet: the long-lived objects made at start-up,
// the run flags, the front-panel settings the receive chain reads on every block, the filter,
// notch and AGC tables, the tuning state, the stored options and the colour scheme. The receive
// path's own objects and state (filters, LMS filters, blanker, AGC, level rings) are the path's.
//
// Object references are shared pointers: the classes of most of them live in folders above this
// one, and a shared pointer needs only their declaration here. The objects that lower folders
// call (the VFO, the display) are held through the service interfaces declared in this folder.

#include "app/PublicTypes.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class VFOService;
class SpectrumAnalyserService;
class clsDDSSerialIF;
class clsDDSParallelIF;
class clsDDSNullIF;
class clsFTDIDRB30;
class clsFTDIUS232C;
class clsFT232IF;
class clsAD9835;
class clsAD9850;
class clsAD9851;
class clsAD9951;
class clsCY27EE16;
class clsSoftDDS;
class clsHamlib;
class clsEXTIODDS;
class Profiler;
class clsComDlg;

// Every member states its first value here; a fresh SharedState is a fresh program's state.
struct SharedState {
    // Run flags and fixed values.
    bool RunningInIDE = false;  // development mode: errors reported, not skipped
    bool TraceOn = false;       // "trace" on the command line
    bool PowerOn = false;       // the receiver is on (sound card running)
    int32_t IFCentre = 0;       // Hz; 12000 from start-up on
    bool ConfigOpen = false;
    bool ApplyingPreset = false;
    int16_t FocusArea = 0;
    bool PassbandDisplayBusy = false;

    // Shared objects, in creation order.
    std::shared_ptr<VFOService> VFO;
    std::shared_ptr<clsDDSSerialIF> DDSSerialIF;
    std::shared_ptr<clsDDSParallelIF> DDSParallelIF;
    std::shared_ptr<clsDDSNullIF> DDSNullIF;
    std::shared_ptr<clsFTDIDRB30> FTDIDRB30;
    std::shared_ptr<clsFTDIUS232C> FTDIUS232C;
    std::shared_ptr<clsFT232IF> FT232IF;
    std::shared_ptr<clsAD9835> AD9835;
    std::shared_ptr<clsAD9850> AD9850;
    std::shared_ptr<clsAD9851> AD9851;
    std::shared_ptr<clsAD9951> AD9951;
    std::shared_ptr<clsCY27EE16> CY27EE16;
    std::shared_ptr<clsSoftDDS> SoftDDS;
    std::shared_ptr<clsHamlib> Hamlib;
    std::shared_ptr<clsEXTIODDS> EXTIODDS;
    std::shared_ptr<Profiler> DSPProfiler;
    std::shared_ptr<SpectrumAnalyserService> SpectrumAnalyser;  // made by the main window

    // The shared file and colour dialog object, made on first use.
    clsComDlg& ComDlg();
    // Stores the dialog object's custom colours and lets it go; nothing when it was never made.
    void ReleaseComDlg();

    // Front-panel settings.
    int32_t DemodMode = 0;  // one of DemodModes
    int32_t FilterMode = 0;
    int32_t FilterLo = 0;
    int32_t FilterHi = 0;
    int32_t FilterWidth = 0;  // FilterHi - FilterLo, kept by the audio filter selection
    bool MusicModeActive = false;
    bool IFFilterActive = false;
    int32_t IFFilterMode = 2;  // 0 Off, 1 Man, 2 Track
    int32_t IFFilterLo = 0;
    int32_t IFFilterHi = 0;
    bool HiSideLo = false;
    bool MuteAf = false;
    float OutputAttenuation = 0;  // > 0 linear gain; <= 0 sound-card attenuation, 0.01 dB
    float NBLevel = 0;
    bool AGCOn = false;
    int32_t AGCMode = 1;  // 0 Off, 1 Fast, 2 Normal, 3 Slow, 4 user
    int32_t ScopeSource = 0;
    int32_t BFOOffset = 0;
    int32_t NCOFrequency = 0;
    int32_t NCOPhaseInc = 0;
    int32_t RITSetting = 0;
    bool IQMode = false;
    bool FlipIQ = false;
    bool PhaseBitCorrection = false;
    double SoundcardCorrection = 0;  // radians
    double SoundcardCorrectionAmpBalance = 0;
    bool PerfStatsOn = false;
    bool NROn = false;
    int32_t NRLevel = 0;
    bool NBOn = false;
    int32_t NBlankerOption = 0;
    int32_t NBlankerType = 0;  // left clicks on the blanker frame, 0 or 1

    // Filter, notch and AGC tables and settings.
    std::array<VariableFilter, 9> AFFilterTable{};
    std::array<std::array<VariableFilter, 9>, 3> IFFilterTable{};
    std::array<VariableAGC, 9> AGCTable{};
    bool NotchActive = false;
    int32_t NotchMode = 0;  // 0 manual, 1 automatic
    int32_t NotchType = 0;  // 1 on the IF signal, 0 on the audio
    bool NotchMirror = false;
    int32_t NotchCentre = 1000;
    int32_t NotchWidth = 200;
    int32_t NotchLow = 0;
    int32_t NotchHigh = 0;
    bool NotchChanged = false;
    int32_t NotchCentrePrevious = 1000;
    int32_t NotchWidthPrevious = 200;
    std::array<NotchSetting, 2> NotchSettings{};  // 0 audio place, 1 IF place
    bool DynFilterActive = false;

    // Tuning.
    std::vector<int32_t> TuneStepTable;  // 0.1 Hz, largest first
    int32_t SDRModelNo = 0;
    float DigitTuneStep = 0;
    int32_t TuneDigitIndex = 0;
    bool TuneUpPending = false;
    bool TuneDownPending = false;
    int32_t ShaftUp = 0;
    int32_t ShaftDown = 0;

    // Options restored from the settings store.
    bool ShaftAutoRate = false;
    bool EnableShaftEncoder = false;
    bool ScrollWheelEnableOverScope = false;
    bool AutoStartSDR = false;
    bool KBDSupport = false;
    bool AutoTrackPresets = true;
    int32_t DisplayMode = 2;
    bool FormCaptionOffOnPwrOn = false;
    int32_t RunPriority = 256;
    QString SaveRecordingsPath;  // the program folder unless stored otherwise
    bool AutoDDSRefresh = false;
    int32_t DDSIFType = 0;

    // Main-window geometry.
    bool TitleBarOff = false;
    int32_t CaptionHeight = 0;  // twips
    int32_t BorderWidth = 0;    // twips

    DRMOptions DRM;
    SDRColourScheme SDRColourSchemes;

    // Preset editing.
    PresetRecord EditPreset;
    bool EditPresetResult = false;
    QString EditPresetCaption;
    QString EditPresetButton;

    // The recording's or the opened file's catalogue, with a blank record at its end.
    std::vector<LogRecord> RecordingLog = std::vector<LogRecord>(1);


private:
    std::shared_ptr<clsComDlg> comDlg_;
};

// The one shared state of the program.
inline SharedState PublicVars;

// Back to the first values of a fresh program, objects released, nothing stored.
inline void ResetPublicVarsForTest() { PublicVars = SharedState{}; }
