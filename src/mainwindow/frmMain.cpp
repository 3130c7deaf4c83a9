#include "mainwindow/frmMain.h"

#include "app/App.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "display/clsSpectrumAnalyser.h"
#include "dsp/clsLMSFilter_S.h"
#include "dsp/clsNoiseBlanker.h"
#include "hwif/MSComm.h"
#include "mainwindow/LoadTrace.h"
#include "mainwindow/PostBlock.h"
#include "platform/SettingsStore.h"
#include "platform/VBColour.h"
#include "receiver/LMSFilterSettings.h"
#include "receiver/NoiseBlankerSettings.h"
#include "receiver/PublishFilters.h"
#include "receiver/ReceivePath.h"
#include "receiver/RozadAV8.h"
#include "recorder/clsWavFile.h"
#include "tuning/clsVFO.h"
#include "tuning/modSetupRX.h"
#include "vectorlib/DorurLib.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The AGC's peak history starts full of its target peak, so its first gains stay near 1 and rise
// as those peaks fade out, instead of lifting the first quiet blocks to full level at once.
void SeedAGCDelayLine() {
    LoadTrace(QStringLiteral(":Set up default values in the AGC delayline"));
    const int32_t blocks = std::clamp(PublicVars.AGCDecayBlocks, 0, frmMainDSP::MaxDecayBlocks);
    SetMemory_S(PublicVars.AGCPeakHistory.data(), blocks, frmMainDSP::AGCTargetPeak);
}

}  // namespace

frmMain::frmMain()
    : tmrPerfStats(this), tmrScopeRedraw(this), tmrRxReset(this, [this] { tmrRxReset_Timer(); }),
      msComm1_(new MSComm(this)), wavFile_(std::make_unique<clsWavFile>()),
      receivePath_(std::make_unique<frmMainDSP::ReceivePath>()), soundCard_(std::make_unique<RozadAV8>()) {
    setObjectName(QStringLiteral("frmMain"));
    CreateControls();
    tmrPerfStats.setObjectName(QStringLiteral("tmrPerfStats"));
    connect(&tmrPerfStats, &QTimer::timeout, this, &frmMain::tmrPerfStats_Timer);
    tmrRxReset.timer.setObjectName(QStringLiteral("tmrRxReset"));
    msComm1_->setObjectName(QStringLiteral("MSComm1"));
    frmMainDSP::ConnectSoundCard(*receivePath_, *soundCard_, tmrScopeRedraw, tmrPerfStats);
    // Only the block geometry here: the power button starts the sound.
    frmMainDSP::SetBlockGeometry(*soundCard_);
    setWindowTitle(App::Title());
    // Closing the window unloads it; the supervisor's watch then finds it gone.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(800, 600);
    PublicVars.SpectrumAnalyser = std::make_shared<clsSpectrumAnalyser>();
    CreateFFTReal();
    SeedAGCDelayLine();
    SetMainWindow(this);
    StartShaftEncoder();
    PublicVars.DRM.DreamCloseOnExit =
        GetSettingBool(QStringLiteral("frmMain"), QStringLiteral("DRM.DreamCloseOnExit"), true);
}

frmMain::~frmMain() {
    if (MainWindow() == this) SetMainWindow(nullptr);
    if (auto* vfo = dynamic_cast<clsVFO*>(PublicVars.VFO.get()); vfo && vfo->RXResetTimer() == &tmrRxReset) {
        vfo->RXResetTimer(nullptr);
    }
    PublicVars.SpectrumAnalyser.reset();
    PublicVars.FFTReal.reset();
}

void frmMain::closeEvent(QCloseEvent* event) {
    tmrPerfStats.stop();
    tmrScopeRedraw.stop();
    StopShaftEncoder();
    soundCard_->StopSound();
    soundCard_->ReleaseDevices();
    // The card reaches the receive path through its connections: they go with the path.
    QObject::disconnect(soundCard_.get(), nullptr, nullptr, nullptr);
    receivePath_.reset();
    ReleaseDSPObjects();
    FlushSettings();
    QWidget::closeEvent(event);
}

namespace {
// Releases one shared DSP object, which saves its settings first.
template <typename T>
void ReleaseSaving(std::shared_ptr<T>& object) {
    ErrorPolicy::RunStep("frmMain.Form_Unload", [&] {
        if (object) SaveSettings(*object);
        object.reset();
    });
}
}  // namespace

void frmMain::ReleaseDSPObjects() {
    ReleaseSaving(PublicVars.LMSNoiseReducer);
    ReleaseSaving(PublicVars.LMSNotchFilter);
    ReleaseSaving(PublicVars.NoiseBlanker);
}

