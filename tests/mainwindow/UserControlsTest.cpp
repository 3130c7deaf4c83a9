// Every switch and choice of the front panel comes back after a restart as the user left it,
// whether the control that enables it was on or off at the close: the user sets the controls, the
// window closes, and a window loaded from the file the close wrote, in a process state as new as a
// new process's, shows the same states and runs the receiver with them. Together with them the
// tuning step (its digit and lock) and the display's averaging count.

#include "MainWindowLoadFixture.h"

#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "display/clsSpectrumAnalyser.h"
#include "dsp/clsLMSFilter_S.h"
#include "dsp/clsNoiseBlanker.h"
#include "mainwindow/UserControls.h"
#include "tuning/clsVFO.h"

#include <QAbstractButton>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Snapshot = std::map<std::string, std::string>;

// A model stepping 1 kHz, the receiver's own step.
const QByteArray Model =
    "[frmMain]\r\nSDRModelNo=0\r\nAutoStartSDR=False\r\n[RXModel.Sat Schneider DEV1]\r\nDDSInterfaceType=3\r\n"
    "LOOffset=0\r\nRXMinFreq=1000\r\nRXMaxFreq=120000000\r\nTuneStep=10000\r\n";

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

class ControlTable : public MainWindowLoad {
protected:
    std::vector<QAbstractButton*> Buttons(const char* name) const { return UserControlButtons(*main, name); }
    static bool IsBox(const std::vector<QAbstractButton*>& buttons) { return buttons.size() == 1; }
    int States(const char* name) const {
        const auto buttons = Buttons(name);
        return IsBox(buttons) ? 2 : int(buttons.size());
    }
    // As a user: a click on the box when it does not show the state, or on the option.
    void Set(const char* name, int state) {
        const auto buttons = Buttons(name);
        ASSERT_FALSE(buttons.empty()) << name;
        QAbstractButton* target = IsBox(buttons) ? buttons[0] : buttons.at(size_t(state));
        const bool checked = IsBox(buttons) ? state == 1 : true;
        if (target->isChecked() != checked) target->click();
    }
    std::string ShownState(const char* name) const {
        const auto buttons = Buttons(name);
        if (IsBox(buttons)) return buttons[0]->isChecked() ? "1" : "0";
        QStringList shown;
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->isChecked()) shown << QString::number(i);
        }
        return shown.isEmpty() ? "none" : shown.join(u',').toStdString();
    }
    Snapshot Shown() const {
        Snapshot shown;
        for (const UserControl& row : UserControls()) shown[row.Name] = ShownState(row.Name);
        shown["lblTuningRate"] = main->lblTuningRate->text().toStdString();
        shown["imgTuneStepLock"] = main->imgTuneStepLock->isHidden() ? "hidden" : "shown";
        shown["shpTuneStep x"] = std::to_string(main->shpTuneStep->x());
        shown["lblSpectrumSmooth"] = main->lblSpectrumSmooth->text().toStdString();
        return shown;
    }
    Snapshot Receiver() const {
        const SharedState& v = PublicVars;
        const clsVFO& vfo = SharedVFO();
        const frmMainDSP::ReceivePath& rx = Rx();
        const auto s = [](auto value) { return std::to_string(value); };
        return {{"FilterMode", s(v.FilterMode)},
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
                {"NROn", s(v.NROn)},
                {"NR active", s(rx.LMSNoiseReducer->Active())},
                {"NR strength", s(rx.LMSNoiseReducer->Strength())},
                {"NBOn", s(v.NBOn)},
                {"LMS notch", s(rx.LMSNotchFilter->Active())},
                {"blanker", s(rx.NoiseBlanker->Active())},
                {"blanker option", s(rx.NoiseBlanker->BlankingOpt())},
                {"MuteAf", s(v.MuteAf)},
                {"TuneStep", s(vfo.TuneStep())},
                {"TuneStepLock", s(vfo.TuneStepLock())},
                {"TuningRateLocked", s(modWheelMouse::TuningRateLocked)},
                {"SpectrumSmooth", s(dynamic_cast<clsSpectrumAnalyser&>(*v.SpectrumAnalyser).SpectrumSmooth())}};
    }
    // The close, then a load of the file it wrote, from the state a new process starts from.
    void Restart() {
        Close();
        QFile saved(settings.FilePath());
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        NewProcess();
        Load(text);
    }
};

// Each round gives every control one of its states (the control's state `round` of its count):
// with the enabling controls ticked while their controls are set and then left on, or switched
// off, at the close. The rounds reach every state of every control both ways.
TEST_F(ControlTable, EveryStateComesBackAfterARestartWithItsEnablingControlOnOrOff) {
    Load(Model);
    std::set<std::string> enablers;
    for (const UserControl& row : UserControls()) {
        if (row.EnabledBy != nullptr) enablers.insert(row.EnabledBy);
    }
    int rounds = 0;
    for (const UserControl& row : UserControls()) rounds = std::max(rounds, States(row.Name));
    rounds = std::max<int>(rounds, std::size(Averaging));
    for (const bool enabled : {true, false}) {
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(testing::Message() << "round " << round << (enabled ? ", enabled" : ", disabled"));
            // Each control shows what the user set at once; an enabling control switched
            // afterwards may change what its controls show (the IF filter's box its mode).
            std::map<std::string, std::string> wanted;
            for (const std::string& enabler : enablers) Set(enabler.c_str(), 1);
            for (const UserControl& row : UserControls()) {
                if (enablers.contains(row.Name)) continue;
                const int state = round % States(row.Name);
                Set(row.Name, state);
                EXPECT_EQ(ShownState(row.Name), std::to_string(state)) << row.Name << " as set";
            }
            for (const std::string& enabler : enablers) {
                Set(enabler.c_str(), enabled ? 1 : 0);
                wanted[enabler] = std::to_string(int(enabled));
            }
            const StepCase& step = StepCases[round % std::size(StepCases)];
            for (const int16_t digit : step.clicks) main->lbl7Seg_Click(digit);
            const int32_t averaging = Averaging[round % std::size(Averaging)];
            while (modWheelMouse::ctlArray[lblSpectrumSmoothIndex].Value != float(averaging)) {
                const int32_t now = int32_t(modWheelMouse::ctlArray[lblSpectrumSmoothIndex].Value);
                modWheelMouse::StepValue(lblSpectrumSmoothIndex, averaging > now ? 1 : -1, Qt::NoModifier);
            }
            wanted["lblTuningRate"] = QString::fromLatin1(step.caption).toStdString();
            wanted["imgTuneStepLock"] = QString::fromLatin1(step.locked ? "shown" : "hidden").toStdString();
            wanted["lblSpectrumSmooth"] = std::to_string(averaging);

            const Snapshot before = Shown(), receiver = Receiver();
            for (const auto& [name, state] : wanted) EXPECT_EQ(before.at(name), state) << name << " as set";
            EXPECT_EQ(receiver.at("TuneStep"), std::to_string(step.dHz));
            EXPECT_EQ(receiver.at("TuneStepLock"), std::to_string(step.locked));
            EXPECT_EQ(receiver.at("SpectrumSmooth"), std::to_string(averaging));

            Restart();
            ASSERT_NE(main, nullptr);
            const Snapshot after = Shown();
            for (const auto& [name, state] : wanted) EXPECT_EQ(after.at(name), state) << name << " after the restart";
            EXPECT_EQ(after, before);
            EXPECT_EQ(after.at("chkNotchAuto"), after.at("optNotch")) << "the notch's two Auto controls";
            EXPECT_EQ(Receiver(), receiver);
        }
    }
}

}  // namespace
