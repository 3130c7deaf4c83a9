#pragma once
// The main window. Its place in start-up and shutdown: it offers the main-window service, makes
// the recorder, the display object and the sound card (connected to the block loop) at load and
// releases them at unload. It holds every front-panel control (frmMainControls.cpp), restores
// and saves its settings section (frmMainSettings.cpp), paints the colour scheme and highlights
// the frame and value label under the mouse (frmMainAppearance.cpp). The control handlers that
// the front panel, display and band plans fill are slots that record their calls until then
// (frmMainSlots.cpp).

#include "app/BusyGuard.h"
#include "app/ControlNames.h"
#include "app/MainWindowService.h"
#include "app/OneShotTimer.h"
#include "app/PublicTypes.h"
#include "config/DecoderStart.h"
#include "config/modIsProcessRunning.h"
#include "mainwindow/ControlKinds.h"
#include "mainwindow/PostBlock.h"
#include "mainwindow/SevenSegmentDigit.h"
#include "platform/SoundDevice.h"
#include "receiver/FilterRebuild.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

class QCheckBox;
class QComboBox;
class QDial;
class QFont;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QKeyEvent;
class QMouseEvent;
class QResizeEvent;
class QPushButton;
class QRadioButton;
class QSlider;
class clsLMSFilter_S;
class clsSpectrumAnalyser;
class clsWavFile;
class frmPresetDesc;
class RozadAV8;
namespace frmMainDSP {
struct ReceivePath;
class ReceiveReadings;
}

class ScopePicture;
class frmSplash1;

class frmMain : public QWidget, public MainWindowService {
    Q_OBJECT
public:
    // The sound card plays through `soundDevice`.
    explicit frmMain(std::unique_ptr<SoundDevice> soundDevice = CreateSoundDevice());
    // With the receive path as start-up made it, its DSP objects in it.
    frmMain(std::unique_ptr<SoundDevice> soundDevice, std::unique_ptr<frmMainDSP::ReceivePath> receivePath);
    ~frmMain() override;

    // Re-designs the receive chains' filters for the current settings now (the power switch).
    void MakeFilters();
    void RequestFilters() override;
    void UpdateSMeter(float& level);
    WavFileService* WavFile() override;
    QObject* MSComm1() override { return msComm1_; }
    void ControlCaption(const QString& control, const QString& text) override;
    void ControlForeColor(const QString& control, int32_t colour) override;
    void ControlToolTip(const QString& control, const QString& text) override;
    void ControlVisible(const QString& control, bool visible) override;
    void ControlChecked(const QString& control, bool checked) override;
    void BackColor(int32_t colour) override;
    void Caption(const QString& text) override { setWindowTitle(text); }
    void ShowTitleBar(bool show) override;

    // The played blocks' wake-ups, one for each block and spread evenly (receiver/BlockLoop.h): each
    // tick redraws the display and then runs the post-block work.
    QTimer tmrPerfStats;
    // The display redraw of timer 1 of the display-update window: the held picture's chain while
    // the receiver is off (while it runs, tmrPerfStats redraws).
    QTimer tmrScopeRedraw;
    // The receiver-reset countdown that the VFO restarts on every tuning change.
    QtOneShotTimer tmrRxReset;

    // The stored receiver model ("SDRModelNo") set up: its VFO, driver and handler.
    void InitialiseRX();

    // "ZeroS": the next post-block run takes the S-meter's zero reference.
    void cmdCalibrateSMeter_Click();

    RozadAV8& SoundCard() { return *soundCard_; }

    // The receive path the sound card runs; null once the window has unloaded.
    const frmMainDSP::ReceivePath* Receiver() const;
    // The filter rebuild and its pending request.
    const frmMainDSP::FilterRebuild& Filters() const { return filterRebuild_; }
    // The post-block work on a receive path's readings and filters (the tick runs it on the
    // window's own), and its state.
    void RunPostBlock(frmMainDSP::ReceivePath& rx);
    frmMainDSP::PostBlockState& PostBlock() { return postBlock_; }

    // Settings section "frmMain": read once by the load, written once by the unload. Every
    // statement's failure is skipped (outside development mode): a value that does not convert
    // leaves its destination as it was.
    void RestoreSettings();
    void SaveSettings();
    // The S-meter's zero reference (RMS in sample units), measured on "ZeroS"; stored times 100000.
    float NoiseFloor() const { return postBlock_.NoiseFloor; }
    void NoiseFloor(float value) { postBlock_.NoiseFloor = value; }

    // Paints every control from PublicVars.SDRColourSchemes; callers set the window's back colour
    // to SDRBackgroundColour first.
    void ReColour() override;
    void UnFocusFrames() override;
    // Gives the frame the focus colour after every other frame got the normal one; a call while
    // one runs does nothing.
    void FocusFrame(QGroupBox* frame);
    // The record's label in its focus colour (boxed while MouseOverS::HiLiteBorder is set), the
    // keyboard focus to Picture1; the record becomes the wheel target. Nothing for the current
    // record or a disabled one; a negative index highlights the current record again.
    void HighlightLabel(int16_t index);
    // The record's label back to its normal colour without box, then no wheel target; without
    // an argument the current wheel target, with 0 only the wheel target is cleared.
    void UnhighlightLabel();
    void UnhighlightLabel(int16_t index);
    // Every value label normal, the band and sub-band pickers and the spectrum's frequency labels
    // hidden, no wheel target.
    void DarkenControls() override;
    // Takes the keyboard focus when a value label is highlighted, so that the window's keys act
    // on that label.
    PictureBox* Picture1 = nullptr;

    // The window drag by the "Power" frame: active, and where in the frame it began (twips).
    bool DragActive = false;
    int32_t DragStartX = 0;
    int32_t DragStartY = 0;

