#pragma once
// The shared state through which the subsystems meet: the long-lived objects made at start-up,
// the run flags, the front-panel settings the receive chain reads on every block, the filter,
// notch and AGC tables, the tuning state, the stored options and the colour scheme.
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
class clsFFTFilter;
class clHilbert;
class clsLMSFilter_S;
class clsNoiseBlanker;
class Profiler;
class clsFFTReal;
class clsComDlg;

namespace PublicVars {

// Run flags and fixed values.
inline bool RunningInIDE = false;  // development mode: errors reported, not skipped
inline bool TraceOn = false;       // "trace" on the command line
inline bool PowerOn = false;       // the receiver is on (sound card running)
inline int32_t IFCentre = 0;       // Hz; 12000 from start-up on
inline bool DSPBusy = false;       // a block is inside a receive chain
inline bool ConfigOpen = false;
inline bool ApplyingPreset = false;
inline int16_t FocusArea = 0;
inline bool NotchCentreBusy = false;
inline bool PassbandDisplayBusy = false;

// Filter rebuild request. Writing it while the receiver is off rebuilds the filters at once
// (main window's MakeFilters, a message pump, the display's pass-band marker, a pump); while
// it is on the post-block work finds the request and rebuilds.
bool FiltersChanged();
void FiltersChanged(bool value);

// Shared objects, in creation order.
inline std::shared_ptr<VFOService> VFO;
inline std::shared_ptr<clsDDSSerialIF> DDSSerialIF;
inline std::shared_ptr<clsDDSParallelIF> DDSParallelIF;
inline std::shared_ptr<clsDDSNullIF> DDSNullIF;
inline std::shared_ptr<clsFTDIDRB30> FTDIDRB30;
inline std::shared_ptr<clsFTDIUS232C> FTDIUS232C;
inline std::shared_ptr<clsFT232IF> FT232IF;
inline std::shared_ptr<clsAD9835> AD9835;
inline std::shared_ptr<clsAD9850> AD9850;
inline std::shared_ptr<clsAD9851> AD9851;
inline std::shared_ptr<clsAD9951> AD9951;
inline std::shared_ptr<clsCY27EE16> CY27EE16;
inline std::shared_ptr<clsSoftDDS> SoftDDS;
inline std::shared_ptr<clsHamlib> Hamlib;
inline std::shared_ptr<clsEXTIODDS> EXTIODDS;
inline std::shared_ptr<clsFFTFilter> AFFilter;
inline std::shared_ptr<clsFFTFilter> NRFilter;
inline std::shared_ptr<clsFFTFilter> DynFilter;
inline std::shared_ptr<clsFFTFilter> LMSFilter;
inline std::shared_ptr<clsFFTFilter> IFFilter;
inline std::shared_ptr<clsFFTFilter> IFFilterIQ;
inline std::shared_ptr<clHilbert> Hilbert1;
inline std::shared_ptr<clHilbert> Hilbert2;
inline std::shared_ptr<clsFFTFilter> HilbertFilter0;
inline std::shared_ptr<clsFFTFilter> HilbertFilter1;
inline std::shared_ptr<clsFFTFilter> CarrierRejectFilter;
inline std::shared_ptr<clsFFTFilter> CarrierFilterI;
inline std::shared_ptr<clsFFTFilter> CarrierFilterQ;
inline std::shared_ptr<clsFFTFilter> IQAMFilterI;
inline std::shared_ptr<clsFFTFilter> IQAMFilterQ;
inline std::shared_ptr<clsFFTFilter> WideFilterI;
inline std::shared_ptr<clsFFTFilter> WideFilterQ;
inline std::shared_ptr<clsFFTFilter> SSBFilterI;
inline std::shared_ptr<clsFFTFilter> SSBFilterQ;
inline std::shared_ptr<clsFFTFilter> NotchFilter;
inline std::shared_ptr<clsFFTFilter> NotchFilter2;
inline std::shared_ptr<clsLMSFilter_S> LMSNoiseReducer;
inline std::shared_ptr<clsLMSFilter_S> LMSNotchFilter;
inline std::shared_ptr<clsNoiseBlanker> NoiseBlanker;
inline std::shared_ptr<Profiler> DSPProfiler;
inline std::shared_ptr<SpectrumAnalyserService> SpectrumAnalyser;  // made by the main window
inline std::shared_ptr<clsFFTReal> FFTReal;                        // made by the main window

// The shared file and colour dialog object, made on first use.
clsComDlg& ComDlg();
// Stores the dialog object's custom colours and lets it go; nothing when it was never made.
void ReleaseComDlg();

// Front-panel settings.
inline int32_t DemodMode = 0;  // one of DemodModes
inline int32_t FilterMode = 0;
inline int32_t FilterLo = 0;
inline int32_t FilterHi = 0;
inline bool MusicModeActive = false;
inline bool IFFilterActive = false;
inline int32_t IFFilterMode = 2;  // 0 Off, 1 Man, 2 Track
inline int32_t IFFilterLo = 0;
inline int32_t IFFilterHi = 0;
inline bool HiSideLo = false;
inline bool MuteAf = false;
inline float OutputAttenuation = 0;  // > 0 linear gain; <= 0 sound-card attenuation, 0.01 dB
inline float NBLevel = 0;
inline bool AGCOn = false;
inline int32_t AGCMode = 1;  // 0 Off, 1 Fast, 2 Normal, 3 Slow, 4 user
inline int32_t ScopeSource = 0;
inline int32_t BFOOffset = 0;
inline int32_t NCOFrequency = 0;
inline int32_t NCOPhaseInc = 0;
inline int32_t RITSetting = 0;
inline bool IQMode = false;
inline bool IQSelectUpper = false;
inline bool FlipIQ = false;
inline bool PhaseBitCorrection = false;
inline int16_t LastQSample = 0;
inline double SoundcardCorrection = 0;  // radians
inline double SoundcardCorrectionAmpBalance = 0;
inline bool PerfStatsOn = false;
inline bool NROn = false;
inline int32_t NRLevel = 0;
inline bool NBOn = false;
inline int32_t NBlankerOption = 0;
inline int32_t BlankerAlgorithmIndex = 0;

// Filter, notch and AGC tables and state.
inline std::array<VariableFilter, 9> AFFilterTable{};
inline std::array<std::array<VariableFilter, 9>, 3> IFFilterTable{};
inline std::array<VariableAGC, 9> AGCTable{};
inline bool NotchActive = false;
inline int32_t NotchMode = 0;  // 0 manual, 1 automatic
inline int32_t NotchType = 0;  // 1 on the IF signal, 0 on the audio
inline bool NotchMirror = false;
inline int32_t NotchCentre = 1000;
inline int32_t NotchWidth = 200;
inline int32_t NotchLow = 0;
inline int32_t NotchHigh = 0;
inline bool NotchChanged = false;
inline int32_t NotchCentrePrevious = 1000;
inline std::array<NotchSetting, 2> NotchSettings{};  // 0 audio place, 1 IF place
inline bool DynFilterActive = false;
inline int32_t TrackedPeak = 0;
inline int32_t TrackedPeakPrevious = 0;  // TrackedPeak at the end of the last post-block run
inline int32_t DynFilterLastPeak = 0;
inline int32_t DynFilterShift = 0;
inline float AGCDecaySeconds = 0;
inline int32_t AGCDecayBlocks = 0;
inline int32_t AGCAttackMs = 0;
inline int32_t AGCAttackSamples = 0;
inline std::array<float, 2048> AGCPeakHistory{};
inline std::array<float, 2048> AGCDecayRamp{};
inline std::array<float, 2048> AGCWeighted{};
inline float AGCGain = 0;
inline std::array<float, 2048> RmsRing{};
inline int32_t RmsIndex = 0;
inline std::array<float, 235> EnergyRing{};
inline int32_t EnergyIndex = 0;

// Tuning.
inline std::vector<int32_t> TuneStepTable;  // 0.1 Hz, largest first
inline int32_t SDRModelNo = 0;
inline float DigitTuneStep = 0;
inline int32_t TuneDigitIndex = 0;
inline bool TuneUpPending = false;
inline bool TuneDownPending = false;
inline int32_t ShaftUp = 0;
inline int32_t ShaftDown = 0;

// Options restored from the settings store.
inline bool ShaftAutoRate = false;
inline bool EnableShaftEncoder = false;
inline bool ScrollWheelEnableOverScope = false;
inline bool AutoStartSDR = false;
inline bool KBDSupport = false;
inline bool AutoTrackPresets = true;
inline int32_t DisplayMode = 2;
inline bool FormCaptionOffOnPwrOn = false;
inline int32_t RunPriority = 256;
inline QString SaveRecordingsPath;  // the program folder unless stored otherwise
inline bool AutoDDSRefresh = false;
inline int32_t DDSIFType = 0;

// Main-window geometry.
inline bool TitleBarOff = false;
inline int32_t CaptionHeight = 0;  // twips
inline int32_t BorderWidth = 0;    // twips

inline DRMOptions DRM;
inline SDRColourScheme SDRColourSchemes;

// Preset editing.
inline PresetRecord EditPreset;
inline bool EditPresetResult = false;
inline QString EditPresetCaption;
inline QString EditPresetButton;

inline std::vector<LogRecord> RecordingLog;

// Back to the first values of a fresh program, objects released.
void ResetForTest();

}  // namespace PublicVars
