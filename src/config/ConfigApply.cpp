#include "config/ConfigApply.h"

#include "app/App.h"
#include "app/BusyGuard.h"
#include "app/ControlNames.h"
#include "app/ErrorPolicy.h"
#include "app/HiLiteBorder.h"
#include "app/MainWindowService.h"
#include "app/PublicVars.h"
#include "app/SetupRXState.h"
#include "app/Tuning.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "config/ConfigNumbers.h"
#include "config/LiveColours.h"
#include "config/frmConfig.h"
#include "display/clsSpectrumAnalyser.h"
#include "dsp/Dorur.h"
#include "hwif/PageHandlers.h"
#include "hwif/clsDDSParallelIF.h"
#include "hwif/clsDDSSerialIF.h"
#include "hwif/modEncoder.h"
#include "platform/UserDialogs.h"
#include "receiver/IdleChainWait.h"
#include "receiver/RequireObject.h"
#include "receiver/RozadAV8.h"
#include "tuning/DDSChip.h"
#include "tuning/DDSInterface.h"
#include "tuning/RXDefinitions.h"
#include "tuning/clsHamlib.h"
#include "tuning/clsSoftDDS.h"
#include "tuning/clsVFO.h"
#include "tuning/modRigList.h"
#include "tuning/modSetupRX.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

namespace {

constexpr const char* Where = "frmConfig.cmdApply_Click";

// The display's adjustable labels, which take the display's label colours.
constexpr CtlArrayIndex DisplayLabels[] = {
    lblScopeChn1GainIndex, lblScopeChn1ShiftIndex, lblScopeChn2GainIndex, lblScopeChn2ShiftIndex,
    lblScopeXCentreIndex,  lblScopeXWidthIndex,    lblY1BrightIndex,      lblY2BrightIndex,
    lblSpectrumSmoothIndex,
};

DDSChip& Driver() { return RequireObject(SharedVFO().OscType(), "PublicVars.VFO.OscType"); }

DDSInterface& Handler() { return RequireObject(Driver().IFHandler(), "PublicVars.VFO.OscType.IFHandler"); }

clsDDSSerialIF& SerialIF() { return RequireObject(PublicVars.DDSSerialIF, "PublicVars.DDSSerialIF"); }

clsDDSParallelIF& ParallelIF() { return RequireObject(PublicVars.DDSParallelIF, "PublicVars.DDSParallelIF"); }

clsHamlib& Hamlib() { return RequireObject(PublicVars.Hamlib, "PublicVars.Hamlib"); }

MainWindowService& Window() {
    MainWindowService* window = MainWindow();
    if (window == nullptr) throw NoObjectError("frmMain");
    return *window;
}

// The selected row of a list; none when nothing is selected, so that the target keeps its value.
std::optional<int> SelectedRow(const QComboBox& list) {
    const int row = list.currentIndex();
    return row >= 0 ? std::optional<int>(row) : std::nullopt;
}

// The index of the first option set, from 0 up; none when no option is set.
template <size_t N>
std::optional<int16_t> FirstSet(const std::array<QRadioButton*, N>& options) {
    for (size_t i = 0; i < N; ++i) {
        if (options[i]->isChecked()) return int16_t(i);
    }
    return std::nullopt;
}

class Applier {
public:
    explicit Applier(frmConfig& dialog) : d_(dialog) {}

    void Run() {
        SaveInForce();
        if (d_.NewSDRModelNo != d_.InitialSDRModelNo) ChangeModel();
        if (d_.NewHamLibRigNo != d_.InitialHamLibRigNo) ChangeRig();
        const double ifOffset = VB::Val(d_.txtIFFrequency->text());
        if (ifOffset < 0) return Refuse(QStringLiteral("IF Frequency must be greater than 0.0 MHZ"));
        ApplyVFOPage(ifOffset);
        const double clock = VB::Val(d_.txtDDSClkin->text());
        if (clock <= 1) return Refuse(QStringLiteral("CLKIN must be greater than 1.0000 MHZ"));
        ApplyOscillator(clock);
        ApplySoundDevices();
        Do([&] { PublicVars.PhaseBitCorrection = d_.chkADCDelayBitCorrection->isChecked(); });
        ApplyInterfaceType();
        ApplyParallelPage();
        if (d_.optIF[modSetupRX::SerialInterfaceCode]->isChecked()) ApplySerialPage();
        else KeepSerialPage();
        ApplyGeneralOptions();
        ApplyDecoderOptions();
        ApplyDisplay();
        ApplyLabelsAndKeyboard();
        ApplyStartOptions();
        ApplyWindow();
        KeepDialogState();
        ApplyCaption();
        Do([&] { PublicVars.RunPriority = d_.NewRunPriority; });
    }

private:
    // One statement: a VBError skips it.
    template <typename Statement>
    void Do(Statement&& statement) {
        steps_.Run(std::forward<Statement>(statement));
    }