    // The handlers of the front panel's controls and timers (ConnectHandlers connects them).
    void tmrVFOUpdate_Timer();
    void tmrTune_Timer();
    void tmrClock_Timer();
    void chkHWResetOnFrequChange_Click();
    void chkTuneLo_Click();
    void chkMute_Click();
    // The states the boxes and options above switch, set and shown as a click or a restore
    // gives them: a restore calls these, never a click's handler.
    void SetLowSideLO(bool lowSide);
    void SetMute(bool mute);
    void SetAudioPreset(int16_t index);
    void SetNoiseReducerOn(bool on);
    void SetNRStrength(int16_t index);
    void SetMusicMode(bool on);
    void SetDynFilter(bool on);
    void SetDemodMode(int16_t index);
    void SetLMSNotchOn(bool on);
    void chkAGC_Click();
    void optAGC_Click(int16_t index);
    void sldAGCAttack_Change();
    void sldAGCDecay_Change();
    void optNotch_Click(int16_t index);
    void chkNotchOn_Click();
    void chkNotchType_Click();
    // Audio preset 0 to 4; -2 the sliders' edges; other negatives refresh the derived state.
    void optFilter_Click(int16_t index);
    void optIFFilter_Click(int16_t index);
    void chkIFFilter_Click();
    void chkFlipIQ_Click();
    void chkIQSelectUpper_Click();
    void ShowIQHalf();  // "IQ Upper" shows the half the tuned frequency lies in
    void chkNoiseReducer_Click();
    void optNR_Click(int16_t index);
    void optNBlanker_Click(int16_t index);
    void sldNB_Change();
    void dialNB_Change();
    void cboTuningSteps_Click();
    void optIFAttenuation_Click(int16_t index);
    void optRFInSel_Click(int16_t index);
    void chkCloseUSB_Click();
    void optDRB32IPMode_Click(int16_t index);
    void cmdDRB32HWReset_Click();
    void LoadLMSLabels(clsLMSFilter_S& filter);
    void Display7SegInt32(int32_t frequency) override;
    void DrawSMeterScale();
    void tmrSpectrumDisplay_Timer();
    // One redraw request of the redraw timer: the held picture while the receiver is off, else
    // the block loaded last; nothing while minimised.
    void UpdateScopeDisplay();
    void cboBandSelect_Click();
    void optSubBand_Click(int16_t index);
    void optSubBand_MouseMove(int16_t index);
    void optPreset_MouseMove(int16_t index);
    void tmrSubBands_Timer();

    // The controls, by the frame or panel that holds them. Indexed controls are arrays whose
    // element i is named "<name>_<i>".
    QGroupBox* frFreqCtl = nullptr;
    PictureBox* picFreqDisp = nullptr;
    std::array<SevenSegmentDigit*, 9> lbl7Seg{};
    std::array<Shape*, 3> shpDP{};
    std::array<QLabel*, 3> lblScale{};
    QLabel* lblTuningRate = nullptr;
    QLabel* lblClock = nullptr;
    QLabel* Label1 = nullptr;  // "Fc": the placeholder label of the value-label records
    QLabel* Label15 = nullptr;  // the shaft encoder's count
    QCheckBox* chkTuneLo = nullptr;
    QCheckBox* chkIQSelectUpper = nullptr;  // shares chkTuneLo's place
    QLabel* lblBFODesc = nullptr;
    QLabel* lblBFO = nullptr;
    QComboBox* cboTuningSteps = nullptr;
    QGroupBox* frPresets = nullptr;
    PictureBox* picSubBands = nullptr;
    std::array<QRadioButton*, 18> optSubBand{};
    PictureBox* picPresets = nullptr;
    std::array<QRadioButton*, 18> optPreset{};
    QComboBox* cboBandSelect = nullptr;
    QComboBox* cboSubBandSelect = nullptr;
    QListWidget* lstSubBandSelect = nullptr;
    QLabel* lblSubBand = nullptr;
    QLabel* lblPresetDesc = nullptr;

    PictureBox* picTuneDial = nullptr;
    QDial* dialtuner = nullptr;
    QLabel* lblTuneDialRate = nullptr;
    QPushButton* cmdConfig = nullptr;
    QLabel* lblVer = nullptr;
    QGroupBox* frPower = nullptr;
    std::array<QRadioButton*, 3> optPwr{};

    std::array<PictureBox*, ControlNames::picSmeterCount> picSmeter{};
    QGroupBox* frAFOut = nullptr;
    QLabel* lblOutVol = nullptr;
    QSlider* sldOutVolume = nullptr;
    QDial* dialOutVol = nullptr;
    QCheckBox* chkMute = nullptr;
    QGroupBox* frAGC = nullptr;
    QCheckBox* chkAGC = nullptr;
    std::array<QRadioButton*, 5> optAGC{};
    // The names are crossed, as stored settings, presets and the speed table (VariableAGC) keep
    // them: the "Attack" label and slider (record lblAGCAttackIndex, VariableAGC::Attack) hold the
    // decay, tenths of a second; the "Decay" ones hold the attack, tenths of a millisecond.
    QLabel* lblAGCAttack = nullptr;
    QLabel* lblAGCDecay = nullptr;
    QSlider* sldAGCAttack = nullptr;
    QSlider* sldAGCDecay = nullptr;
    QGroupBox* frFilters = nullptr;
    std::array<QRadioButton*, 5> optFilter{};
    QLabel* lblFilterLo = nullptr;
    QLabel* lblFilterHi = nullptr;
    QGroupBox* frNotch = nullptr;
    QCheckBox* chkNotchOn = nullptr;
    QCheckBox* chkNotchType = nullptr;
    std::array<QRadioButton*, 2> optNotch{};
    QLabel* lblNotchC = nullptr;
    QLabel* lblNotchW = nullptr;
    QGroupBox* frIFFilter = nullptr;
    QCheckBox* chkIFFilter = nullptr;
    std::array<QRadioButton*, 3> optIFFilter{};
    QLabel* lblIFLo = nullptr;
    QLabel* lblIFHi = nullptr;
    QLabel* lblIFShift = nullptr;
    QGroupBox* frNB = nullptr;
    QLabel* lblNB = nullptr;
    QSlider* sldNB = nullptr;
    QDial* dialNB = nullptr;
    QGroupBox* frNoiseReducer = nullptr;
    QCheckBox* chkNoiseReducer = nullptr;
    std::array<QRadioButton*, 3> optNR{};
    QGroupBox* frNoiseBlanker = nullptr;
    QCheckBox* chkNBlanker = nullptr;
    std::array<QRadioButton*, 3> optNBlanker{};
    QSlider* sldNBlanker = nullptr;
    QGroupBox* frDispMode = nullptr;
    std::array<QRadioButton*, 4> optDisplaySize{};
    QCheckBox* chkFlipIQ = nullptr;
    QCheckBox* chkHWResetOnFrequChange = nullptr;
    QPushButton* cmdCalibrateSMeter = nullptr;
    QGroupBox* frDemod = nullptr;
    std::array<QRadioButton*, ControlNames::optModeCount> optMode{};

