#pragma once
// The configuration dialog: ten pages behind a tab strip (general options, sound card, VFO,
// oscillator chip and interface, serial and parallel interface, the DRM decoder, the spectrum
// display, colours, about) and OK, Apply and Cancel. A modeless tool window of the main window,
// loaded once at its first opening from the live objects and the shared state; OK and Cancel
// only hide it, so a later opening shows it as it was left. It goes with its owner at shutdown.

#include "app/BusyGuard.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabBar;
class RozadAV8;
namespace frmMainDSP {
struct ReceivePath;
}
class Shape;

class frmConfig : public QWidget {
    Q_OBJECT
public:
    // Built hidden and not yet loaded; `owner` keeps it.
    explicit frmConfig(QWidget* owner);
    // The unload: PublicVars.ConfigOpen is cleared.
    ~frmConfig() override;

    // The opening: the owner's dialog, made and loaded the first time, gets the sound card and the
    // receive path and is shown in front.
    static frmConfig& Open(QWidget& owner, RozadAV8& soundCard, frmMainDSP::ReceivePath& receiver);

    // The main window's sound card and receive path, handed over at every opening.
    RozadAV8* SoundCard = nullptr;
    frmMainDSP::ReceivePath* Receiver = nullptr;
    // Receiver model row, Hamlib rig number, interface type and sound devices (1-based) as loaded
    // or last applied, and the model and rig picked since.
    int32_t InitialSDRModelNo = 0;
    int32_t NewSDRModelNo = 0;
    int32_t InitialHamLibRigNo = 0;
    int32_t NewHamLibRigNo = 0;
    int32_t InitialDDSInterfaceType = 0;
    int32_t InitialPlaybackDevice = 0;
    int32_t InitialCaptureDevice = 0;
    // The parallel handler's bit numbers and the process priority class for Apply.
    uint8_t NewIOUPDBitNo = 0;
    uint8_t NewSCLCKBitNo = 0;
    uint8_t NewSDATABitNo = 0;
    int32_t NewRunPriority = 0;
    // Set while the load runs: the model, rig and interface handlers do nothing meanwhile.
    bool FormLoading = false;
    // The colours in force at the load or the last Apply (&H00BBGGRR), which the colour preview
    // restores.
    struct Colours {
        int32_t SDRBackground = 0, SDRLabel = 0, SDRTuning = 0, SDRFrameNormal = 0, SDRFrameFocus = 0,
                ScrollLabelNormal = 0, ScrollLabelFocus = 0;
        int32_t ScopeBack = 0, Graticule = 0, Y1Base = 0, Y2Base = 0, FilterCurve = 0, NotchFilter = 0,
                XText = 0, YText = 0;
    };
    Colours ColourSnapshot;
    // What the fifteen swatches of the colours page show.
    Colours SwatchColours() const;

    // The load: every control filled from the live objects, each failing step skipped (reported
    // in development mode). Runs once, before the first showing.
    void Form_Load();
    // Shows the page of the selected tab; the only way pages change.
    void TabStrip1_Click();
    // Apply, then hidden.
    void cmdOK_Click();
    // Hidden, nothing undone.
    void cmdCancel_Click();
    void cboRunPriority_Click();
    // The auto-rate box can be ticked only while the encoder is enabled.
    void chkEnableEncoder_Click();
    // The DREAM page's defaults (mute, no release, close on exit and on mode change, "Min");
    // run, path and arguments stay.
    void cmdDreamDefault_Click();
    // Browse: an executable file chosen puts its path in the box; a cancel keeps the box.
    void cmdFindDREAM_Click();