    void Refuse(const QString& prompt) {
        Dialogs().MsgBox(prompt, MsgBoxStyle::OKOnly, d_.windowTitle() + QStringLiteral(" CLKIN - ERROR"));
    }

    // The values in force before anything changes.
    void SaveInForce() {
        Do([] { SharedVFO().SaveSettings(); });
        Do([] { Driver().SaveSettings(); });
        Do([] { Handler().SaveSettings(); });
    }

    // A new VFO, set up for the picked model as at start-up, with the BFO offset back at zero.
    void ChangeModel() {
        Do([] { SharedVFO().SaveSettings(); });
        Do([] { Handler().SaveSettings(); });
        Do([] { Driver().SaveSettings(); });
        // The driver must not point at the VFO that goes; set-up gives it the new one.
        Do([] {
            if (Driver().Parent() == &SharedVFO()) Driver().Parent(nullptr);
        });
        // The pages' handlers keep what the user set on them behind another interface.
        Do([] { SerialIF().SaveSettings(); });
        Do([] { ParallelIF().SaveSettings(); });
        Do([] { SharedVFO().Release(); });
        Do([] { PublicVars.VFO = std::make_shared<clsVFO>(); });
        Do([&] {
            const QVariant model = d_.cboSDRModel->currentData();
            if (!model.isValid()) throw InvalidPropertyValueError("cboSDRModel");
            PublicVars.SDRModelNo = model.toInt();
        });
        Do([] { Tuning::Offset(0); });
        Do([] {
            int32_t model = -1;
            modSetupRX::InitialiseRX(model);
        });
        Do([] { PageHandlers::FollowModel(); });
    }

    void ChangeRig() {
        Do([&] { Hamlib().RigNo(d_.NewHamLibRigNo); });
        Do([&] {
            Hamlib().RigDesc(modRigList::RigDescByNo(d_.NewHamLibRigNo));
        });
        Do([] { Hamlib().SaveSettings(); });
    }

    void ApplyVFOPage(double ifOffset) {
        // A model without the low side runs high side: its front panel sets it so at every start.
        Do([&] {
            d_.OfferLowSide(modSetupRX::LowSideLOOption);
            if (!modSetupRX::LowSideLOOption) d_.chkLoLO->setChecked(false);
            SharedVFO().HiSideLo(!d_.chkLoLO->isChecked());
        });
        Do([&] { SharedVFO().IFFrequency(VB::CLng(ifOffset)); });
        Do([&] { SharedVFO().AutoUpdate(d_.chkAutoDDSRefresh->isChecked()); });
        // The receive chain, the decoder link and the front panel's box follow the VFO's side. The
        // box shows only for models that offer the low side; for the others the front panel keeps
        // it clear, and ticking it would only have it cleared, and the VFO set high, again.
        Do([] { Tuning::Side(SharedVFO().HiSideLo()); });
        Do([] {
            if (modSetupRX::LowSideLOOption) Window().ControlChecked(ControlNames::chkTuneLo, !SharedVFO().HiSideLo());
        });
    }

    void ApplyOscillator(double clock) {
        Do([] { Driver().Initialise(); });
        Do([&] { d_.OfferCrystal(!modSetupRX::VFOControl); });
        Do([&] { d_.OfferXtalCap(); });
        if (!modSetupRX::VFOControl) {
            // The model pick writes the box with group blanks ("28 304 000").
            Do([&] {
                RequireObject(PublicVars.SoftDDS, "PublicVars.SoftDDS")
                    .BaseFrequency(ConfigNumbers::WholeNumber(d_.txtXtalFrequency->text(), ConfigNumbers::Blanks::Anywhere));
            });
        } else {
            // Greyed: it shows the driver's crystal, as the load does, not what a model pick put there.
            Do([&] { d_.txtXtalFrequency->setText(QString::number(Driver().BaseFrequency())); });
        }
        Do([&] { Driver().ClkIn(clock); });
        Do([] { SharedVFO().Refresh(); });
        Do([&] {
            if (const auto row = SelectedRow(*d_.cboVFOMult)) SharedVFO().OscMultiplier(VB::CLng(std::pow(2.0, *row)));
        });
        Do([&] {
            if (const auto row = SelectedRow(*d_.cboPLLMultiplier)) SharedVFO().PLLMultiplier(VB::CLng(std::pow(2.0, *row)));
        });
        Do([] { SharedVFO().Refresh(); });
    }