    PictureBox* picElektor200705 = nullptr;
    std::array<QRadioButton*, 3> optIFAttenuation{};
    std::array<QRadioButton*, 8> optRFInSel{};
    QCheckBox* chkCloseUSB = nullptr;
    PictureBox* picDRB32 = nullptr;
    std::array<QRadioButton*, 2> optDRB32IPMode{};
    QPushButton* cmdDRB32HWReset = nullptr;
    PictureBox* picRecorder = nullptr;
    std::array<QPushButton*, 10> cmdWavCtls{};
    Shape* shpLooping = nullptr;
    PictureBox* picWavCtlsOffFocus = nullptr;
    QLineEdit* txtRecordFileName = nullptr;
    QLabel* lblRecordTimeCaption = nullptr;  // "Elapsed"
    QLabel* lblRecordTime = nullptr;
    QLabel* lblRecordSizeCaption = nullptr;  // "Size (KB)"
    QLabel* lblRecordSize = nullptr;
    QGroupBox* frRecordSampling = nullptr;
    std::array<QRadioButton*, 5> optRecordSampleRate{};
    QLabel* lblRecordMBytesPerHr = nullptr;
    QLabel* lblRecordMBytesPerHrCaption = nullptr;  // "MB/Hr"
    QGroupBox* frRecordBitsPerSample = nullptr;
    std::array<QRadioButton*, 2> optRecordSamplePerBit{};
    PictureBox* picRecorderTrackList = nullptr;
    QLineEdit* txtRecordingLogHeaders = nullptr;
    QListWidget* lstRecordingLogs = nullptr;

    PictureBox* picScopeContainer = nullptr;
    std::array<ScopePicture*, 2> picScope{};
    PictureBox* picSldScopeTune = nullptr;
    Shape* shpScopeTune = nullptr;
    std::array<QLabel*, 2> lblSpectrumFreq{};
    QGroupBox* frScopeMode = nullptr;
    std::array<QCheckBox*, 3> chkScopeMode{};
    QCheckBox* chkSpectrumAnalyser = nullptr;
    QCheckBox* chkScopeShowFilters = nullptr;
    QLabel* lblSpectrumSmooth = nullptr;
    QLabel* lblFrameRate = nullptr;
    QGroupBox* frScopeChn1Ctl = nullptr;
    QLabel* lblScopeChn1Gain = nullptr;
    QLabel* lblScopeChn1Shift = nullptr;
    QLabel* lblY1Bright = nullptr;
    QGroupBox* frScopeChn2Ctl = nullptr;
    QLabel* lblScopeChn2Gain = nullptr;
    QLabel* lblScopeChn2Shift = nullptr;
    QLabel* lblY2Bright = nullptr;
    QGroupBox* frScopeSweep = nullptr;
    QLabel* lblScopeXWidth = nullptr;
    QLabel* lblScopeXCentre = nullptr;
    QGroupBox* frScopeYMode = nullptr;
    std::array<QRadioButton*, ControlNames::optSpectrumSourceCount> optSpectrumSource{};

    PictureBox* picCalib = nullptr;  // the statistics
    std::array<QLabel*, ControlNames::lblStatsValCount> lblStats{};
    std::array<QLabel*, ControlNames::lblStatsValCount> lblStatsVal{};
    QCheckBox* chkPerfStatsOn = nullptr;

    // Floating panels, shown on demand: the on-screen keypad's caption bar and the LMS panel.
    PictureBox* picFKeysCaption = nullptr;  // on picKeyboard
    QGroupBox* frLMSAdjust = nullptr;
    PictureBox* picLMSNotchAdjustCaption = nullptr;
    QLabel* lblLMSMu = nullptr;
    QLabel* lblLMSLeakageFactor = nullptr;
    QLabel* lblLMSFilterTaps = nullptr;
    QLabel* lblLMSDelayLineLen = nullptr;
    QCheckBox* chkLMSNormaliseGain = nullptr;
    QCheckBox* chkLMSAlgorithmB = nullptr;

    // Where the compact, normal and extended window sizes end.
    SizeMarker* linCompact = nullptr;
    SizeMarker* linNormal = nullptr;
    SizeMarker* linExtended = nullptr;

    QTimer tmrTune;
    QTimer tmrVFOUpdate;
    QTimer tmrClock;
    QTimer tmrSubBands;
    QTimer tmrSpectrumDisplay;
    // The recorder's disk timers; their ticks run its handlers.
    QtOneShotTimer tmrPlaybackRead;
    QtOneShotTimer tmrRecorderWrite;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void CreateControls();
    // The controls of each window size, in the order the size markers divide the window, then
    // the floating panels; `digits` is the frequency display's face.
    void CreateCompactControls(const QFont& digits);
    void CreateStandardControls();
    void CreateExtendedControls();
    void CreateFullControls();
    void CreateFloatingPanels();
    // Connects each control's change signal and each timer to its handler.
    void ConnectHandlers();
    // The front panel's value handlers on their records. The records outlive the window: the
    // handlers that call into the window (windowHandlers_) leave with it.
    void InstallValueHandlers();
    void ReleaseValueHandlers();
    // The mouse moves over the frames and the statistics panel, and the drag by "Power".
    void ConnectFocusHandlers();
    void Form_MouseMove();
    void Form_MouseUp();
    void picCalib_MouseMove();
    void frPower_MouseDown(const QMouseEvent& event);
    void frPower_MouseMove(const QMouseEvent& event);
    void frPower_MouseUp();
    // The control of that name; an unknown name is traced once and raises in development mode.
    template <typename Control>
    Control* Named(const QString& name);

    // The unload step's end: the LMS filters and the blanker are released, each saving its
    // settings, and the receive path with them.
    void ReleaseDSPObjects();
    // The receive path; "object not set" once the unload has released it.
    frmMainDSP::ReceivePath& Path();

    // The post-block work; the load runs it once directly.
    void tmrPerfStats_Timer();
    // Parts of it, each writing the window's own controls.
    void ShowSMeter(const frmMainDSP::ReceiveReadings& readings);
    void ShowStatistics(const frmMainDSP::ReceiveReadings& readings);
    void ShowReceiverModel();
    // The "Osc" read-out: the oscillator's frequency, "#0 000 000 Hz".
    QString OscillatorText();
    // A played block's one wake-up: the display redrawn, then the post-block work.
    void PlayedBlock_Timer();