    // Apply (ConfigApply): the pages put into the running receiver. A press that comes while it
    // waits (for the receive chain, the sound card, a message) returns at once.
    void cmdApply_Click();
    BusyFlag ApplyBusy;
    // The receiver, oscillator and interface pages (frmConfigReceiverHandlers.cpp). Picking a
    // model refills these pages from its stored settings, then its table row; nothing reaches the
    // receiver before Apply. The rig list's pick sets NewHamLibRigNo; an interface option stays
    // selected; the bit lists set their pending bit numbers, also when code selects their rows.
    void cboSDRModel_Click();
    void cboHamLibModel_Click();
    void optIF_Click(int16_t index);
    void cboIOUPDBitNo_Click();
    void cboSCLCKBitNo_Click();
    void cboSDATABitNo_Click();
    // "Lo Side LO ?" only for a model that offers the low side: another runs high side (its front
    // panel clears the low side at every start), so the box is greyed and Apply sets the high side.
    void OfferLowSide(bool offered);
    // The crystal only for a model without oscillator control, the only one whose crystal Apply
    // sets (its software oscillator's); the CY27EE16's capacitance only while that chip is the
    // oscillator in use, the only one the slider reaches and whose section keeps it. Greyed for
    // the others.
    void OfferCrystal(bool offered);
    void OfferXtalCap();
    // Defaults: the serial bit period; the parallel address, bit period, and the bits and
    // inverting of the model picked in the dialog.
    void cmdBitPeriodDefault_Click();
    void cmdParallelPortDefaults_Click();
    // The calibration dialog on the driver in use, modal; its Apply shows the new clock here. The
    // driver keeps a tried or applied clock whatever this dialog does later.
    void cmdCalDDS_Click();
    // The CY27EE16 driver's crystal capacitance, sent at once when the driver is initialised.
    void sldCY27EE16XtalCap_Change();

