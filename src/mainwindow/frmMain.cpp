/*
 * Builds the main window, closes it once and takes it down, and lets other code reach its controls
 * by name. The constructor creates the controls, connects them and then offers the window as the
 * main-window service. The close runs the unload steps, during which the noise filters are saved
 * and the receive path released. From then on the receive path is null while the window may still
 * exist, so code that a timer or a caller can reach late tests for null or goes through Path(),
 * which throws.
 */
#include "mainwindow/frmMain.h"

#include "app/App.h"
#include "app/ErrorPolicy.h"
#include "app/PlainToolTip.h"
#include "app/PublicVars.h"
#include "bandplan/BandPlanKeys.h"
#include "display/clsSpectrumAnalyser.h"
#include "dsp/clsLMSFilter_S.h"
#include "dsp/clsNoiseBlanker.h"
#include "hwif/MSComm.h"
#include "hwif/PageHandlers.h"
#include "mainwindow/PostBlock.h"
#include "platform/SettingsStore.h"
#include "receiver/LMSFilterSettings.h"
#include "receiver/NoiseBlankerSettings.h"
#include "receiver/ReceivePath.h"
#include "receiver/RozadAV8.h"
#include "recorder/clsWavFile.h"
#include "tuning/RXDefinitions.h"
#include "tuning/clsVFO.h"
#include "tuning/modSetupRX.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QLabel>

frmMain::frmMain(std::unique_ptr<SoundDevice> soundDevice)
    : frmMain(std::move(soundDevice), std::make_unique<frmMainDSP::ReceivePath>()) {}

// The recorder timers' handlers capture the window and look at wavFile_ only when they tick; it is
// still null here, so neither timer may be started before the load has made the recorder.
frmMain::frmMain(std::unique_ptr<SoundDevice> soundDevice, std::unique_ptr<frmMainDSP::ReceivePath> receivePath)
    : tmrPerfStats(this), tmrScopeRedraw(this), tmrRxReset(this, [this] { tmrRxReset_Timer(); }), tmrTune(this),
      tmrVFOUpdate(this), tmrClock(this), tmrSubBands(this), tmrSpectrumDisplay(this),
      tmrPlaybackRead(this, [this] { wavFile_->tmrPlaybackRead_Timer(); }),
      tmrRecorderWrite(this, [this] { wavFile_->tmrRecorderWrite_Timer(); }), msComm1_(new MSComm(this)),
      receivePath_(std::move(receivePath)),
      soundDevice_(std::move(soundDevice)) {
    setObjectName(QStringLiteral("frmMain"));
    // Comes before the connecting calls, because the control pointers are null until the controls
    // are made.
    CreateControls();
    ConnectHandlers();
    ConnectFocusHandlers();
    tmrPerfStats.setObjectName(QStringLiteral("tmrPerfStats"));
    tmrRxReset.timer.setObjectName(QStringLiteral("tmrRxReset"));
    msComm1_->setObjectName(QStringLiteral("MSComm1"));
    setWindowTitle(App::Title());
    // Closing the window unloads it; the supervisor's watch then finds it gone.
    setAttribute(Qt::WA_DeleteOnClose);
    SetMainWindow(this);
    BandPlanKeys::LiveDefaults(receivePath_.get());
}

frmMain::~frmMain() {
    // Clears the service only if it is still this window, so that another one registered meanwhile
    // stays in place.
    if (MainWindow() == this) SetMainWindow(nullptr);
    BandPlanKeys::LiveDefaults(nullptr);
    ReleaseValueHandlers();
    // The VFO is shared and can outlive the window, so it must not keep a pointer to this window's
    // timer. One that has been given another timer is left alone.
    if (auto* vfo = dynamic_cast<clsVFO*>(PublicVars.VFO.get()); vfo && vfo->RXResetTimer() == &tmrRxReset) {
        vfo->RXResetTimer(nullptr);
    }
}

void frmMain::closeEvent(QCloseEvent* event) {
    // One unload: a close put off while a handler pumped may come after another that has run.
    if (Unloading) return;
    // Set before the unload, whose steps may process events and so bring in a second close.
    Unloading = true;
    Form_Unload();
    Form_Terminate();
    QWidget::closeEvent(event);
}

namespace {
// Releases one shared DSP object, which saves its settings first.
template <typename T>
void ReleaseSaving(std::shared_ptr<T>& object) {
    // Saving and releasing are one step: if the save throws, the reset is skipped and the object
    // stays until the receive path itself goes.
    ErrorPolicy::RunStep("frmMain.Form_Unload", [&] {
        if (object) SaveSettings(*object);
        object.reset();
    });
}
}  // namespace