    QObject* msComm1_;  // the serial control (an MSComm); the serial handler drives it
    std::unique_ptr<clsWavFile> wavFile_;
    // Made with the window, released at unload; the sound card's notifications run it.
    std::unique_ptr<frmMainDSP::ReceivePath> receivePath_;
    frmMainDSP::PostBlockState postBlock_;
    frmMainDSP::FilterRebuild filterRebuild_;
    std::unique_ptr<SoundDevice> soundDevice_;  // until the load makes the sound card with it
    std::unique_ptr<RozadAV8> soundCard_;
    QElapsedTimer runClock_;    // since the receiver was switched on
    int64_t framesAtSwitchOn_ = 0;
    QSet<QString> unknownControls_;  // names traced already
    QHash<QString, QPointer<QObject>> controlsByName_;  // the controls Named found
    std::vector<int16_t> windowHandlers_;  // the records whose handler calls into the window
    bool focusFrameBusy_ = false;
    bool highlightBusy_ = false;
    // The mouse handlers of the controls that have them, by kind of event.
    QHash<const QObject*, std::function<void(const QMouseEvent&)>> mouseMoves_;
    QHash<const QObject*, std::function<void(const QMouseEvent&)>> mouseDowns_;
    QHash<const QObject*, std::function<void(const QMouseEvent&)>> mouseUps_;

    // AGC, notch and S-meter (frmMainAGC.cpp, frmMainNotch.cpp, frmMainSMeter.cpp).
public:
    void chkNotchAuto_Click();
    void chkNotchMirror_Click();
    void sldNotch_Change();
    void sldNotchWidth_Change();
    // Right button: a width of 200 Hz.
    void sldNotchWidth_RightClick();
    // Right button on lblAGCAttack (13) or lblAGCDecay (14).
    void AGCLabel_RightClick(int16_t index);
    QCheckBox* chkNotchAuto = nullptr;
    QCheckBox* chkNotchMirror = nullptr;
    QLabel* lblNotchCDesc = nullptr;
    QLabel* lblNotchWDesc = nullptr;
    QSlider* sldNotch = nullptr;
    QSlider* sldNotchWidth = nullptr;
    QLabel* lblNotchWidth = nullptr;
    std::array<Shape*, 15> shpSMeterTick{};

private:
    void ConnectAGCNotchHandlers();
    // 0 manual, 1 automatic.
    void SetNotchMode(int32_t mode);
    // The centre of the notch place the centre label does not hold.
    float IdleNotchCentre() const;
    void ShowNotchMode();
    // The notch's state on its controls, no handler run.
    void ShowNotch();
    // The block's notch set in the receiver, on or off, then shown.
    void RestoreNotch(const BandSettings& block);
    // The centre and width labels with their units and the place box: manual mode only.
    std::array<QWidget*, 5> NotchManualControls() const;
    // The AGC on or off, and its speed with the speed's times, set and shown whatever the other.
    void SetAGCOn(bool on);
    void SetAGCSpeed(int16_t index);
    bool meterBusy_ = false;          // UpdateSMeter

    // The shaft encoder (frmMainEncoder.cpp).
public:
    // The load fills the encoder's interval history and connects the serial control and
    // tmrShaft; it starts the timers later, and the unload stops them.
    void StartShaftEncoder();
    void StopShaftEncoder();
    // The front panel's 50 ms timer: it runs tmrShaft_Timer until the serial encoder's first
    // tick, from which on the encoder's 10 ms timer does.
    QTimer tmrShaft{this};
    void tmrShaft_Timer() override;
    bool PlacingBandPlan() const override { return selectBandPlanBusy_.Busy; }
    // The serial control's events: received data is dropped, a CTS or DSR change runs the serial
    // encoder's decoder.
    void MSComm1_OnComm(int CommEvent);

private:
    bool shaftBusy_ = false;  // tmrShaft_Timer
    bool commBusy_ = false;   // MSComm1_OnComm

    // Demodulation mode (frmMainMode.cpp).
public:
    // Selects mode `index` (DemodModes); a click on the selected mode runs it again too.
    void optMode_Click(int16_t index);
    // Starts the external decoder when its options allow, on the card's devices. Tests replace it.
    std::function<void()> RunDREAM = [this] { DecoderStart::RunDREAM(SoundCard()); };
    // Closes the external decoder's windows. Tests replace it.
    std::function<void()> CloseDecoderWindows = &modIsProcessRunning::CloseProcessWindows;
private:
    BusyFlag modeBusy_;

    // Audio and IF filter selection (frmMainFilters.cpp); the pass band's sliders and edge labels
    // and the input switches (frmMainPassband.cpp).
public:
    void chkMusic_Click();
    void chkDynFilter_Click();
    // Slider 0 holds the low edge, 1 the high edge, each as Max + Min - edge.
    void sldBW_Change(int16_t index);
    void sldBW_RightClick(int16_t index);
    // The slider takes the focus; its labels light up while the pointer is clear of its border.
    void sldBW_MouseMove(int16_t index, int32_t x, int32_t y);
    void sldBW_LostFocus(int16_t index);
    // The sliders' events pass through here on their way: pointer moves and focus loss.
    void sldBW_Event(int16_t index, const QEvent& event);
    // FilterLo and FilterHi onto the sliders, their read-outs and the edge labels.
    void UpdatePassbandDisplay() override;
    void ShowTuning() override;
    // The right button on the filter, IF and RIT labels: false for any other record.
    bool EdgeLabel_RightClick(int16_t index);
    QCheckBox* chkMusic = nullptr;
    QCheckBox* chkDynFilter = nullptr;
    QLabel* lblIFLoDesc = nullptr;
    QLabel* lblIFHiDesc = nullptr;
    std::array<QSlider*, 2> sldBW{};
    QLabel* lblFloDesc = nullptr;
    QLabel* lblFHiDesc = nullptr;
    QLabel* lblFLo = nullptr;
    QLabel* lblFHi = nullptr;

private:
    void ConnectFilterHandlers();
    void ConnectPassbandHandlers();
    // Puts pass-band slider `index` at the place of `edge` (an edge beyond its range at that end),
    // running no handler.
    void PlacePassbandSlider(int16_t index, int32_t edge);
    // The IF filter switched and its mode chosen as a stored block holds them, and shown.
    void RestoreIFFilter(bool active, int32_t mode);
    // The IF filter's mode and its edges, whether the filter is on or off, and shown; "Off"
    // switches the filter off.
    void SetIFFilterMode(int16_t index);
    // The IF filter on or off, with its edge labels and its box.
    void SwitchIFFilter(bool on);
    int32_t placedAtTuning_ = 0;  // the tuning (0.1 Hz) the display's scale was last placed for

