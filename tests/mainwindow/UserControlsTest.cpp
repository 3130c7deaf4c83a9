// Every control of the front panel that the user sets comes back after a restart as the user left
// it, whether the control that enables it was on or off at the close: the user sets the controls,
// the window closes, and a window loaded from the file the close wrote, in a process state as new
// as a new process's, shows the same states and runs the receiver with them. The controls are the
// user's: every switch and choice of the window, its wheel labels and sliders, the tuning step.
// Each receiver kind runs as a test of its own.

#include "MainWindowLoadFixture.h"

#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "display/clsSpectrumAnalyser.h"
#include "dsp/clsLMSFilter_S.h"
#include "dsp/clsNoiseBlanker.h"
#include "recorder/clsWavFile.h"
#include "tuning/clsVFO.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Snapshot = std::map<std::string, std::string>;

// The receivers: 0 an oscillator stepping 1 kHz (the receiver's own step), 1 and 2 oscillators
// of their own kinds, 13 a fixed-crystal I/Q receiver.
QByteArray Settings(int32_t model) {
    const QByteArray window = "[frmMain]\r\nSDRModelNo=" + QByteArray::number(model) + "\r\nAutoStartSDR=False\r\n";
    if (model != 0) return window;
    return window + "[RXModel.Sat Schneider DEV1]\r\nDDSInterfaceType=3\r\nLOOffset=0\r\nRXMinFreq=1000\r\n"
                    "RXMaxFreq=120000000\r\nTuneStep=10000\r\n";
}

// The switches and choices as the user sees them: a check box, or a row of options (named
// "<name>_<i>", from 0 or from 1), with the box that switches its function on.
struct Control {
    const char* name;
    const char* enabledBy;
};
const Control Controls[] = {
    // The display's mode first: the boxes below show that mode's view.
    {"chkScopeMode", nullptr},
    {"optFilter", nullptr},
    {"chkMusic", nullptr},
    {"chkDynFilter", nullptr},
    {"chkIFFilter", nullptr},
    {"optIFFilter", "chkIFFilter"},
    {"chkAGC", nullptr},
    {"optAGC", "chkAGC"},
    {"chkNotchOn", nullptr},
    {"chkNotchType", "chkNotchOn"},
    {"optNotch", "chkNotchOn"},
    {"chkNotchMirror", "chkNotchOn"},
    {"chkNoiseReducer", nullptr},
    {"optNR", "chkNoiseReducer"},
    {"chkNB", nullptr},
    {"chkLMSNotch", nullptr},
    {"chkNBlanker", nullptr},
    {"optNBlanker", "chkNBlanker"},
    {"chkMute", nullptr},
    {"optMode", nullptr},
    {"chkSpectrumAnalyser", nullptr},
    {"optSpectrumSource", nullptr},
    {"chkScopeShowFilters", nullptr},
    {"chkSpectrumAutoGain", nullptr},
    {"chkLog", nullptr},
    {"chkSmoothSpectrum", nullptr},
    {"chkChn1On", nullptr},
    {"chkChn2On", nullptr},
    {"chkTrigOn", nullptr},
    {"chkPerfStatsOn", nullptr},
    {"chkFlipIQ", nullptr},
    {"chkTuneLo", nullptr},
    {"optRecordSampleRate", nullptr},
    {"optRecordSamplePerBit", nullptr},
    {"optDisplaySize", nullptr},
};
// The notch's second "Auto": it shows optNotch's choice.
constexpr const char* NotchAuto = "chkNotchAuto";
// Switches that are not settings the user leaves: the power and the band plan's buttons, the
// receiver panels of other receivers, the side the tuning lies on, the LMS panel's options of
// the filter it edits (kept with that filter), the hardware reset a receiver offers.
const std::set<QString> NotSettings{
    "optPwr", "optSubBand", "optPreset", "optIFAttenuation", "optRFInSel", "chkCloseUSB", "optDRB32IPMode",
    "chkIQSelectUpper", "chkLMSNormaliseGain", "chkLMSAlgorithmB", "chkHWResetOnFrequChange", NotchAuto};

// The wheel labels the user turns; every other label says in its tool tip that it is not kept
// (the traces' brightness), or shows what another control keeps (the LMS panel's labels, the
// filter the panel is opened on).
const std::set<CtlArrayIndex> LMSPanelLabels{lblLMSMuIndex, lblLMSLeakageFactorIndex, lblLMSFilterTapsIndex,
                                             lblLMSDelayLineLenIndex};