    RozadAV8& Card() const {
        if (d_.SoundCard == nullptr) throw NoObjectError("frmConfig.SoundCard");
        return *d_.SoundCard;
    }
    const frmMainDSP::ReceivePath& Receiver() const {
        if (d_.Receiver == nullptr) throw NoObjectError("frmConfig.Receiver");
        return *d_.Receiver;
    }

    // Switched only when a list differs from the devices in force; a running card stops once no
    // block is inside the receive chain, and starts again on the new devices.
    void ApplySoundDevices() {
        std::optional<int32_t> playback, capture;
        Do([&] {
            const auto row = SelectedRow(*d_.cboPlayDevices);
            playback = row ? *row + 1 : Card().CurrentPlaybackDevice();
        });
        Do([&] {
            const auto row = SelectedRow(*d_.cboCapDevices);
            capture = row ? *row + 1 : Card().CurrentCaptureDevice();
        });
        if (!playback || !capture) return;
        if (*playback == d_.InitialPlaybackDevice && *capture == d_.InitialCaptureDevice) return;
        bool running = false;
        Do([&] { running = Card().InAction(); });
        if (running) {
            Do([&] { frmMainDSP::WaitForIdleChain(Receiver(), Where); });
            Do([&] { Card().StopSound(); });
        }
        Do([&] { Card().ReleaseDevices(); });
        Do([&] { Card().CurrentPlaybackDevice(*playback); });
        Do([&] { Card().CurrentCaptureDevice(*capture); });
        Do([&] { Card().PrepareDevices(); });
        if (running) Do([&] { Card().StartSound(); });
    }

    void ApplyInterfaceType() {
        Do([&] {
            if (const auto type = FirstSet(d_.optIF)) SharedVFO().DDSInterfaceType(*type);
        });
        bool changed = false;
        Do([&] { changed = SharedVFO().DDSInterfaceType() != d_.InitialDDSInterfaceType; });
        if (changed) Rewire();
    }

    // The driver given the handler of the new type: the serial one prepared and its port opened
    // first; a code without a handler of its own (2, reserved) the null handler. The handler takes
    // the model's section, as receiver set-up gives it, and is set up from it: the pages go on
    // top, and the close keeps them there for the next start.
    void Rewire() {
        Do([] { Handler().ClosePort(); });
        int32_t type = 0;
        Do([&] { type = SharedVFO().DDSInterfaceType(); });
        if (type == modSetupRX::SerialInterfaceCode) PrepareSerialHandler();
        Do([&] {
            const modSetupRX::HandlerChoice choice = modSetupRX::HandlerFor(type);
            if (!choice.handler) throw NoObjectError("modSetupRX.HandlerChoices");
            Driver().IFHandler(choice.handler);
        });
        if (type != modSetupRX::SerialInterfaceCode) {
            Do([] { Handler().RxName(SharedVFO().Name()); });
            Do([] { Handler().Initialise(); });
        }
        Do([] { Driver().Initialise(); });
    }

    void PrepareSerialHandler() {
        Do([&] { SerialIF().Name(QStringLiteral("DDSInterface.Serial")); });
        Do([&] { SerialIF().RxName(SharedVFO().Name()); });
        Do([&] { SerialIF().MSCommCtl(Window().MSComm1()); });
        Do([&] { SerialIF().Initialise(); });
        Do([&] {
            bool eventMode = PublicVars.EnableShaftEncoder;
            // The handler's own message names the device, the cause and the fix.
            if (SerialIF().OpenPort(&eventMode) != 0) return;
            ErrorPolicy::TraceLine(QStringLiteral("frmConfig.cmdApply_Click: serial interface COM") +
                                   QString::number(SerialIF().PortNo()) + QStringLiteral(" not open, Apply goes on"));
        });
    }