    // Power, window size and shutdown (frmMainPower.cpp, frmMainUnload.cpp).
public:
    // 0 switches the receiver on, 1 off, 2 closes the window.
    void optPwr_Click(int16_t index);
    // Sizes the window for display size 0 "Comp" to 3 "Full" and the model's hardware panel;
    // another index sizes it as "Ext".
    void optDisplaySize_Click(int16_t index) override;
    int16_t DisplaySize() const override;
    void chkPerfStatsOn_Click();
    // Opens the configuration dialog, unless it is open already.
    void cmdConfig_Click();
    // Shows the configuration dialog without blocking, owned by the window, with the sound card.
    std::function<void(frmMain& owner, RozadAV8& soundCard)> ShowConfigDialog;
    // The window's outer size (twips) for the display size; 0 until it is first sized.
    float FormHeight = 0;
    float FormWidth = 0;
    // Keeps the window at FormHeight x FormWidth while it is in its normal state.
    void Form_Resize();
    // The shutdown: every step runs whatever the previous ones did; saves come before releases.
    void Form_Unload();
    void Form_Terminate();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ConnectPowerHandlers();
    // False where the sound card did not start (and told the user why).
    bool SwitchOn();
    void SwitchOff();
    // One trace line for the run of the receiver now ending: its length, the blocks captured,
    // dropped by the busy handler and missing at the output, and the display frames shown.
    void TraceRunCounts();
    // The frozen display redrawn every 50 ms while the receiver is off.
    void StartIdleRedraw();
    // The hardware panel of the current model shown, and the bands below it moved up to it.
    void PlaceHardwarePanel();
    void ApplyFormSize();
    static clsSpectrumAnalyser& Analyser();
    // optPwr_Click: a switch asked for while one runs (from a block handled while the sound card
    // stops, say) is made once it has finished, so that the receiver ends as the buttons show.
    bool powerBusy_ = false;
    int16_t powerRequest_ = -1;
    bool resizeBusy_ = false;       // Form_Resize

    // The load (frmMainLoadSequence.cpp) with its front-panel set-up (frmMainLoad.cpp) and
    // default tables (frmMainDefaults.cpp).
public:
    // Shows the window and loads it, once: the front panel, the default tables, the settings,
    // the receiver model tuned and its band plan applied, the timers started and, with
    // "AutoStartSDR", the receiver switched on. A load entered while one runs only sets the caption.
    void Form_Load();
    // Set while the load runs; the sub-band buttons then leave the tuning step alone.
    bool LoadBusy = false;
    bool Loading = false;
    // Set once the window's close has begun.
    bool Unloading = false;
    // Where a sub-band's or preset's description pops up over its button, twips of the client
    // area; placed once at load.
    struct DescPos {
        float X = 0;
        float Y = 0;
    };
    std::vector<DescPos> SubBandDescPos;
    std::vector<DescPos> PresetDescPos;

private:
    void SetUpFrontPanel();
    // SetUpFrontPanel's parts after the window shows, in their order of the load.
    void CreateWavFile();
    void SetUpBandAndPresetButtons();
    // The sound card to the receive path, the FFT and the receiver's interface objects.
    void ConnectReceiverObjects();
    void SetUpAGCAndDisplay(const std::shared_ptr<clsSpectrumAnalyser>& analyser);
    // The display's offset puts the tuned frequency in the middle of its span.
    void CentreDisplayOnTunedFrequency();
    void SetUpRecorderPanel();
    void StartTimers();
    void FillTuningSteps();
    void SetCaption();
    void SetUpScopeTuneStrip();
    void ArmHardwareReset();
    void ApplyRIT();
    // Where the last close left the receiver (on a first start the model's own tuning), taken
    // before the band plan applies its sub-band.
    struct SavedTuning {
        int32_t tunedFrequency = 0;  // 0.1 Hz
        int32_t ritSetting = 0;
        bool hiSideLo = true;
        int32_t demodMode = -1;  // none stored
        bool stored = false;     // the settings hold a tuning of this model
    };
    SavedTuning TakeSavedTuning() const;
    // The load's steps after the default tables.
    void ApplyRestoredSettings(const SavedTuning& saved);
    // The saved tuning wins over a sub-band that does not hold it or that the model cannot reach;
    // the receiver's block saved with it comes back then.
    void KeepSavedTuning(const SavedTuning& saved);
    // The section of the settings that keeps the receiver's block at the close, one per model.
    static QString AtCloseSection();
    void SaveReceiverAtClose();
    // A stored span position that the receiver takes from its tuning instead is told.
    void TellPositionTaken();
    // A stored "DemodMode" that is no mode is told with the mode the load put in force.
    void TellStoredDemodMode();
    void ShowIFAttenuation();
    void ShowNoiseReducer();
    // The dial and sliders that mirror value record 1, 9 or 10.
    void SetUpMirrors(int16_t record);
    void FillDefaultTables();

    // The recorder panel and its cue list (frmMainRecorder.cpp).
public:
    // The transport: 0 Record, 1 Play, 2 Pause, 3 Stop, 4 Next and 5 Previous cue, 6 Loop, 7 Open,
    // 8 Save, 9 Close. Each step runs on when one fails; a click while one runs (it waits for the
    // error window) returns at once.
    void cmdWavCtls_Click(int16_t index);
    // The recording's rate and sample size; refused (the previous option comes back) while a
    // recording is open.
    void optRecordSampleRate_Click(int16_t index);
    void optRecordSamplePerBit_Click(int16_t index);
    void txtRecordFileName_LostFocus();
    // Plays the loaded file from the selected line's record.
    void lstRecordingLogs_Click();
    // The recorder's events.
    void WavFile_CatalogueLoaded(int32_t NumberOfTracks);
    void WavFile_DiskRead(int64_t RecordingOffsetInBytes);
    void WavFile_PlayEnd();
    void WavFile_SamplesPlayed(int32_t CurrentTrack, int64_t numsamples);
    void WavFile_RecordingStopped();

private:
    // Connects the panel's controls and gives the panel its state before anything is loaded.
    void ConnectRecorderHandlers();
    // The recorder's events reach the handlers above (the load does this when it makes it).
    void ConnectRecorderEvents();
    // The recorder the load made.
    clsWavFile& Recorder();
    enum class WavCtlsState { Closed, Recording, Playing, StoppedRecording, Stopped, Opened };
    void WavCtlsEnabled(WavCtlsState state);
    // The rate and size options shown locked (a recording is open) or free.
    void RecordOptionsLocked(bool locked);
    void ShowRecordMBytesPerHr();
    // The rate and size options show the recorder's own, as it read them, and are its accepted ones.
    void ShowRecordOptions();
    void ShowCueList();
    void ShowRecordFileError(const QString& text, int32_t error);
    // The file-name box and the elapsed time and size read-outs emptied: no file to play.
    void ShowNothingLoaded();
    // The transport's Play of a loaded file and its Stop, which the end of a played file runs
    // too, whatever click is waiting meanwhile.
    void PlayLoadedFile(clsWavFile& wav);
    void StopTransport(clsWavFile& wav);
    BusyFlag wavCtlsBusy_;
    int16_t sampleRateIndex_ = 0;   // the last option accepted
    int16_t samplePerBitIndex_ = 0;
    std::vector<int32_t> cueRecords_;  // the catalogue record of each cue line