    // The options and colour pages (frmConfigOptions.cpp, frmConfigColours.cpp).
    // The recordings folder picked in a folder dialog; a cancel keeps the box.
    void cmdSavePath_Click();
    // The I/Q corrections, live: shared state, label and tool tip at once, not undone by Cancel.
    // A press of any mouse button on a slider runs its handler, a right one resets it first.
    void sldPhaseAngle_Change();
    void sldAmpBalance_Change();
    // The display's smoothing method, live: 0 "A" (moving average), 1 "B" (exponential).
    void optSpectrumSmoothMethod_Click(int16_t index);
    // The colour chooser for the swatch; a cancel keeps its colour.
    void PickColour(Shape& swatch);
    // The colours page's defaults: all fifteen swatches, the border box cleared, the clock box
    // ticked. The display page's: the eight scope and trace swatches only.
    void cmdSDRControlDefaults_Click();
    void cmdScopeDefaults_Click();
    // Themes: the swatches from a "*.thm" file and into one.
    void cmdSDRColoursLoad_Click();
    void cmdSDRColoursSave_Click();
    // Preview: the swatches live while the mouse holds the button, the snapshot back at release.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Window.
    QTabBar* TabStrip1 = nullptr;
    std::array<QFrame*, 10> frConfigs{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;
    // The captions beside the controls, by their design index (unused indices stay null).
    std::array<QLabel*, 24> lblDevices{};

    // General page.
    QComboBox* cboSDRModel = nullptr;
    QComboBox* cboHamLibModel = nullptr;
    QCheckBox* chkUseSPL = nullptr;
    QCheckBox* chkKBDSupport = nullptr;
    QCheckBox* chkAutoTrackPresets = nullptr;
    QCheckBox* chkScrollWheelEnableOverScope = nullptr;
    QCheckBox* chkEnableEncoder = nullptr;
    QCheckBox* chkShaftAutoRate = nullptr;
    QCheckBox* chkAutoStartSDR = nullptr;
    QCheckBox* chkShowClock = nullptr;
    QCheckBox* FormCaptionOffOnPwrOn = nullptr;
    QLineEdit* txtSaveRecordingsPath = nullptr;
    QPushButton* cmdSavePath = nullptr;
    QLabel* lblProcessPriority = nullptr;
    QComboBox* cboRunPriority = nullptr;

    // Soundcard page.
    QComboBox* cboPlayDevices = nullptr;
    QComboBox* cboCapDevices = nullptr;
    QSlider* sldPhaseAngle = nullptr;
    QLabel* lblPhaseAngle = nullptr;
    QSlider* sldAmpBalance = nullptr;
    QLabel* lblAmplitudeGain = nullptr;
    QCheckBox* chkADCDelayBitCorrection = nullptr;

    // VFO page.
    QLineEdit* txtIFFrequency = nullptr;
    QCheckBox* chkLoLO = nullptr;
    QLabel* lblVFOMult = nullptr;
    QComboBox* cboVFOMult = nullptr;
    QLabel* lblPLLMultiplier = nullptr;
    QComboBox* cboPLLMultiplier = nullptr;
    QLineEdit* txtXtalFrequency = nullptr;
    QLabel* Label1 = nullptr;

    // DDS page.
    QLineEdit* txtDDSClkin = nullptr;
    QPushButton* cmdCalDDS = nullptr;
    QCheckBox* chkAutoDDSRefresh = nullptr;
    // By interface type code.
    std::array<QRadioButton*, 7> optIF{};
    QSlider* sldCY27EE16XtalCap = nullptr;

    // Serial I/F page.
    QComboBox* cboComPort = nullptr;
    QLineEdit* txtBitPeriod = nullptr;
    QPushButton* cmdBitPeriodDefault = nullptr;

    // Parallel I/F page.
    QLineEdit* txtPortAddress = nullptr;
    QLineEdit* txtParallelPortBitPeriod = nullptr;
    QPushButton* cmdParallelPortDefaults = nullptr;
    QCheckBox* chkInvertingIF = nullptr;
    QComboBox* cboIOUPDBitNo = nullptr;
    QComboBox* cboSCLCKBitNo = nullptr;
    QComboBox* cboSDATABitNo = nullptr;
    QPlainTextEdit* Text1 = nullptr;

    // DREAM page.
    QCheckBox* chkDreamRunOnDRM = nullptr;
    QCheckBox* chkMuteAFOnDRM = nullptr;
    QCheckBox* chkCloseSoundCardOnDRM = nullptr;
    QCheckBox* chkDreamCloseOnModeChange = nullptr;
    QCheckBox* chkDreamCloseOnExit = nullptr;
    QGroupBox* frDreamWindowMode = nullptr;
    std::array<QRadioButton*, 3> optDreamWindow{};
    QLineEdit* txtPathToDream = nullptr;
    QPushButton* cmdFindDREAM = nullptr;
    QLabel* lblSDRDreamArgs = nullptr;
    QLineEdit* txtDreamProgArgs = nullptr;
    QPushButton* cmdDreamDefault = nullptr;

    // Spectrum Display page.
    QLineEdit* txtSpectrumDisplaySmoothingCount = nullptr;
    std::array<QRadioButton*, 2> optSpectrumSmoothMethod{};
    QCheckBox* chkSpectrumDisplayHideToolTip = nullptr;
    QGroupBox* Frame6 = nullptr;  // never shown
    QPushButton* cmdScopeControlNormalColour = nullptr;
    QPushButton* cmdScopeControlFocusedColour = nullptr;
    Shape* shpControlNormalColour = nullptr;
    Shape* shpControlFocusedColour = nullptr;
    QPushButton* cmdScopeDefaults = nullptr;

    // Controls page: each colour a button with its swatch.
    QGroupBox* Frame4 = nullptr;
    QPushButton* cmdSDrBackGroundColour = nullptr;
    Shape* shpSDRBackGroundColour = nullptr;
    QPushButton* cmdSDrLabelColour = nullptr;
    Shape* shpSDRLabelColour = nullptr;
    QPushButton* cmdSDRTuningColour = nullptr;
    Shape* shpSDRTuningColour = nullptr;
    QGroupBox* Frame2 = nullptr;
    QPushButton* cmdNormalScrollLabelColour = nullptr;
    Shape* shpNormalScrollLabelColour = nullptr;
    QPushButton* cmdFocusScrollLabelColour = nullptr;
    Shape* shpFocusScrollLabelColour = nullptr;
    QCheckBox* chkScollLabelHiliteBorder = nullptr;
    QGroupBox* Frame1 = nullptr;
    QPushButton* cmdSDRFrameNormalColour = nullptr;
    Shape* shpSDRFrameNormalColour = nullptr;
    QPushButton* cmdSDRFrameFocusColour = nullptr;
    Shape* shpSDRFrameFocusColour = nullptr;
    QGroupBox* Frame5 = nullptr;
    QPushButton* cmdScopeColour = nullptr;
    Shape* shpScopeBackColour = nullptr;
    QPushButton* cmdScopeGraticule = nullptr;
    Shape* shpScopeGraticuleColour = nullptr;
    QPushButton* cmdScopeXTextColour = nullptr;
    Shape* shpScopeXTextColour = nullptr;
    QPushButton* cmdScopeYTextColour = nullptr;
    Shape* shpScopeYTextColour = nullptr;
    QGroupBox* Frame3 = nullptr;
    QPushButton* cmdScopeY1Colour = nullptr;
    Shape* shpScopeY1Colour = nullptr;
    QPushButton* cmdScopeY2Colour = nullptr;
    Shape* shpScopeY2Colour = nullptr;
    QPushButton* cmdScopeFilterCurveColour = nullptr;
    Shape* shpScopeFilterCurveColour = nullptr;
    QPushButton* cmdScopeNotchFilterColour = nullptr;
    Shape* shpScopeNotchFilterColour = nullptr;
    QPushButton* cmdSDRColoursLoad = nullptr;
    QPushButton* cmdSDRColoursSave = nullptr;
    QPushButton* cmdSDRPreviewColours = nullptr;
    QPushButton* cmdSDRControlDefaults = nullptr;

    // About page.
    QLabel* lblAbout = nullptr;

protected:
    // The window has no close box; a close the desktop asks for anyway counts as Cancel.
    void closeEvent(QCloseEvent* event) override;

private:
    // The pages' controls, one group of pages each (frmConfigGeneralPages.cpp,
    // frmConfigReceiverPages.cpp, frmConfigDisplayPages.cpp).
    void BuildGeneralPage(QFrame& page);
    void BuildSoundcardPage(QFrame& page);
    void BuildVFOPage(QFrame& page);
    void BuildDDSPage(QFrame& page);
    void BuildSerialPage(QFrame& page);
    void BuildParallelPage(QFrame& page);
    void BuildDreamPage(QFrame& page);
    void BuildSpectrumPage(QFrame& page);
    void BuildControlsPage(QFrame& page);
    void BuildAboutPage(QFrame& page);
    void ConnectHandlers();
    // A framed group of colour buttons, each with its swatch left of it.
    struct ColourChoice;
    QGroupBox* ColourGroup(QWidget& page, const char* name, const QString& caption,
                           std::initializer_list<ColourChoice> choices);
    // A caption of lblDevices beside a control.
    QLabel* DeviceLabel(int index, const QString& caption, QWidget& page);

    // The window's size, the first page's place and the buttons (twips at the logical resolution).
    void PlaceWindow();
    // Every page on the first page's rectangle.
    void PlacePages();
    // The load's steps for the receiver and interface pages, in load order.
    void LoadModelList();
    void LoadRigList();
    void LoadMultiplierLists();
    void LoadOscillatorPage();
    void LoadRefreshAndSerialPeriod();
    void LoadParallelPage();
    void LoadComPortList();
    void LoadXtalCap();
    // A slider set to the value, rounded halves to even, without its change handler; then the
    // handler run once.
    void LoadSlider(QSlider& slider, const std::function<double()>& value, const std::function<void()>& handler);

    bool placed_ = false;  // sized for its frame and centred on its owner, at the first showing
};