const CtlArrayIndex Labels[] = {
    lblFilterHiIndex,  lblFilterLoIndex, lblIFHiIndex,          lblIFLoIndex,          lblIFShiftIndex,
    lblNotchCIndex,    lblNotchWIndex,   lblAGCAttackIndex,     lblAGCDecayIndex,      lblOutVolIndex,
    lblNBIndex,        lblBFOIndex,      lblSpectrumSmoothIndex, lblFrameRateIndex,    lblScopeChn1GainIndex,
    lblScopeChn1ShiftIndex, lblScopeChn2GainIndex, lblScopeChn2ShiftIndex, lblScopeXWidthIndex, lblScopeXCentreIndex,
};

// How the user leaves the tuning step: the digits clicked, and what the display then shows.
struct StepCase {
    std::vector<int16_t> clicks;
    const char* caption;
    bool locked;
    double dHz;
};
const StepCase StepCases[] = {
    {{4}, "x 1 KHz", true, 10000},
    {{6}, "x 10 Hz", true, 100},
    {{5, 5}, "x 100 Hz", false, 1000},  // a second click on the digit unlocks it
};
// Averaging counts the user wheels the display's label to.
constexpr int32_t Averaging[] = {10, 3, 24, 1, 17};

class ControlTable : public MainWindowLoad, public testing::WithParamInterface<int32_t> {
protected:
    std::vector<QAbstractButton*> Buttons(const QString& name) const {
        if (auto* box = main->findChild<QAbstractButton*>(name)) return {box};
        std::vector<QAbstractButton*> options;
        const int first = main->findChild<QAbstractButton*>(name + QStringLiteral("_0")) != nullptr ? 0 : 1;
        while (auto* option = main->findChild<QAbstractButton*>(name + u'_' + QString::number(first + options.size()))) {
            options.push_back(option);
        }
        return options;
    }
    int States(const char* name) const {
        const auto buttons = Buttons(QLatin1String(name));
        return buttons.size() == 1 ? 2 : int(buttons.size());
    }
    // As a user: a click on the box when it does not show the state, or on the option; only on a
    // control in sight and enabled. False when it cannot be clicked.
    bool Set(const char* name, int state) {
        const auto buttons = Buttons(QLatin1String(name));
        EXPECT_FALSE(buttons.empty()) << name;
        if (buttons.empty()) return false;
        QAbstractButton* target = buttons.size() == 1 ? buttons[0] : buttons.at(size_t(state));
        if (!target->isVisible() || !target->isEnabled()) return false;
        const bool checked = buttons.size() == 1 ? state == 1 : true;
        if (target->isChecked() != checked) target->click();
        return true;
    }
    std::string ShownState(const QString& name) const {
        const auto buttons = Buttons(name);
        if (buttons.size() == 1) return buttons[0]->isChecked() ? "1" : "0";
        QStringList shown;
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->isChecked()) shown << QString::number(i);
        }
        return shown.isEmpty() ? "none" : shown.join(u',').toStdString();
    }
    Snapshot Shown() const {
        Snapshot shown;
        for (const Control& control : Controls) shown[control.name] = ShownState(QLatin1String(control.name));
        shown[NotchAuto] = ShownState(QLatin1String(NotchAuto));
        for (const CtlArrayIndex index : Labels) {
            const QLabel* label = modWheelMouse::ctlArray[index].Label;
            EXPECT_NE(label, nullptr) << index;
            if (label != nullptr) shown[label->objectName().toStdString()] = label->isVisible() ? label->text().toStdString() : "hidden";
        }
        for (const QSlider* slider : main->findChildren<QSlider*>()) {
            shown[slider->objectName().toStdString()] = std::to_string(slider->value());
        }
        shown["lblTuningRate"] = main->lblTuningRate->text().toStdString();
        shown["imgTuneStepLock"] = main->imgTuneStepLock->isHidden() ? "hidden" : "shown";
        shown["shpTuneStep x"] = std::to_string(main->shpTuneStep->x());
        shown["cboBandSelect"] = main->cboBandSelect->currentText().toStdString();
        return shown;
    }
    Snapshot Receiver() const {
        const SharedState& v = PublicVars;
        const clsVFO& vfo = SharedVFO();
        const frmMainDSP::ReceivePath& rx = Rx();
        const auto& display = dynamic_cast<const clsSpectrumAnalyser&>(*v.SpectrumAnalyser);
        clsWavFile& recorder = dynamic_cast<clsWavFile&>(*main->WavFile());
        const auto s = [](auto value) { return std::to_string(value); };
        return {{"DemodMode", s(v.DemodMode)},
                {"FilterMode", s(v.FilterMode)},
                {"FilterLo", s(v.FilterLo)},
                {"FilterHi", s(v.FilterHi)},
                {"MusicModeActive", s(v.MusicModeActive)},
                {"DynFilterActive", s(v.DynFilterActive)},
                {"IFFilterActive", s(v.IFFilterActive)},
                {"IFFilterMode", s(v.IFFilterMode)},
                {"AGCOn", s(v.AGCOn)},
                {"AGCMode", s(v.AGCMode)},
                {"NotchActive", s(v.NotchActive)},
                {"NotchMode", s(v.NotchMode)},
                {"NotchType", s(v.NotchType)},
                {"NotchMirror", s(v.NotchMirror)},
                {"NotchCentre", s(modWheelMouse::ctlArray[lblNotchCIndex].Value)},
                // Each place's own centre: the label holds the audio notch's in the automatic mode,
                // else that of the notch's place, and the table the other's.
                {"audio notch's centre", s(NotchCentre(0))},
                {"IF notch's centre", s(NotchCentre(1))},
                {"NotchWidth", s(v.NotchWidth)},
                {"NRLevel", s(v.NRLevel)},
                {"NROn", s(v.NROn)},
                {"NR active", s(rx.LMSNoiseReducer->Active())},
                {"NR strength", s(rx.LMSNoiseReducer->Strength())},
                {"NR Mu", s(rx.LMSNoiseReducer->Mu())},
                {"NBOn", s(v.NBOn)},
                {"NBLevel", s(v.NBLevel)},
                {"LMS notch", s(rx.LMSNotchFilter->Active())},
                {"blanker", s(rx.NoiseBlanker->Active())},
                {"blanker option", s(rx.NoiseBlanker->BlankingOpt())},
                {"blanker threshold", s(rx.NoiseBlanker->Threshold())},
                {"MuteAf", s(v.MuteAf)},
                {"TuneStep", s(vfo.TuneStep())},
                {"TuneStepLock", s(vfo.TuneStepLock())},
                {"TuningRateLocked", s(modWheelMouse::TuningRateLocked)},
                {"display on", s(display.Active)},
                {"display mode", s(display.mode())},
                {"ScopeSource", s(v.ScopeSource)},
                {"LogMode", s(display.LogMode())},
                {"FastMode", s(display.FastMode())},
                {"AutoGain", s(display.AutoGain)},
                {"ShowFilter", s(display.ShowFilter())},
                {"Chn1Enabled", s(display.Chn1Enabled())},
                {"Chn2Enabled", s(display.Chn2Enabled())},
                {"SpectrumSmooth", s(display.SpectrumSmooth())},
                {"FrameRate", s(display.FrameRate())},
                {"Decimator", s(recorder.Decimator())},
                {"BitsPerSample", s(recorder.BitsPerSample())},
                {"DisplayMode", s(v.DisplayMode)}};
    }
    static float NotchCentre(int32_t place) {
        const SharedState& v = PublicVars;
        const int32_t labelPlace = v.NotchMode != 0 ? 0 : v.NotchType;
        return place == labelPlace ? modWheelMouse::ctlArray[lblNotchCIndex].Value : v.NotchSettings.at(size_t(place)).Value;
    }
    // The window of the spectrum or the time base: the sweep's labels in the display. The X-Y
    // picture has no sweep; its bins are what the mode before it left.
    Snapshot Sweep() const {
        const clsSpectrumAnalyser& display = dynamic_cast<const clsSpectrumAnalyser&>(*PublicVars.SpectrumAnalyser);
        if (display.mode() == 2) return {};
        return {{"StartBin", std::to_string(display.StartBin())}, {"StopBin", std::to_string(display.StopBin())}};
    }
};

