// Switching the receiver on and off, the window's four sizes and the model's hardware panel, the
// fixed window size, and the "Config" and statistics controls.

#include "mainwindow/frmMain.h"

#include "app/BusyGuard.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/SetupRXState.h"
#include "app/VB.h"
#include "app/modFormTricks.h"
#include "app/modWheelMouse.h"
#include "config/frmConfig.h"
#include "display/clsSpectrumAnalyser.h"
#include "platform/ProcessPriority.h"
#include "receiver/RequireObject.h"
#include "receiver/ReceivePath.h"
#include "receiver/RozadAV8.h"
#include "recorder/clsWavFile.h"
#include "tuning/modSetupRX.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <exception>
#include <utility>

namespace {

constexpr int32_t GapTwips = 75;  // between the stacked bands
constexpr int ScopeTimerMs = 50;  // redraws the frozen display while the receiver is off

int32_t Left(const QWidget* control) { return control->x() * TwipsPerPixel; }
int32_t Top(const QWidget* control) { return control->y() * TwipsPerPixel; }
int32_t Bottom(const QWidget* control) { return (control->y() + control->height()) * TwipsPerPixel; }
int32_t Width(const QWidget* control) { return control->width() * TwipsPerPixel; }
void MoveTop(QWidget* control, int32_t twips) { control->move(control->x(), VB::CLng(double(twips) / TwipsPerPixel)); }

void Panel(QWidget* panel, bool on) {
    panel->setVisible(on);
    panel->setEnabled(on);
}

void TracePriority(const ProcessPriority::Change& change) {
    if (change.Refused()) {
        ErrorPolicy::TraceLine(QStringLiteral("frmMain.optPwr_Click: priority nice %1 not allowed, running at nice %2")
                                   .arg(change.wanted)
                                   .arg(change.applied));
    }
}

void SetRunPriority(int32_t priorityClass) {
    std::optional<int> nice = ProcessPriority::NiceOfClass(priorityClass);
    if (!nice) {
        ErrorPolicy::TraceLine(
            QStringLiteral("frmMain.optPwr_Click: RunPriority %1 is not a priority class, running at Normal")
                .arg(priorityClass));
        nice = ProcessPriority::NiceOfClass(ProcessPriority::Normal);
    }
    TracePriority(ProcessPriority::SetNice(*nice));
}

}  // namespace

void frmMain::ConnectPowerHandlers() {
    // A failure in a button's handler ends that handler and is traced; it never leaves the event loop.
    const auto onSelect = [this](const auto& buttons, void (frmMain::*handler)(int16_t)) {
        for (size_t i = 0; i < buttons.size(); ++i) {
            connect(buttons[i], &QRadioButton::toggled, this, [this, handler, i](bool selected) {
                if (!selected) return;
                const auto click = [&] { (this->*handler)(int16_t(i)); };
                ErrorPolicy::RunStep("frmMain.Click", click, ErrorPolicy::Skip::Always);
            });
        }
    };
    onSelect(optPwr, &frmMain::optPwr_Click);
    onSelect(optDisplaySize, &frmMain::optDisplaySize_Click);
    connect(chkPerfStatsOn, &QCheckBox::toggled, this, &frmMain::chkPerfStatsOn_Click);
    connect(cmdConfig, &QPushButton::clicked, this, &frmMain::cmdConfig_Click);
    ShowConfigDialog = [](frmMain& owner, RozadAV8& soundCard) {
        const auto open = [&] { frmConfig::Open(owner, soundCard, *owner.receivePath_); };
        ErrorPolicy::RunStep("frmMain.cmdConfig_Click", open, ErrorPolicy::Skip::Always);
    };
}

clsSpectrumAnalyser& frmMain::Analyser() { return SharedSpectrumAnalyser(); }

void frmMain::optPwr_Click(int16_t index) {
    // A switch asked for while one runs is kept in powerRequest_ and made after it.
    const BusyGuard busy(powerBusy_);
    if (!busy) {
        powerRequest_ = index;
        return;
    }
    // A switch that fails still lets the one it asked for meanwhile run; its error is raised once
    // the buttons show what the receiver is. A card that did not start has told the user, and
    // switched off (the switch asked for meanwhile): nothing more is said.
    std::exception_ptr failure;
    for (powerRequest_ = index; powerRequest_ >= 0;) {
        const int16_t request = std::exchange(powerRequest_, int16_t(-1));
        ErrorPolicy::TraceLine(QStringLiteral("optPwr_click : Start Arg=%1").arg(request));
        try {
            switch (request) {
                case 0:
                    if (!SwitchOn()) continue;
                    break;
                case 1: SwitchOff(); break;
                case 2: close(); break;
                default: break;
            }
        } catch (const VBError&) {
            if (!failure) failure = std::current_exception();
            continue;
        }
        ErrorPolicy::TraceLine(QStringLiteral("optPwr_click : End"));
    }
    if (failure) std::rethrow_exception(failure);
}

