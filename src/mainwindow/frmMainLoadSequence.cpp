// The main window's load from start to end: the front panel and default tables first, then the
// restored settings applied to the controls, the band used last, the timers, the caption and,
// when asked, the receiver switched on. Each step writes its trace line first; outside
// development mode a failing statement is skipped and the load goes on with the next.

#include "mainwindow/frmMain.h"

#include "app/App.h"
#include "app/DisplaySources.h"
#include "app/PublicFuncs.h"
#include "app/PublicVars.h"
#include "app/Tuning.h"
#include "app/VB.h"
#include "app/modFormTricks.h"
#include "app/modWheelMouse.h"
#include "bandplan/BandPlanKeys.h"
#include "bandplan/modBandPlan.h"
#include "display/clsSpectrumAnalyser.h"
#include "dsp/clsLMSFilter_S.h"
#include "hwif/modEncoder.h"
#include "mainwindow/KeysKeptTwice.h"
#include "mainwindow/LoadTrace.h"
#include "mainwindow/UserControls.h"
#include "mainwindow/ValueHandlers.h"
#include "platform/SettingsStore.h"
#include "receiver/AGC.h"
#include "receiver/BlockLoop.h"
#include "receiver/DisplayTap.h"
#include "receiver/IQChain.h"
#include "receiver/LMSFilterSettings.h"
#include "receiver/ReceivePath.h"
#include "receiver/RozadAV8.h"
#include "recorder/clsWavFile.h"
#include "tuning/DDSInterface.h"
#include "tuning/RXDefinitions.h"
#include "tuning/clsHamlib.h"
#include "tuning/clsVFO.h"
#include "tuning/modRigList.h"
#include "tuning/modSetupRX.h"
#include "vectorlib/DorurLib.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int32_t ScopeTuneStripColour = 0x003F00;  // dark green
constexpr int32_t ScopeTuneMarkColour = 0xC0C0C0;   // light grey
constexpr int32_t IQUpperColour = 255;               // red
// The RIT value is stored 12000 Hz above its offset, and 36000 for the upper half of an I/Q span.

// The tuning-step list's text of a step (0.1 Hz): the number in its unit, right-aligned.
QString TuneStepText(int32_t step) {
    const auto number = [](double value) {
        return QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLocale::system().decimalPoint());
    };
    const auto field = [](const QString& text, int32_t width) {
        return text.size() < width ? PublicFuncs::PadLeft(text, width, QStringLiteral(" ")) : text;
    };
    if (step >= 10000 && step <= 100000) return field(number(step / 10000.0) + QStringLiteral(" KHz"), 7);
    if (step >= 10 && step <= 10000) return field(number(step / 10.0) + QStringLiteral(" Hz"), 6);
    if (step >= 0 && step <= 10) return field(number(step) + QStringLiteral(" dHz"), 7);
    return QString::number(step);
}

}  // namespace