void frmMain::ReleaseDSPObjects() {
    if (receivePath_ == nullptr) return;
    ReleaseSaving(Path().LMSNoiseReducer);
    ReleaseSaving(Path().LMSNotchFilter);
    ReleaseSaving(Path().NoiseBlanker);
    // The band plan keys hold a plain pointer to the path, so it is withdrawn before the path is
    // destroyed.
    BandPlanKeys::LiveDefaults(nullptr);
    receivePath_.reset();
}

// Needs a live receive path, as the pointer is dereferenced here; RequestFilters hands over the
// owning pointer itself instead.
void frmMain::MakeFilters() { filterRebuild_.Run(*receivePath_); }

void frmMain::RequestFilters() { filterRebuild_.Request(receivePath_); }

WavFileService* frmMain::WavFile() { return wavFile_.get(); }

// The cached QPointer turns null when its control is destroyed, which leads to a fresh search. A
// control of another type than asked for is treated like an unknown name. Null comes back only
// while errors are skipped, so callers test the result.
template <typename Control>
Control* frmMain::Named(const QString& name) {
    // Looked up by name once: the post-block work addresses its labels on every block.
    QPointer<QObject>& known = controlsByName_[name];
    if (known.isNull()) known = findChild<QObject*>(name);
    if (auto* control = qobject_cast<Control*>(known.data())) return control;
    if (!unknownControls_.contains(name)) {
        unknownControls_.insert(name);
        ErrorPolicy::TraceLine(QStringLiteral("frmMain:Controls:no control ") + name);
    }
    if (!ErrorPolicy::ErrorsSkipped()) throw ControlNotFoundError(name.toStdString());
    return nullptr;
}

void frmMain::ControlCaption(const QString& control, const QString& text) {
    auto* widget = Named<QWidget>(control);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text() != text) label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (button->text() != text) button->setText(text);
    }
}

void frmMain::ControlForeColor(const QString& control, int32_t colour) {
    if (auto* widget = Named<QWidget>(control)) ForeColour(*widget, colour);
}

void frmMain::ControlToolTip(const QString& control, const QString& text) {
    if (auto* widget = Named<QWidget>(control)) widget->setToolTip(PlainToolTip(text));
}

void frmMain::ControlVisible(const QString& control, bool visible) {
    if (auto* widget = Named<QWidget>(control)) widget->setVisible(visible);
}

// In Qt, setChecked emits toggled on a change but never clicked, so only handlers connected to the
// former run.
void frmMain::ControlChecked(const QString& control, bool checked) {
    if (auto* button = Named<QAbstractButton>(control)) button->setChecked(checked);
}

void frmMain::InitialiseRX() {
    ErrorPolicy::TraceLine(QStringLiteral("frmMain.InitialiseRX:Start"));
    // The stored number reaches the set-up through the shared state only: the call below is passed
    // -1, so this assignment has to come first.
    PublicVars.SDRModelNo = GetSettingLongWithin(QStringLiteral("frmMain"), QStringLiteral("SDRModelNo"), 0, 0,
                                                 RXDefinitions::ModelCount - 1);
    int32_t model = -1;
    modSetupRX::InitialiseRX(model);
    PageHandlers::FollowModel();
    ErrorPolicy::TraceLine(QStringLiteral("frmMain.InitialiseRX:End"));
}

void frmMain::tmrRxReset_Timer() {
    // Stopped before the reset, so a failing reset does not leave it running and a restart made
    // during the reset is kept.
    tmrRxReset.Enabled(false);
    ErrorPolicy::RunStep("frmMain.tmrRxReset_Timer", [] { SharedVFO().DoRxReset(true); });
}

void frmMain::tmrPerfStats_Timer() {
    if (receivePath_ != nullptr) RunPostBlock(*receivePath_);
}

void frmMain::PlayedBlock_Timer() {
    UpdateScopeDisplay();
    tmrPerfStats_Timer();
}

// Only raises a flag, so several clicks before the next post-block run count as one request.
void frmMain::cmdCalibrateSMeter_Click() { postBlock_.SMeterZeroRequest = true; }

const frmMainDSP::ReceivePath* frmMain::Receiver() const { return receivePath_.get(); }

frmMainDSP::ReceivePath& frmMain::Path() {
    if (receivePath_ == nullptr) throw NoObjectError("ReceivePath");
    return *receivePath_;
}