// Each entry of one snapshot as in the other, told by its name.
void ExpectSame(const Snapshot& after, const Snapshot& before, const char* what) {
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [name, value] : before) {
        const auto found = after.find(name);
        EXPECT_EQ(found != after.end() ? found->second : "missing", value) << name << " " << what << " after the restart";
    }
}

// The test's list holds every switch and choice of the window that is a setting: a control
// added without a place here would go unchecked.
TEST_P(ControlTable, EveryStateComesBackAfterARestartWithItsEnablingControlOnOrOff) {
    Load(Settings(GetParam()));
    std::set<QString> listed;
    for (const Control& control : Controls) listed.insert(QString::fromLatin1(control.name).section(u'_', 0, 0));
    for (const QAbstractButton* button : main->findChildren<QAbstractButton*>()) {
        const QString name = button->objectName().section(u'_', 0, 0);
        if (!button->isCheckable() || name.isEmpty()) continue;
        EXPECT_TRUE(listed.contains(name) || NotSettings.contains(name)) << name.toStdString() << " is not listed";
    }

    for (const WheelControl& record : modWheelMouse::ctlArray) {
        const CtlArrayIndex index = CtlArrayIndex(record.Index);
        // Records without a label of their own hold the window's placeholder.
        if (record.Label == nullptr || record.Label == main->Label1 || std::ranges::find(Labels, index) != std::end(Labels) ||
            LMSPanelLabels.contains(index)) {
            continue;
        }
        EXPECT_TRUE(record.Label->toolTip().contains(QLatin1String("not kept")))
            << record.Label->objectName().toStdString() << " is neither kept nor says so: "
            << record.Label->toolTip().toStdString();
    }

    std::set<std::string> enablers;
    int enabledStates = 0, states = 0;
    for (const Control& control : Controls) {
        states = std::max(states, States(control.name));
        if (control.enabledBy == nullptr) continue;
        enablers.insert(control.enabledBy);
        enabledStates = std::max(enabledStates, States(control.name));
    }
    // Even rounds leave the enabling boxes on at the close, odd ones off; the controls they enable
    // take each state once each way, the others each state at least once.
    const int rounds = std::max({states, 2 * enabledStates, int(std::size(Averaging))});
    for (int round = 0; round < rounds; ++round) {
        const bool enabled = round % 2 == 0;
        SCOPED_TRACE(testing::Message() << "model " << GetParam() << ", round " << round
                                        << (enabled ? ", enabled" : ", disabled"));
        // Each control shows what the user set at once; an enabling control switched afterwards
        // may change what its controls show (the IF filter's box its mode).
        std::map<std::string, std::string> wanted;
        for (const std::string& enabler : enablers) Set(enabler.c_str(), 1);
        for (const Control& control : Controls) {
            if (enablers.contains(control.name)) continue;
            const int state = (control.enabledBy != nullptr ? round / 2 : round) % States(control.name);
            if (Set(control.name, state)) {
                EXPECT_EQ(ShownState(QLatin1String(control.name)), std::to_string(state)) << control.name << " as set";
            }
        }
        for (const std::string& enabler : enablers) {
            Set(enabler.c_str(), enabled ? 1 : 0);
            wanted[enabler] = std::to_string(int(enabled));
        }
        // As a user's wheel: over a label in sight that takes it.
        for (const CtlArrayIndex index : Labels) {
            const WheelControl& record = modWheelMouse::ctlArray[index];
            if (record.Disabled || record.Label == nullptr || !record.Label->isVisible()) continue;
            for (int step = 0; step <= round % 3; ++step) {
                modWheelMouse::StepValue(index, round % 2 == 0 ? 1 : -1, Qt::NoModifier);
            }
        }
        const StepCase& step = StepCases[size_t(round) % std::size(StepCases)];
        for (const int16_t digit : step.clicks) main->lbl7Seg_Click(digit);
        // The averaging count, where the display averages (its label is hidden otherwise).
        const int32_t averaging = Averaging[size_t(round) % std::size(Averaging)];
        const bool averages = main->lblSpectrumSmooth->isVisible();
        while (averages && modWheelMouse::ctlArray[lblSpectrumSmoothIndex].Value != float(averaging)) {
            const int32_t now = int32_t(modWheelMouse::ctlArray[lblSpectrumSmoothIndex].Value);
            modWheelMouse::StepValue(lblSpectrumSmoothIndex, averaging > now ? 1 : -1, Qt::NoModifier);
        }
        wanted["lblTuningRate"] = QString::fromLatin1(step.caption).toStdString();
        wanted["imgTuneStepLock"] = QString::fromLatin1(step.locked ? "shown" : "hidden").toStdString();
        if (averages) wanted["lblSpectrumSmooth"] = std::to_string(averaging);

        const Snapshot before = Shown(), receiver = Receiver(), sweep = Sweep();
        for (const auto& [name, state] : wanted) EXPECT_EQ(before.at(name), state) << name << " as set";
        EXPECT_EQ(receiver.at("TuneStep"), std::to_string(step.dHz));
        EXPECT_EQ(receiver.at("TuneStepLock"), std::to_string(step.locked));
        if (averages) {
            EXPECT_EQ(receiver.at("SpectrumSmooth"), std::to_string(averaging));
        }

        Restart();
        ASSERT_NE(main, nullptr);
        const Snapshot after = Shown();
        for (const auto& [name, state] : wanted) EXPECT_EQ(after.at(name), state) << name << " after the restart";
        ExpectSame(after, before, "shown");
        EXPECT_EQ(after.at(NotchAuto), after.at("optNotch")) << "the notch's two Auto controls";
        ExpectSame(Receiver(), receiver, "in the receiver");
        ExpectSame(Sweep(), sweep, "in the display");
    }
}

INSTANTIATE_TEST_SUITE_P(Receivers, ControlTable, testing::Values(0, 1, 2, 13),
                         [](const testing::TestParamInfo<int32_t>& info) { return "Model" + std::to_string(info.param); });

}  // namespace