void frmMain::Form_Load() {
    LoadTrace(QStringLiteral(":Start"));
    const ErrorPolicy::Steps steps(LoadWhere);
    SharedState& v = PublicVars;
    steps.Run([&] { setWindowTitle(App::Title()); });
    if (LoadBusy) return;
    LoadBusy = true;
    Loading = true;

    SetUpFrontPanel();
    FillDefaultTables();
    LoadTrace(QStringLiteral(":Restoring SDR Settings"));
    steps.Run([&] { RestoreSettings(); });
    // Taken before the panel's handlers and the band plan move the receiver.
    SavedTuning saved;
    steps.Run([&] { saved = TakeSavedTuning(); });
    ApplyRestoredSettings(saved);

    LoadTrace(QStringLiteral(":Set the last tuned frequency for Spectrum Analyser"));
    steps.Run([&] { CentreDisplayOnTunedFrequency(); });
    LoadTrace(QStringLiteral(":Call modWheelMouse.init"));
    // The records are filled: from here the wheel steps them. In development mode the filter comes
    // and goes with the receiver's power instead.
    steps.Run([&] {
        if (!v.RunningInIDE) modWheelMouse::HookWheel(*this);
    });

    LoadTrace(QStringLiteral(":Set up default values in the AGC delayline"));
    // The AGC's peak history starts full of its target peak, so its first gains stay near 1 and
    // rise as those peaks fade out, instead of lifting the first quiet blocks to full level at once.
    steps.Run([this] { frmMainDSP::PrimeAGCHistory(Path().Levels); });
    LoadTrace(QStringLiteral(":Call MouseOverS.lblFilterHi_Wheel"));
    steps.Run([] { modWheelMouse::RunHandler(lblFilterHiIndex); });
    LoadTrace(QStringLiteral(":Call MouseOverS.lblFilterLo_Wheel"));
    steps.Run([] { modWheelMouse::RunHandler(lblFilterLoIndex); });

    SetUpRecorderPanel();
    LoadTrace(QStringLiteral(":Call tmrPerfStats_Timer"));
    steps.Run([&] { tmrPerfStats_Timer(); });
    LoadTrace(QStringLiteral(":Enable Power Butons"));
    steps.Run([&] {
        for (QRadioButton* button : optPwr) button->setEnabled(true);
    });
    StartTimers();
    FillTuningSteps();
    steps.Run([&] { RestoreTuneStep(tuneStepKept_); });
    steps.Run([&] { chkFlipIQ->setChecked(v.FlipIQ); });
    // "IQ Upper" takes the place of "Low Side LO"; the post-block work shows one of them.
    steps.Run([&] {
        chkIQSelectUpper->move(chkTuneLo->pos());
        ForeColour(*chkIQSelectUpper, IQUpperColour);
        SetQuietly(*chkIQSelectUpper, false);
    });
    // The tuned frequency has chosen the half; the box shows it.
    steps.Run([&] { ShowIQHalf(); });
    LoadTrace(QStringLiteral(":Call DarkenControls"));
    steps.Run([&] { DarkenControls(); });
    steps.Run([&] { DrawSMeterScale(); });
    steps.Run([&] { tmrSpectrumDisplay.start(100); });
    steps.Run([&] { modFormTricks::ShowTitleBar(this, !v.FormCaptionOffOnPwrOn); });
    steps.Run([&] { SetCaption(); });
    steps.Run([&] {
        modEncoder::TimerHWnd = this;
        modEncoder::TimerInterval = 10;
        modEncoder::TimerId = 4;
        modEncoder::StartEncoderTimer();
    });
    steps.Run([&] { optDisplaySize_Click(VB::CInt(v.DisplayMode)); });
    steps.Run([&] { SetUpScopeTuneStrip(); });
    steps.Run([&] { Analyser().Freeze = true; });
    steps.Run([&] { ArmHardwareReset(); });
    steps.Run([&] {
        clsSpectrumAnalyser& analyser = Analyser();
        analyser.FOffset = SharedVFO().TunedFrequency() / 10;
        placedAtTuning_ = SharedVFO().TunedFrequency();
        analyser.UpdateShpScopeTune();
    });
    steps.Run([] { modWheelMouse::RunHandler(lblScopeXWidthIndex); });
    // The spectrum's stored view is the sweep of the source's axis, which the close kept in every
    // mode; the other axis's sweep was read with it.
    steps.Run([&] { Analyser().RestoredAxis(DisplaySource::Of(v.ScopeSource).Heard); });
    // The signal shown, as read, into the display; the filter curves' box was set before it.
    steps.Run([&] { ApplySpectrumSource(); });
    ApplyRIT();
    steps.Run([&] { ShowIFAttenuation(); });
    steps.Run([&] {
        if (v.AutoStartSDR) optPwr[0]->setChecked(true);
    });
    steps.Run([&] { ReColour(); });
    // Once on, every played block arms the redraw itself.
    steps.Run([&] {
        if (!v.PowerOn) StartIdleRedraw();
    });
    ShowNoiseReducer();
    steps.Run([&] { ShowUserControls(*this); });

    LoadBusy = false;
    LoadTrace(QStringLiteral(":End"));
    Loading = false;
}

void frmMain::CentreDisplayOnTunedFrequency() { frmMainDSP::CentreOnTunedFrequency(Analyser()); }