bool frmMain::SwitchOn() {
    if (PublicVars.FormCaptionOffOnPwrOn) {
        PublicVars.TitleBarOff = true;
        optDisplaySize_Click(int16_t(PublicVars.DisplayMode));
        modFormTricks::ShowTitleBar(this, false);
    }
    // The RIT/BFO offset reaches either side of the IF centre, for an I/Q receiver twice as far.
    WheelControl& bfo = modWheelMouse::ctlArray[lblBFOIndex];
    const float range = modSetupRX::IQMode ? 2.0f * float(PublicVars.IFCentre) : float(PublicVars.IFCentre);
    bfo.Max = range;
    bfo.Min = -range;
    ForeColour(*optPwr[0], 0xC000);
    ForeColour(*optPwr[1], 0xFF);
    MakeFilters();
    receivePath_->ForgetPastBlocks();
    SetRunPriority(PublicVars.RunPriority);
    optPwr[2]->hide();
    Analyser().Freeze = false;
    tmrSpectrumDisplay.stop();
    // From now on every played block owes one redraw, through tmrPerfStats.
    tmrScopeRedraw.stop();
    // A card that does not start (the user was told) leaves the receiver off, and the Power frame
    // says so: "Off" selected switches off what switching on has set so far.
    if (!soundCard_->StartSound()) {
        optPwr[1]->setChecked(true);
        return false;
    }
    PublicVars.PowerOn = true;
    receivePath_->Loop.DroppedBlocks = 0;
    framesAtSwitchOn_ = Analyser().FramesShown();
    runClock_.start();
    // In development mode the wheel is the window's only while the receiver runs.
    if (PublicVars.RunningInIDE) modWheelMouse::HookWheel(*this);
    return true;
}

void frmMain::SwitchOff() {
    if (PublicVars.RunningInIDE) modWheelMouse::UnhookWheel();
    TraceRunCounts();
    PublicVars.PowerOn = false;
    soundCard_->StopSound();
    // A played file goes on from the first sound not heard: neither from what the card still
    // held, nor from what the playback path's filters still held back.
    if (wavFile_ != nullptr) {
        wavFile_->SoundStopped(soundCard_->UnheardFrames() + frmMainDSP::PlaybackDelay(*receivePath_));
    }
    Analyser().Freeze = true;
    // Not the idle class: a user may never raise the priority again from there.
    TracePriority(ProcessPriority::RestoreStart());
    tmrPerfStats.stop();
    tmrSpectrumDisplay.stop();
    ForeColour(*optPwr[0], 0xFF00);
    ForeColour(*optPwr[1], 0xC0);
    optPwr[2]->show();
    // While "FormCaptionOffOnPwrOn" is set the title bar stays off, and the height without it.
    StartIdleRedraw();
}

void frmMain::TraceRunCounts() {
    if (!PublicVars.PowerOn || !runClock_.isValid()) return;
    ErrorPolicy::TraceLine(
        QStringLiteral("frmMain.Run:%1 s, %2 blocks, %3 frames shown; heard: %4 blocks lost, %5 underruns; "
                       "repaired: %6 blocks let go unheard, %7 waits unheard, %8 drift corrections, %9 rate steps "
                       "(playback at %10 Hz)")
            .arg(double(runClock_.elapsed()) / 1000.0, 0, 'f', 1)
            .arg(soundCard_->CapturedBlocks())
            .arg(Analyser().FramesShown() - framesAtSwitchOn_)
            .arg(frmMainDSP::ReceiveReadings(*receivePath_).DroppedBlocks() + soundCard_->LostBlocks())
            .arg(soundCard_->UnderrunsHeard())
            .arg(soundCard_->LetGoUnheard())
            .arg(soundCard_->WaitsBeforeSound())
            .arg(soundCard_->DriftCorrections())
            .arg(soundCard_->RateSteps())
            .arg(soundCard_->PlaybackRateNow()));
}