    // The frequency display, the tuning dial and steps, and the front-panel timers
    // (frmMainTuning.cpp).
public:
    // Shows a digit text (nine characters, ten from 100 MHz on) with its leading zeros blank, and
    // the oscillator's frequency; the text shown already returns at once.
    void Display7Seg(const QString& digits);
    // Marks a digit (0 the 10 MHz digit to 8 the 0.1 Hz one) and makes the VFO's step that
    // digit's unit times `multiplier` (a locked step stays).
    void SetTuneDigit(int32_t digit, float multiplier);
    // Entry `index` of PublicVars.TuneStepTable (none: the one after the last chosen) becomes the
    // VFO's step, locked; without `force` a locked step stays.
    void SelectTuneStep(std::optional<int32_t> index, bool force);
    void lbl7Seg_MouseMove(int16_t index);
    void lbl7Seg_Click(int16_t index);
    void lbl7Seg_MouseDown(int16_t index, Qt::MouseButton button);
    void mnuVFOControlSub_Click(int16_t index);
    void imgTuneStepLock_DblClick();
    void lblScale_Click(int16_t index);
    void picFreqDisp_MouseMove();
    // `autoRepeat`: the press is a held key's repeat.
    void picFreqDisp_KeyDown(int key, bool autoRepeat = false);
    void picFreqDisp_KeyUp();
    void picFreqDisp_MouseUp(Qt::MouseButton button);
    void DialTuner_Changing();
    void DialTuner_MouseDown(QEvent& press);
    // The pointer over the dial: the wheel tunes by the display's step, as over the display.
    void DialTuner_MouseEnter();
    void cmdTune24Up_Click();
    void cmdTune24Down_Click();
    void lblTuningRate_Click();
    // The step list shown by a tuning-rate label (lblTuningRate or lblTuneDialRate).
    void ShowTuningSteps(const QWidget& rateLabel);
    // The countdown ran out: the next tuning change resets the receiver hardware first.
    void tmrRxReset_Timer();
    // Draws the oscillator-refresh timer's next interval; tests seed it.
    std::mt19937 VFOUpdateRandom;

    // Display only: the 100 MHz digit, shown from 1,000,000,000 dHz on.
    SevenSegmentDigit* lbl7SegLead = nullptr;
    QFrame* shpTuneStep = nullptr;  // the frame around the marked digit
    QLabel* imgTuneStepLock = nullptr;
    QPushButton* cmdTune24Up = nullptr;
    QPushButton* cmdTune24Down = nullptr;

    // The tuning step's digit (-1: none kept) and its two locks, the VFO's and the front panel's.
    struct TuneStepKept {
        int32_t digit = -1;
        bool vfoLock = false;
        bool rateLock = false;
    };
    TuneStepKept TuneStepNow() const;
    void RestoreTuneStep(const TuneStepKept& kept);

private:
    void ConnectTuningHandlers();
    void FrameDigit(int32_t digit);
    // Both step locks, the VFO's and the front panel's, and the lock picture.
    void LockTuneStep(bool locked);
    void ShowTuningStepList();
    void TuneBySpan(int32_t direction);
    // One notch of the dial, made by the program.
    void TurnDial(int32_t direction);
    // Value records 1 and 16.
    void DialTune_Wheel();
    void TuneStep_Wheel();
    QString lastShownDigits_;
    int32_t hoverDigit_ = 0;
    int32_t markedDigit_ = 0;
    int16_t clickedDigit_ = 0;
    bool clickLock_ = false;
    bool keyCursorReady_ = false;
    // A tuning key went down and the tune timer has not stepped for it yet: a tap released
    // before the next tick still tunes its one step.
    bool keyTapWaiting_ = false;
    int16_t menuDigit_ = 0;  // the digit the pop-up menu was opened on
    int32_t lastDialValue_ = 0;
    int32_t stepIndex_ = 0;

    // The display's controls (frmMainDisplayControls.cpp) and the mouse on the display
    // (frmMainScopeMouse.cpp). A check box counts as ticked only when fully checked.
public:
    void chkSpectrumAnalyser_Click();
    void chkChn1On_Click();
    void chkChn2On_Click();
    void chkScopeShowFilters_Click();
    void chkSpectrumAutoGain_Click();
    // Unticked: the logarithmic Y scale; the current mode is set again to redraw its scales.
    void chkLog_Click();
    // Ticked: no averaging, and the averaging label hidden.
    void chkSmoothSpectrum_Click();
    // 1 or 2: the pair acts as option buttons; a click on the ticked one leaves it ticked.
    void chkTrigOn_Click(int16_t index);
    // 0 spectrum, 1 oscilloscope, 2 X-Y: the mode's view restored and the controls that fit it.
    void chkScopeMode_Click(int16_t index);
    // 0 Soundcard, 1 Pre Demod, 2 Post Demod, 3 AF Out, 4 Corrected IF.
    void optSpectrumSource_Click(int16_t index);
    // The display takes PublicVars.ScopeSource: its span, axis, strip and filter curves.
    void ApplySpectrumSource();
    // The display draws the filters where the box asks for them over radio frequencies.
    void ShowFilterCurves();
    // x and y in the picture's own scale. The read-out shows the frequency under the cursor and,
    // with ScrollWheelEnableOverScope, the wheel's tuning step chosen by the cursor's height.
    void picScope_MouseMove(int16_t index, float x, float y);
    int32_t ShownRIT();
    // In the RF view only: the left button tunes to the nearest kHz, the right one moves the
    // tune marker to the cursor.
    void picScope_MouseDown(Qt::MouseButton button, float x);
    void picScope_MouseUp(Qt::MouseButton button, float x);
    // The right button puts the marker and the receive offset back to their defaults.
    void picSldScopeTune_MouseDown(Qt::MouseButton button);
    // x on the strip's Hz scale; with the left button held the marker follows.
    void picSldScopeTune_MouseMove(Qt::MouseButtons buttons, float x);
    void picScopeContainer_MouseMove();
    void picScopeCtls_MouseMove();
    // The frequency under the cursor at the last move over the display, Hz.
    double ScopeCursorFrequency() const { return scopeCursorHz_; }
    PictureBox* picScopeCtls = nullptr;
    QCheckBox* chkLog = nullptr;
    QCheckBox* chkSmoothSpectrum = nullptr;
    QGroupBox* frSpectrumAutoGain = nullptr;
    QCheckBox* chkSpectrumAutoGain = nullptr;
    QCheckBox* chkChn1On = nullptr;
    QCheckBox* chkChn2On = nullptr;
    std::array<QCheckBox*, 3> chkTrigOn{};  // 1 and 2; 0 is not made
    // "Gain", "Shift", "Trig" (0, 1, 2 in Chn1; 5, 4, 3 in Chn2), "ms/Div" or "Hz/Div" (6),
    // "Hz" (7), "Brite" (8, 9).
    std::array<QLabel*, 10> lblScopeCtl{};

private:
    void ConnectDisplayHandlers();
    void ConnectScopeMouse();
    // The tune marker moved to display column x.
    void MoveMarkerToColumn(float x);
    // The read-out of the cursor's last place on the display, worked out on the axis as it is
    // now; shown only over the spectrum.
    void ShowScopeReadOut();
    void ShowAxisReadOuts();
    // The read-out beside the cursor hidden and forgotten, as the pointer leaves the display.
    void HideScopeReadOut();
    double scopeCursorHz_ = 0;
    struct ScopeCursor {
        int16_t index;  // the picture
        float x, y;     // in its scale
    };
    std::optional<ScopeCursor> scopeCursor_;  // none once the mouse has left the display