// The check boxes, mute, injection side, output level, band, notch and IF filter as restored.
void frmMain::ApplyRestoredSettings(const SavedTuning& saved) {
    const ErrorPolicy::Steps steps(LoadWhere);
    SharedState& v = PublicVars;
    steps.Run([&] { chkSpectrumAnalyser->setChecked(Analyser().Active); });
    steps.Run([&] { chkPerfStatsOn->setChecked(v.PerfStatsOn); });
    steps.Run([&] { chkFlipIQ->setChecked(v.FlipIQ); });

    LoadTrace(QStringLiteral(":Initialising SoundCard Object"));
    // Only the block geometry here: the power button starts the sound.
    steps.Run([&] { frmMainDSP::SetBlockGeometry(*soundCard_); });

    steps.Run([&] { SetMute(v.MuteAf); });
    // A ticked "Low Side LO" means the oscillator below the signal.
    steps.Run([&] { SetQuietly(*chkTuneLo, false); });
    steps.Run([&] {
        if (!SharedVFO().HiSideLo()) SetLowSideLO(true);
    });

    LoadTrace(QStringLiteral(":Set OutputLevel Attenuator to PublicVars.OutputAttenuation"));
    steps.Run([&] { SetOutputLevel(v.OutputAttenuation); });

    // The current audio preset, which the band's own preset replaces: without a band plan the
    // receiver still has a pass band.
    steps.Run([&] {
        SetQuietly(*optFilter.at(size_t(v.FilterMode)), true);
        SetAudioPreset(int16_t(v.FilterMode));
    });

    // The display knows the I/Q span before the band's settings place the RIT in one of its halves.
    steps.Run([&] { Analyser().IQMode(v.IQMode); });
    LoadTrace(QStringLiteral(":Select Band in use last time"));
    // Its click loads the band plan and applies its preset or sub-band.
    // The stored index is read before the band plans are counted: it is held to them here.
    steps.Run([&] {
        if (cboBandSelect->count() == 0) return;
        const int32_t band = GetSettingLongWithin(QStringLiteral("frmMain"), QStringLiteral("CurrentMainBandIndex"),
                                                  0, 0, cboBandSelect->count() - 1);
        cboBandSelect->setCurrentIndex(band);
    });
    steps.Run([&] { KeepSavedTuning(saved); });
    steps.Run([&] { TellStoredDemodMode(); });
    RestoreAGCSpeedTimes();
    // Each strength's LMS values as the close left them, now that the block's apply has put the
    // strength in force and its values in place.
    for (const auto& [filter, name] : {std::pair{Path().LMSNoiseReducer, "LMSNoiseReducer"},
                                       std::pair{Path().LMSNotchFilter, "LMSNotchFilter"}}) {
        steps.Run([&] {
            if (!filter) throw NoObjectError(name);
            RestorePresets(*filter);
        });
    }

    steps.Run([&] { ShowNotch(); });

    steps.Run([&] { SelectQuietly(optIFFilter, v.IFFilterMode); });
    steps.Run([&] { SetQuietly(*chkIFFilter, v.IFFilterActive); });
    steps.Run([&] {
        const auto row = size_t(v.IFFilterMode);
        const auto column = size_t(v.DemodMode);
        if (row >= v.IFFilterTable.size() || column >= v.IFFilterTable[row].size()) {
            throw SubscriptError("PublicVars.IFFilterTable");
        }
        const VariableFilter& filter = v.IFFilterTable[row][column];
        MouseOverS::SetIFEdge(true, filter.Hi);
        MouseOverS::SetIFEdge(false, filter.Lo);
    });

    // The two middle pass-bands' widths, kHz.
    steps.Run([&] { optFilter[2]->setText(VB::Format(2150 / 1000.0, QStringLiteral("0.0 kHz"))); });
    steps.Run([&] { optFilter[3]->setText(VB::Format(3150 / 1000.0, QStringLiteral("0.0 kHz"))); });
}

frmMain::SavedTuning frmMain::TakeSavedTuning() const {
    const clsVFO& vfo = SharedVFO();
    return {vfo.TunedFrequency(), PublicVars.RITSetting, vfo.HiSideLo(), restoredDemodMode_,
            !GetSetting(modSetupRX::RXModelSection, QStringLiteral("TunedFrequency")).isEmpty()};
}