// Designs nothing yet: the filters keep the design start-up gave them.
void frmMain::MakeFilters() {}

int32_t frmMain::WindowState() const { return isMinimized() ? 1 : 0; }

// Draws no meter yet: the level is taken and dropped.
void frmMain::UpdateSMeter(float&) {}

WavFileService* frmMain::WavFile() { return wavFile_.get(); }

namespace {
// A control of the panel, named, in its column.
template <typename Control>
Control* Add(QWidget* panel, const QString& name) {
    auto* control = new Control(panel);
    control->setObjectName(name);
    panel->layout()->addWidget(control);
    return control;
}

// An option-button array, exclusive within itself only.
template <size_t Count>
void AddOptions(QWidget* panel, std::array<QRadioButton*, Count>& buttons, QString (*name)(int32_t)) {
    auto* group = new QButtonGroup(panel);
    for (size_t i = 0; i < Count; ++i) group->addButton(buttons[i] = Add<QRadioButton>(panel, name(int32_t(i))));
}
}  // namespace

void frmMain::CreateControls() {
    // The controls live in a panel that stays hidden until the front panel lays them out with
    // their captions: the post-block work already writes to them, but blank buttons in a column
    // would only puzzle a user.
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ControlPanel"));
    panel->hide();
    new QVBoxLayout(panel);
    for (size_t i = 0; i < lblStatsVal.size(); ++i) lblStatsVal[i] = Add<QLabel>(panel, ControlNames::lblStatsVal(int32_t(i)));
    for (size_t i = 0; i < picSmeter.size(); ++i) picSmeter[i] = Add<QWidget>(panel, ControlNames::picSmeter(int32_t(i)));
    AddOptions(panel, optMode, ControlNames::optMode);
    AddOptions(panel, optSpectrumSource, ControlNames::optSpectrumSource);
    chkIQSelectUpper = Add<QCheckBox>(panel, ControlNames::chkIQSelectUpper);
    chkTuneLo = Add<QCheckBox>(panel, ControlNames::chkTuneLo);
}

template <typename Control>
Control* frmMain::Named(const QString& name) {
    if (auto* control = findChild<Control*>(name)) return control;
    if (!unknownControls_.contains(name)) {
        unknownControls_.insert(name);
        ErrorPolicy::TraceLine(QStringLiteral("frmMain:Controls:no control ") + name);
    }
    if (!ErrorPolicy::ErrorsSkipped()) throw ControlNotFoundError(name.toStdString());
    return nullptr;
}

void frmMain::ControlCaption(const QString& control, const QString& text) {
    auto* widget = Named<QWidget>(control);
    if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(text);
}

void frmMain::ControlForeColor(const QString& control, int32_t colour) {
    if (auto* widget = Named<QWidget>(control)) {
        QPalette palette = widget->palette();
        palette.setColor(widget->foregroundRole(), FromVB(uint32_t(colour)));
        widget->setPalette(palette);
    }
}

void frmMain::ControlToolTip(const QString& control, const QString& text) {
    if (auto* widget = Named<QWidget>(control)) widget->setToolTip(text);
}

void frmMain::ControlVisible(const QString& control, bool visible) {
    if (auto* widget = Named<QWidget>(control)) widget->setVisible(visible);
}

void frmMain::ControlChecked(const QString& control, bool checked) {
    if (auto* button = Named<QAbstractButton>(control)) button->setChecked(checked);
}

void frmMain::InitialiseRX() {
    ErrorPolicy::TraceLine(QStringLiteral("frmMain.InitialiseRX:Start"));
    PublicVars.SDRModelNo = GetSettingLong(QStringLiteral("frmMain"), QStringLiteral("SDRModelNo"), 0);
    int32_t model = -1;
    modSetupRX::InitialiseRX(model);
    ErrorPolicy::TraceLine(QStringLiteral("frmMain.InitialiseRX:End"));
}

void frmMain::tmrRxReset_Timer() {
    tmrRxReset.Enabled(false);
    ErrorPolicy::RunStep("frmMain.tmrRxReset_Timer", [] { SharedVFO().DoRxReset(true); });
}

void frmMain::tmrPerfStats_Timer() {
    tmrPerfStats.stop();
    if (receivePath_ != nullptr) frmMainDSP::tmrPerfStats_Timer(frmMainDSP::ReceiveReadings(*receivePath_), postBlock_);
}

void frmMain::cmdCalibrateSMeter_Click() { postBlock_.SMeterZeroRequest = true; }

const frmMainDSP::ReceivePath* frmMain::Receiver() const { return receivePath_.get(); }