    // The noise blanker, the noise reducer, the LMS panel, the "NR" level and the output volume
    // (frmMainNoise.cpp).
public:
    QLabel* Label6 = nullptr;        // "dB" after lblOutVol
    QLabel* lblNBPercent = nullptr;  // "%" after lblNB
    QCheckBox* chkNB = nullptr;      // "On" of the "NR" frame; it only keeps its state (NBOn)
    QSlider* sldNoiseReducer = nullptr;
    QCheckBox* chkLMSNotch = nullptr;
    QLabel* lblLMSNotchAdjustCaption = nullptr;
    QLabel* lblLMSNotchAdjustDismiss = nullptr;
    QPushButton* cmdLMSNotchAdjustDefaults = nullptr;
    QPushButton* cmdLMSNotchAdjustQuit = nullptr;
    void chkNBlanker_Click();
    void chkNB_Click();
    void ApplyBlankerSlider();
    // A left click cycles the blanker's type: "NB(a)", "NB(b)".
    void frNoiseBlanker_MouseUp(Qt::MouseButton button);
    // The reducer's Mu from sldNoiseReducer (1..1000 for 0.00001..0.01).
    void ApplyNoiseReducerSlider();
    // A left click swaps the reducer's algorithm; any release refreshes the panel's "Type B".
    void frNoiseReducer_MouseUp(Qt::MouseButton button);
    void chkLMSNotch_Click();
    // Opens the LMS panel for the notch (tag 0) or the reducer (tag 1) beside its "On" box, or
    // closes it when it shows that filter already.
    void ShowLMSAdjust(int32_t tag);
    void chkLMSAlgorithmB_Click();
    void chkLMSNormaliseGain_Click();
    void cmdLMSNotchAdjustDefaults_Click();
    // Record 9: NBLevel from the level, the slider and the dial moved to it.
    void lblNB_Wheel();
    // The blanker's level at a place of the label's scale, shown on the label, slider and dial.
    void SetNBLevel(float position);
    // Record 10: the dial and the slider moved to the volume, then ShowOutVolume.
    void lblOutVol_Wheel();
    // The output level (hundredths of a dB) on record 10, then as lblOutVol_Wheel.
    void SetOutputLevel(float level);
    // OutputAttenuation and the volume caption from record 10.
    void ShowOutVolume();
    void dialOutVol_Changing();
    void ApplyVolumeSlider();
    // Records 26 to 29: a parameter of the filter the LMS panel shows, the caption read back.
    void lblLMSMu_Wheel();
    void lblLMSLeakageFactor_Wheel();
    void lblLMSFilterTaps_Wheel();
    void lblLMSDelayLineLen_Wheel();

private:
    void ConnectNoiseHandlers();
    // The filter the LMS panel edits: its Tag 1 the reducer, anything else the notch.
    int32_t LMSAdjustTag() const;
    clsLMSFilter_S& LMSAdjustFilter();
    void ShowNoiseReducerMu();
    // "NR(a)" with the tool tip `typeA` for algorithm 0, "NR(b)" for 1, else unchanged.
    void ShowNoiseReducerAlgorithm(int32_t algorithm, const QString& typeA);
    bool lmsPlaced_[2] = {false, false};  // the panel sits where it was put for the notch, the reducer

    // Band plans in use (frmMainPresets.cpp: apply, capture, tracking; frmMainBandSelect.cpp:
    // the band and sub-band selectors).
public:
    // Puts a settings block into the receiver: the switches and choices set from the block and
    // shown on their controls quietly (the user controls' table), the values through their labels.
    // It writes back into the block only the AGC attack and decay it clamps. A block without a
    // frequency (below 1 Hz) leaves the receiver tuned where it is.
    void ApplyPreset(BandSettings& block);
    // Fills a block from the live receiver; Loaded, TuneStep and the strengths keep their values.
    void CapturePreset(BandSettings& block);
    // The live receiver's block, the noise filters' strengths in force included.
    BandSettings ReceiverBlock();
    // Band plan `index` current: read on its first use, its buttons and lists filled, its active
    // preset or its sub-band's block applied.
    void SelectBandPlan(int32_t index);
    void optSubBand_MouseDown(int16_t index, Qt::MouseButton button);
    // Insert renames the band plan.
    void cboBandSelect_KeyDown(int key);
    void cboSubBandSelect_Click();
    void lstSubBandSelect_Click();
    void lblSubBand_MouseMove();
    void ShowSubBandName(const QString& name);
    // x, y: the pointer in the frame, pixels.
    void frPresets_MouseMove(int32_t x, int32_t y);
    void imgBandSelect_MouseMove();
    void picSubBands_MouseMove();
    // The description window is wanted over the sub-band and preset buttons.
    bool PresetDescVisible = false;
    // The description of sub-band `index` of the current band plan: "Band=", "Freq Lo=", "Freq Hi=".
    static QString SubBandDescription(const SubBandRecord& subBand);
    // The splash shown while a band plan is read; made on the first read.
    frmSplash1* BandPlanSplash = nullptr;
    QWidget* imgBandSelect = nullptr;  // an invisible hot spot over the frame's caption
    // Fore colour of the preset buttons while no preset is active.
    static constexpr int32_t UnusedPresetColour = 0xC0C000;

private:
    void ConnectBandSelectHandlers();
    // The sub-band's active preset, when it is active, or else its own block, applied.
    void ApplySubBand(int32_t subBandIndex);
    void ApplyAGC(BandSettings& block);
    // The times the close kept for the speed then in force, a fixed speed's too.
    void RestoreAGCTimes(const BandSettings& block);
    // The times the user gave each speed, "Off" to the user row, in the section "frmMain": the
    // close's block holds only those of the speed in force, and applying it gives the user row
    // that speed's. The restore comes after that apply and puts the speed in force to its times.
    void SaveAGCSpeedTimes() const;
    void RestoreAGCSpeedTimes();
    void ApplyNoiseReducer(const BandSettings& block);
    void ApplyLMSNotch(const BandSettings& block);
    // Preset button `index` not selected, in the colour of no active preset.
    void ReleasePresetButton(size_t index);
    // Whether the receiver, tuned to `hz`, is inside the sub-band, so that the sub-band may take
    // over its state: within its edges where it has any, else where the last apply tuned it.
    bool ReceiverInSubBand(const SubBandRecord& subBand, double hz) const;
    static constexpr int32_t UserAGCMode = 4;
    // The last apply got the receiver to the block's frequency (a model may not reach it).
    bool appliedFrequencyReached_ = false;
    int32_t savedAGCMode_ = 0;  // the mode in force when an apply last switched to the user row
    int32_t restoredDemodMode_ = -1;  // the mode the settings hold, -1 for none
    TuneStepKept tuneStepKept_;        // as the settings hold it, and as the close writes it
    BusyFlag applyPresetBusy_;
    bool subBandsTickBusy_ = false;
    BusyFlag selectBandPlanBusy_;
    BusyFlag subBandClickBusy_;