// The block saved at the close is the receiver as the user left it: it comes back whenever it is
// stored, over whatever the sub-band or its preset applied, also at the sub-band's own frequency
// (whose block the sub-band's tick need not have taken). A sub-band follows the receiver only
// inside its own range, and a preset holds its frequency, so neither holds the tuning of a
// receiver tuned elsewhere; one the model cannot reach would leave the receiver at the limit it
// stopped at. The tuning saved at the close wins then. A first start keeps the sub-band's block,
// and its tuning where the model reaches it.
void frmMain::KeepSavedTuning(const SavedTuning& saved) {
    const ErrorPolicy::Steps steps(LoadWhere);
    SharedState& v = PublicVars;
    clsVFO& vfo = SharedVFO();
    steps.Run([&] {
        BandSettings block = ReceiverBlock();
        if (!BandPlanKeys::RestoreFromSettings(AtCloseSection(), block)) return;
        // "LMSNROpt" holds the strength, whose button the apply selects.
        block.LMSNRStrength = block.LMSNROpt;
        ApplyPreset(block);
        RestoreAGCTimes(block);
        TellKeysKeptTwice(AtCloseSection(), Path());
    });
    if (!saved.stored && appliedFrequencyReached_) return;
    steps.Run([&] {
        if (vfo.HiSideLo() != saved.hiSideLo) SetLowSideLO(!saved.hiSideLo);
    });
    steps.Run([&] {
        if (saved.demodMode < 0 || saved.demodMode == v.DemodMode) return;
        if (size_t(saved.demodMode) >= optMode.size()) throw SubscriptError("optMode");
        SetDemodMode(int16_t(saved.demodMode));
    });
    steps.Run([&] {
        vfo.TunedFrequency(saved.tunedFrequency);
        Display7Seg(vfo.FormattedTunedFreq());
    });
    steps.Run([&] { Tuning::Position(saved.ritSetting); });
    if (saved.stored) steps.Run([&] { TellTuningKeptTwice(AtCloseSection(), ReceiverBlock()); });
}

// An empty name, the recorder's own settings, its bit and rate options, and its idle panel.
void frmMain::SetUpRecorderPanel() {
    const ErrorPolicy::Steps steps(LoadWhere);
    LoadTrace(QStringLiteral(":Initialise WavFile Object"));
    steps.Run([&] { txtRecordFileName->clear(); });
    // The recorder reads its own section, then takes over a recording an earlier run left in the
    // recordings folder restored just now.
    ErrorPolicy::RunStep(LoadWhere, [&] { wavFile_->init(); }, ErrorPolicy::Skip::Always);
    steps.Run([&] { ShowRecordOptions(); });

    // The panel's two rows (the buttons over the file name, the time and the size) keep their
    // places: each centred on its own they would lie over one another.
    steps.Run([&] {
        WavCtlsEnabled(WavCtlsState::Closed);
        txtRecordFileName->setReadOnly(true);
    });
}

void frmMain::StartTimers() {
    const ErrorPolicy::Steps steps(LoadWhere);
    const struct {
        const char* text;
        QTimer* timer;
        int ms;
    } timers[] = {{":Enable TmrTune", &tmrTune, 50},
                  {":Enable TmrVFOUpdate", &tmrVFOUpdate, 1000},
                  {":Enable TmrShaft", &tmrShaft, 50},
                  {":Enable TmrClock", &tmrClock, 500},
                  {":Enable TmrSubBands", &tmrSubBands, 300}};
    for (const auto& t : timers) {
        LoadTrace(QLatin1String(t.text));
        steps.Run([&] { t.timer->start(t.ms); });
    }
}

// The hidden list of tuning steps, the VFO's step selected when the table has it.
void frmMain::FillTuningSteps() {
    const ErrorPolicy::Steps steps(LoadWhere);
    const std::vector<int32_t>& table = PublicVars.TuneStepTable;
    LoadTrace(QStringLiteral(":Initialise the Tuning Step Selector Drop Down List"));
    steps.Run([&] {
        const QSignalBlocker quiet(cboTuningSteps);
        cboTuningSteps->clear();
        cboTuningSteps->hide();
        BackColour(*cboTuningSteps, BackColour(*this));
        ForeColour(*cboTuningSteps, PublicVars.SDRColourSchemes.ScrollableLabelFocusColour);
        for (const int32_t step : table) cboTuningSteps->addItem(TuneStepText(step));
        cboTuningSteps->setCurrentIndex(-1);
    });
    steps.Run([&] {
        const double step = SharedVFO().TuneStep();
        const auto found = std::ranges::find(table, step);
        if (found != table.end()) cboTuningSteps->setCurrentIndex(int(found - table.begin()));
    });
}