    // Whichever interface is in use; behind another one, what the user changed is kept for the
    // next start.
    void ApplyParallelPage() {
        const auto held = [] {
            const clsDDSParallelIF& p = ParallelIF();
            return std::tuple(p.PortAddress(), p.WaitTime(), p.Inverting(), p.IOUPDBitNo(), p.SCLCKBitNo(), p.SDATABitNo());
        };
        std::optional<decltype(held())> before;
        Do([&] { before = held(); });
        Do([&] { ParallelIF().PortAddress(ConfigNumbers::WholeNumber(d_.txtPortAddress->text())); });
        Do([&] { ParallelIF().WaitTime(ConfigNumbers::RealNumber(d_.txtParallelPortBitPeriod->text())); });
        Do([&] { ParallelIF().Inverting(d_.chkInvertingIF->isChecked()); });
        Do([&] { ParallelIF().IOUPDBitNo(d_.NewIOUPDBitNo); });
        Do([&] { ParallelIF().SCLCKBitNo(d_.NewSCLCKBitNo); });
        Do([&] { ParallelIF().SDATABitNo(d_.NewSDATABitNo); });
        Do([&] {
            if (before != held() && Driver().IFHandler() != PublicVars.DDSParallelIF) ParallelIF().KeepSettings();
        });
    }

    // Another COM port closes the old one and opens the new; a failure shows only the handler's
    // own message.
    void ApplySerialPage() {
        std::optional<int32_t> port;
        Do([&] {
            if (const auto row = SelectedRow(*d_.cboComPort)) port = *row + 1;
        });
        bool moved = false;
        Do([&] { moved = port && *port != SerialIF().PortNo(); });
        if (moved) {
            Do([&] { SerialIF().ClosePort(); });
            Do([&] { SerialIF().PortNo(*port); });
            Do([&] {
                bool eventMode = PublicVars.EnableShaftEncoder;
                SerialIF().OpenPort(&eventMode);
            });
        }
        Do([&] { SerialIF().WaitTime(ConfigNumbers::RealNumber(d_.txtBitPeriod->text())); });
    }

    // Behind another interface the port is left alone; the port number and bit period the user
    // changed are kept for the next start, and are in force once the serial interface is chosen.
    void KeepSerialPage() {
        const auto held = [] { return std::pair(SerialIF().PortNo(), SerialIF().WaitTime()); };
        std::optional<std::pair<int32_t, double>> before;
        Do([&] { before = held(); });
        Do([&] {
            if (const auto row = SelectedRow(*d_.cboComPort)) SerialIF().PortNo(*row + 1);
        });
        Do([&] { SerialIF().WaitTime(ConfigNumbers::RealNumber(d_.txtBitPeriod->text())); });
        Do([&] {
            if (before != held()) SerialIF().KeepSettings();
        });
    }

    void ApplyGeneralOptions() {
        // Without the Intel library the box means nothing.
        Do([&] {
            if (Dorur::SPLAvailable) Dorur::UseSPL = d_.chkUseSPL->isChecked();
        });
        Do([&] { PublicVars.ShaftAutoRate = d_.chkShaftAutoRate->isChecked(); });
        Do([&] {
            PublicVars.EnableShaftEncoder = d_.chkEnableEncoder->isChecked();
            modEncoder::FollowEncoderEnabled();
        });
        Do([&] { PublicVars.ScrollWheelEnableOverScope = d_.chkScrollWheelEnableOverScope->isChecked(); });
    }

    void ApplyDecoderOptions() {
        DRMOptions& drm = PublicVars.DRM;
        Do([&] { drm.RunDreamOnDRM = d_.chkDreamRunOnDRM->isChecked(); });
        Do([&] { drm.MuteAFOnDRM = d_.chkMuteAFOnDRM->isChecked(); });
        Do([&] { drm.CloseSoundcardOnDRM = d_.chkCloseSoundCardOnDRM->isChecked(); });
        Do([&] { drm.PathToDream = d_.txtPathToDream->text(); });
        Do([&] { drm.DreamCloseOnExit = d_.chkDreamCloseOnExit->isChecked(); });
        Do([&] { drm.DreamCloseOnModeChange = d_.chkDreamCloseOnModeChange->isChecked(); });
        Do([&] { drm.DreamProgArgs = d_.txtDreamProgArgs->text(); });
        Do([&] { drm.DreamWindowStyle = FirstSet(d_.optDreamWindow).value_or(0); });
    }