    // The preset buttons, their menu and the preset dialog (frmMainPresetButtons.cpp).
public:
    // Left: the preset applied and made the sub-band's only active one (an unused preset applies
    // the last preset of this sub-band, or nothing); Shift + right: the receiver stored into it;
    // any other right click: the "&User Presets" menu. shift: 1 Shift, 2 Ctrl, 4 Alt.
    void optPreset_MouseUp(int16_t index, Qt::MouseButton button, int16_t shift);
    // A button taking the focus is applied as by a left click.
    void optPreset_GotFocus(int16_t index);
    // Ctrl alone shows or hides the description window.
    void optPreset_KeyDown(int16_t index, int key, int16_t shift);
    // The receiver's settings into `preset`, with its caption (kHz), time stamp and description.
    void StorePreset(PresetRecord& preset);
    void mnuUserPresets_Save_Click();
    void mnuUserPresets_Edit_Click();
    static const QStringList mnuUserPresets;  // "Save to Preset", "Edit Preset"
    frmPresetDesc* PresetDescWindow = nullptr;

private:
    void ConnectPresetButtonHandlers();
    // The right-clicked preset: the active preset of the current sub-band.
    PresetRecord& TargetPreset();
    // Shows the dialog on PublicVars.EditPreset; true when it was saved.
    bool ShowPresetDialog();
    // The dialog's copy into the target preset, its button captioned with the preset's name or in
    // whole kHz (captionFormat), and applied.
    void StoreEditedPreset(const QString& captionFormat);
    struct PresetPlace {
        int32_t band, subBand, preset;
    };
    std::optional<PresetPlace> lastPreset_;  // the used preset a left click applied last
    BusyFlag presetMouseUpBusy_;
    bool presetMouseMoveBusy_ = false;
    bool presetSaveBusy_ = false;
    bool presetEditBusy_ = false;

    // The frequency keypad (frmMainKeypad.cpp), the keyboard map (frmMainKeyMap.cpp) and the
    // receiver hardware panels (frmMainHardwarePanels.cpp).
public:
    // "Set": opens the keypad with an empty entry, or closes it.
    void cmdEnterFreq_Click();
    // Key n appends the digit n; "." a point; "Bksp" drops the last character; "C" empties.
    void cmdFKeys_Click(int16_t index);
    void cmdFKeysDP_Click();
    void cmdFKeysBksp_Click();
    void cmdFkeysClear_Click();
    // The entry's leading number in Hz, KHz or MHz tunes the VFO; the entry is emptied and the
    // keypad stays open. A value beyond a 32-bit dHz frequency leaves the tuning unchanged.
    void cmdFKeysEnter_Click();
    void cmdFKeysKHz_Click();
    void cmdFkeysMHz_Click();
    // A character typed while the keypad has the keyboard focus: 0-9, c, m, k, h, ".", Escape,
    // Backspace.
    void picKeyboard_KeyPress(int16_t KeyAscii);
    void lblFKeysDismiss_Click();
    const QString& KeypadEntry() const { return keypadEntry_; }
    // The window's keys, before the control with the keyboard focus sees them: `KeyCode` a
    // virtual-key code, `Shift` 1 Shift, 2 Ctrl, 4 Alt. Nothing while the frequency display has
    // the front panel's focus.
    void Form_KeyDown(int16_t KeyCode, int16_t Shift);
    QPushButton* cmdEnterFreq = nullptr;
    PictureBox* picKeyboard = nullptr;
    QLabel* lblFKeysCaption = nullptr;
    QLabel* lblFKeysDismiss = nullptr;
    QLineEdit* txtKeyFDisplay = nullptr;
    std::array<QPushButton*, 10> cmdFKeys{};
    QPushButton* cmdFKeysDP = nullptr;
    QPushButton* cmdFKeysBksp = nullptr;
    QPushButton* cmdFkeysClear = nullptr;
    QPushButton* cmdFKeysEnter = nullptr;
    QPushButton* cmdFKeysKHz = nullptr;
    QPushButton* cmdFkeysMHz = nullptr;

private:
    void ConnectKeypadHandlers();
    void ConnectKeyMap();
    void KeypadEdited();
    // The entry times `dHzPerUnit` tunes the VFO, then the entry is emptied.
    void EnterKeypad(double dHzPerUnit);
    // The keypad's caption bar, its label and the panel itself drag the panel.
    void KeypadMouseDown(const QMouseEvent& event);
    void KeypadMouseMove(const QMouseEvent& event);
    void KeypadMouseUp();
    // Left (-1) or Right (+1) from the current value record, wrapping within 1 to 20.
    void WalkFocus(int16_t direction);
    QString keypadEntry_;
    bool keypadDragging_ = false;
    int32_t keypadDragX_ = 0;  // twips within the pressed control
    int32_t keypadDragY_ = 0;
    BusyFlag rfInputBusy_;   // optRFInSel_Click
    int16_t lastRFInput_ = 0;
    int32_t frequencyBeforeCal_ = 0;  // dHz
};