void frmMain::SetCaption() {
    const int32_t model = PublicVars.SDRModelNo;
    if (model < 0 || size_t(model) >= RXDefinitions::RXModels.size()) throw SubscriptError("RXDefinitions.RXModels");
    const QString name = RXDefinitions::RXModels[size_t(model)].ModelName;
    QString caption = App::Title() + QStringLiteral(" - ") + name;
    if (name.toUpper() == QLatin1String("HAMLIB")) {
        if (!PublicVars.Hamlib) throw NoObjectError("PublicVars.Hamlib");
        caption += QStringLiteral(" (") + modRigList::RigDescByNo(PublicVars.Hamlib->RigNo()) + QStringLiteral(")");
    }
    setWindowTitle(caption);
}

void frmMain::SetUpScopeTuneStrip() {
    BackColour(*picSldScopeTune, ScopeTuneStripColour);
    ForeColour(*picSldScopeTune, ScopeTuneStripColour);
    BackColour(*shpScopeTune, ScopeTuneMarkColour);
    shpScopeTune->FillColor(ScopeTuneMarkColour);
    picSldScopeTune->raise();
}

// A model that can reset its hardware after a tuning pause, with the user's consent, gets the
// countdown that the VFO restarts on every tuning change.
void frmMain::ArmHardwareReset() {
    tmrRxReset.Interval(0);
    tmrRxReset.Enabled(false);
    clsVFO& vfo = SharedVFO();
    vfo.DoRxReset(false);
    if (!modSetupRX::CanDoHWReset || !vfo.CanDoRxHWReset()) return;
    // The box's handler arms the countdown, also when the box is ticked already.
    SetQuietly(*chkHWResetOnFrequChange, true);
    chkHWResetOnFrequChange_Click();
}

void frmMain::ApplyRIT() {
    ErrorPolicy::RunStep(LoadWhere, [] { Tuning::Position(PublicVars.RITSetting); });
    ErrorPolicy::RunStep(LoadWhere, [this] { TellPositionTaken(); });
}

// The Elektor receiver's IF attenuator is bits 5 and 6 of its port: 0, -10 or -20 dB.
void frmMain::ShowIFAttenuation() {
    if (modSetupRX::RXModelSection.toUpper() != QLatin1String("RXMODEL.ELEKTOR 2007-05 IQ SDR")) return;
    const std::shared_ptr<DDSChip> driver = SharedVFO().OscType();
    if (!driver) throw NoObjectError("clsVFO.OscType");
    const std::shared_ptr<DDSInterface> handler = driver->IFHandler();
    if (!handler) throw NoObjectError("clsVFO.OscType.IFHandler");
    SelectStored(optIFAttenuation, (int32_t(handler->PortState()) / 32) & 3);
}

void frmMain::ShowNoiseReducer() {
    const ErrorPolicy::Steps steps(LoadWhere);
    steps.Run([&] { SetNoiseReducerOn(PublicVars.NROn); });
    // The strength in force, which the band plan's block or the one kept at the close chose.
    steps.Run([&] {
        if (!Path().LMSNoiseReducer) throw NoObjectError("LMSNoiseReducer");
        SelectQuietly(optNR, Path().LMSNoiseReducer->Strength());
    });
    steps.Run([&] {
        if (!Path().LMSNoiseReducer) throw NoObjectError("LMSNoiseReducer");
        const int32_t algorithm = Path().LMSNoiseReducer->Algorithm();
        frNoiseReducer->setTitle(algorithm == 0   ? QStringLiteral("NR(a)")
                                 : algorithm == 1 ? QStringLiteral("NR(b)")
                                                  : QStringLiteral("NR"));
    });
}
