#include "app/PublicVars.h"

#include "app/MainWindowService.h"
#include "app/PumpMessages.h"
#include "app/SpectrumAnalyserService.h"
#include "app/clsComDlg.h"
#include "platform/VBError.h"

namespace PublicVars {

namespace {
bool filtersChanged = false;
std::unique_ptr<clsComDlg> comDlg;
}  // namespace

clsComDlg& ComDlg() {
    if (comDlg == nullptr) comDlg = std::make_unique<clsComDlg>();
    return *comDlg;
}

void ReleaseComDlg() {
    if (comDlg == nullptr) return;
    comDlg->Release();
    comDlg.reset();
}

bool FiltersChanged() { return filtersChanged; }

void FiltersChanged(bool value) {
    filtersChanged = value;
    if (PowerOn) return;
    MainWindowService* window = MainWindow();
    if (window == nullptr) throw NoObjectError("PublicVars.FiltersChanged: frmMain");
    window->MakeFilters();
    PumpMessages();
    if (SpectrumAnalyser == nullptr) throw NoObjectError("PublicVars.FiltersChanged: SpectrumAnalyser");
    SpectrumAnalyser->UpdateShpScopeTune();
    PumpMessages();
}

void ResetForTest() {
    RunningInIDE = false;
    TraceOn = false;
    PowerOn = false;
    IFCentre = 0;
    DSPBusy = ConfigOpen = ApplyingPreset = false;
    FocusArea = 0;
    NotchCentreBusy = PassbandDisplayBusy = false;
    filtersChanged = false;

    VFO.reset();
    DDSSerialIF.reset();
    DDSParallelIF.reset();
    DDSNullIF.reset();
    FTDIDRB30.reset();
    FTDIUS232C.reset();
    FT232IF.reset();
    AD9835.reset();
    AD9850.reset();
    AD9851.reset();
    AD9951.reset();
    CY27EE16.reset();
    SoftDDS.reset();
    Hamlib.reset();
    EXTIODDS.reset();
    for (auto* filter : {&AFFilter, &NRFilter, &DynFilter, &LMSFilter, &IFFilter, &IFFilterIQ,
                         &HilbertFilter0, &HilbertFilter1, &CarrierRejectFilter, &CarrierFilterI,
                         &CarrierFilterQ, &IQAMFilterI, &IQAMFilterQ, &WideFilterI, &WideFilterQ,
                         &SSBFilterI, &SSBFilterQ, &NotchFilter, &NotchFilter2}) {
        filter->reset();
    }
    Hilbert1.reset();
    Hilbert2.reset();
    LMSNoiseReducer.reset();
    LMSNotchFilter.reset();
    NoiseBlanker.reset();
    DSPProfiler.reset();
    SpectrumAnalyser.reset();
    FFTReal.reset();
    comDlg.reset();  // a fresh program: nothing stored

    DemodMode = FilterMode = FilterLo = FilterHi = 0;
    MusicModeActive = IFFilterActive = false;
    IFFilterMode = 2;
    IFFilterLo = IFFilterHi = 0;
    HiSideLo = MuteAf = false;
    OutputAttenuation = NBLevel = 0;
    AGCOn = false;
    AGCMode = 1;
    ScopeSource = BFOOffset = NCOFrequency = NCOPhaseInc = RITSetting = 0;
    IQMode = IQSelectUpper = FlipIQ = PhaseBitCorrection = false;
    LastQSample = 0;
    SoundcardCorrection = SoundcardCorrectionAmpBalance = 0;
    PerfStatsOn = NROn = NBOn = false;
    NRLevel = NBlankerOption = BlankerAlgorithmIndex = 0;

    AFFilterTable = {};
    IFFilterTable = {};
    AGCTable = {};
    NotchActive = NotchMirror = NotchChanged = DynFilterActive = false;
    NotchMode = NotchType = 0;
    NotchCentre = NotchCentrePrevious = 1000;
    NotchWidth = 200;
    NotchLow = NotchHigh = 0;
    NotchSettings = {};
    TrackedPeak = TrackedPeakPrevious = DynFilterLastPeak = DynFilterShift = 0;
    AGCDecaySeconds = AGCGain = 0;
    AGCDecayBlocks = AGCAttackMs = AGCAttackSamples = 0;
    AGCPeakHistory = {};
    AGCDecayRamp = {};
    AGCWeighted = {};
    RmsRing = {};
    EnergyRing = {};
    RmsIndex = EnergyIndex = 0;

    TuneStepTable.clear();
    SDRModelNo = TuneDigitIndex = ShaftUp = ShaftDown = 0;
    DigitTuneStep = 0;
    TuneUpPending = TuneDownPending = false;

    ShaftAutoRate = EnableShaftEncoder = ScrollWheelEnableOverScope = AutoStartSDR = false;
    KBDSupport = FormCaptionOffOnPwrOn = AutoDDSRefresh = false;
    AutoTrackPresets = true;
    DisplayMode = 2;
    RunPriority = 256;
    SaveRecordingsPath.clear();
    DDSIFType = 0;
    TitleBarOff = false;
    CaptionHeight = BorderWidth = 0;

    DRM = {};
    SDRColourSchemes = {};
    EditPreset = {};
    EditPresetResult = false;
    EditPresetCaption.clear();
    EditPresetButton.clear();
    RecordingLog.clear();
}

}  // namespace PublicVars