    // The display's options and colours; LiveColours also puts the main window's scheme in force
    // and draws both traces at full brightness in their new base colours.
    void ApplyDisplay() {
        Do([&] { SharedSpectrumAnalyser().HideFreqToolTip(d_.chkSpectrumDisplayHideToolTip->isChecked()); });
        // What is applied is what Preview's release returns to and what the main window saves.
        Do([&] {
            const frmConfig::Colours applied = d_.SwatchColours();
            LiveColours::Show(applied);
            d_.ColourSnapshot = applied;
        });
        Do([&] {
            SharedSpectrumAnalyser().DefaultSmoothCount = ConfigNumbers::WholeNumber(d_.txtSpectrumDisplaySmoothingCount->text());
        });
        // Also when the count was refused: the record then takes the display's count.
        Do([] { modWheelMouse::ctlArray[lblSpectrumSmoothIndex].Default = float(SharedSpectrumAnalyser().DefaultSmoothCount); });
        for (const CtlArrayIndex index : DisplayLabels) {
            Do([index] {
                const clsSpectrumAnalyser& display = SharedSpectrumAnalyser();
                WheelControl& record = modWheelMouse::ctlArray[index];
                record.NormalColour = display.ControlColourNormal;
                record.FocusColour = display.ControlColourFocused;
            });
        }
    }

    void ApplyLabelsAndKeyboard() {
        Do([&] { MouseOverS::HiLiteBorder = d_.chkScollLabelHiliteBorder->isChecked(); });
        Do([&] { PublicVars.KBDSupport = d_.chkKBDSupport->isChecked(); });
        Do([&] { PublicVars.AutoTrackPresets = d_.chkAutoTrackPresets->isChecked(); });
    }

    void ApplyStartOptions() {
        Do([&] { PublicVars.FormCaptionOffOnPwrOn = d_.FormCaptionOffOnPwrOn->isChecked(); });
        Do([&] { PublicVars.AutoStartSDR = d_.chkAutoStartSDR->isChecked(); });
        Do([&] { PublicVars.SaveRecordingsPath = d_.txtSaveRecordingsPath->text(); });
    }

    // The title bar at once, whether the receiver is on or off; then the colours, and the layout
    // with the hardware panel of the model now in use.
    void ApplyWindow() {
        Do([] { Window().ShowTitleBar(!PublicVars.FormCaptionOffOnPwrOn); });
        Do([] { LiveColours::RepaintMainWindow(); });
        Do([] {
            MainWindowService& window = Window();
            const int16_t size = window.DisplaySize();
            if (size >= 0) window.optDisplaySize_Click(size);
        });
    }

    // What the next Apply compares the pages with.
    void KeepDialogState() {
        Do([&] { d_.InitialSDRModelNo = d_.NewSDRModelNo = PublicVars.SDRModelNo; });
        Do([&] { d_.InitialPlaybackDevice = Card().CurrentPlaybackDevice(); });
        Do([&] { d_.InitialCaptureDevice = Card().CurrentCaptureDevice(); });
        Do([&] { d_.InitialDDSInterfaceType = SharedVFO().DDSInterfaceType(); });
    }

    void ApplyCaption() {
        Do([] {
            const int32_t model = PublicVars.SDRModelNo;
            if (model < 0 || size_t(model) >= RXDefinitions::RXModels.size()) throw SubscriptError("RXDefinitions.RXModels");
            const QString name = RXDefinitions::RXModels[size_t(model)].ModelName;
            QString caption = App::Title() + QStringLiteral(" - ") + name;
            if (name.toUpper() == QStringLiteral("HAMLIB")) {
                caption += QStringLiteral(" (") + Hamlib().RigDesc() +
                           QStringLiteral(")");
            }
            Window().Caption(caption);
        });
    }

    frmConfig& d_;
    const ErrorPolicy::Steps steps_{Where, ErrorPolicy::Skip::Always};
};

}  // namespace

namespace ConfigApply {

void Apply(frmConfig& dialog) { Applier(dialog).Run(); }

}  // namespace ConfigApply

void frmConfig::cmdApply_Click() {
    BusyGuard busy(ApplyBusy, [this] { cmdApply_Click(); });
    if (!busy) return;
    ConfigApply::Apply(*this);
}