void frmMain::StartIdleRedraw() {
    tmrScopeRedraw.setSingleShot(false);
    tmrScopeRedraw.start(ScopeTimerMs);
}

int16_t frmMain::DisplaySize() const {
    for (size_t i = 0; i < optDisplaySize.size(); ++i) {
        if (optDisplaySize[i]->isChecked()) return int16_t(i);
    }
    return -1;
}

void frmMain::ShowTitleBar(bool show) { modFormTricks::ShowTitleBar(this, show); }

void frmMain::optDisplaySize_Click(int16_t index) {
    if (index < 0 || index > 3) {
        ErrorPolicy::TraceLine(
            QStringLiteral("frmMain.optDisplaySize_Click: DisplayMode %1 is not a display size, sizing as Ext")
                .arg(index));
        index = 2;
    }
    MarkSelected(optDisplaySize, size_t(index));
    SetQuietly(*optDisplaySize[index], true);
    PublicVars.DisplayMode = index;
    PlaceHardwarePanel();

    FormWidth = float(Width(picCalib) + 2 * Left(picCalib) + 2 * PublicVars.BorderWidth);
    const QWidget* const reference[] = {frPower, frDemod, picRecorder, picCalib};
    FormHeight = float(Bottom(reference[index]) + PublicVars.BorderWidth + PublicVars.CaptionHeight);
    if (index < 2) {
        PublicVars.PerfStatsOn = false;
        RequireObject(PublicVars.SpectrumAnalyser, "SpectrumAnalyser").Active = false;
    } else {
        chkPerfStatsOn_Click();
        chkSpectrumAnalyser_Click();
    }
    if (PublicVars.TitleBarOff) {
        FormHeight = FormHeight - float(PublicVars.CaptionHeight) + float(PublicVars.BorderWidth);
    }
    ApplyFormSize();
}

void frmMain::PlaceHardwarePanel() {
    const QString model = modSetupRX::RXModelSection.toLower();
    if (model == QLatin1String("rxmodel.elektor 2007-05 iq sdr")) {
        Panel(picDRB32, false);
        Panel(picElektor200705, true);
        MoveTop(picRecorder, Bottom(picElektor200705) + GapTwips);
    } else if (model == QLatin1String("rxmodel.nti drb 32")) {
        Panel(picElektor200705, false);
        picDRB32->setGeometry(picElektor200705->geometry());
        Panel(picDRB32, true);
        MoveTop(picRecorder, Bottom(picDRB32) + GapTwips);
    } else {
        Panel(picElektor200705, false);
        Panel(picDRB32, false);
        MoveTop(picRecorder, Top(picElektor200705));
    }
    MoveTop(picScopeContainer, Bottom(picRecorder) + GapTwips);
    MoveTop(picCalib, Bottom(picScopeContainer) + GapTwips);
    // Only a model that can reset its hardware offers the reset; on another the box would do nothing.
    chkHWResetOnFrequChange->setEnabled(modSetupRX::CanDoHWReset);
    if (!modSetupRX::CanDoHWReset) SetQuietly(*chkHWResetOnFrequChange, false);
}

// FormHeight and FormWidth are outer sizes, worked out with the frame the load measured: that
// same frame comes off them (two borders, and the caption while the title bar shows), so the
// window holds its controls whenever the window manager tells its own frame. On X11 it may tell
// it only after the load measured, or between two sizings: taken from the window then, the frame
// came off twice or not at all, and the bottom row was cut.
void frmMain::ApplyFormSize() {
    const SharedState& v = PublicVars;
    const double borders = 2.0 * v.BorderWidth;
    QSize client = size();
    if (FormHeight > 0) client.setHeight(VB::CLng((FormHeight - (v.TitleBarOff ? borders : v.CaptionHeight)) / TwipsPerPixel));
    if (FormWidth > 0) client.setWidth(VB::CLng((FormWidth - borders) / TwipsPerPixel));
    if (client != size()) resize(client);
}

void frmMain::Form_Resize() {
    // Dropped when entered again: a layout; the outer one lays out the size in force.
    BusyGuard busy(resizeBusy_);
    if (!busy) return;
    if (!isMinimized() && !isMaximized()) ApplyFormSize();
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmMain::chkPerfStatsOn_Click() { PublicVars.PerfStatsOn = chkPerfStatsOn->isChecked(); }

void frmMain::cmdConfig_Click() {
    if (PublicVars.ConfigOpen) return;
    if (ShowConfigDialog) ShowConfigDialog(*this, *soundCard_);
}
