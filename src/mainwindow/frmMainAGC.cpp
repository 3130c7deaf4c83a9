// The "AGC" frame: on or off, the five speeds, the two time labels and the two sliders. The
// labels' handlers derive the figures the receive chain's AGC reads; the sliders set the same
// figures without touching the labels or the AGC table.

#include "mainwindow/frmMain.h"

#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "mainwindow/AGCNotchValueHandlers.h"
#include "mainwindow/LoadTrace.h"
#include "platform/SettingsStore.h"
#include "receiver/AGC.h"
#include "receiver/ReceivePath.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

namespace {

const QString Section = QStringLiteral("frmMain");
QString AttackKey(size_t row) { return QStringLiteral("AGCAttack%1").arg(row); }
QString DecayKey(size_t row) { return QStringLiteral("AGCDecay%1").arg(row); }

void EnableAGCLabels(bool enabled) {
    modWheelMouse::ctlArray[lblAGCAttackIndex].Disabled = !enabled;
    modWheelMouse::ctlArray[lblAGCDecayIndex].Disabled = !enabled;
}

}  // namespace

void frmMain::chkAGC_Click() { SetAGCOn(chkAGC->isChecked()); }

void frmMain::SetAGCOn(bool on) {
    SetQuietly(*chkAGC, on);
    ForeColour(*chkAGC, on ? Cyan : DimCyan);
    PublicVars.AGCOn = on;
    EnableAGCLabels(on);
}

void frmMain::optAGC_Click(int16_t index) {
    // Only the check box switches the AGC: with it off, a speed click is undone.
    if (!PublicVars.AGCOn) {
        ErrorPolicy::RunStep("frmMain.optAGC_Click", [this] { SetQuietly(*optAGC.at(size_t(PublicVars.AGCMode)), true); });
        return;
    }
    SetAGCSpeed(index);
}

void frmMain::SetAGCSpeed(int16_t index) {
    const ErrorPolicy::Steps steps("frmMain.SetAGCSpeed");
    SharedState& v = PublicVars;
    steps.Run([&] {
        const VariableAGC row = v.AGCTable.at(size_t(index));
        MarkSelected(optAGC, size_t(index));
        SetQuietly(*optAGC.at(size_t(index)), true);
        v.AGCMode = index;
        modWheelMouse::ctlArray[lblAGCAttackIndex].Default = float(row.DefAttack);
        modWheelMouse::ctlArray[lblAGCDecayIndex].Default = float(row.DefDecay);
    });
    // The speed's times, from its row.
    steps.Run([&] { MouseOverS::SetAGCDecayTime(float(v.AGCTable.at(size_t(index)).Attack), receivePath_.get()); });
    steps.Run([&] { MouseOverS::SetAGCAttackTime(float(v.AGCTable.at(size_t(index)).Decay), receivePath_.get()); });
}

// The right button on an AGC label: its default, or the middle of its range when the speed has
// none yet.
void frmMain::AGCLabel_RightClick(int16_t index) {
    WheelControl& record = modWheelMouse::ctlArray[index];
    if (record.Default <= 0) record.Default = (record.Max - record.Min) / 2;
    record.Value = record.Default;
    const ErrorPolicy::Steps steps("frmMain.lblAGC_MouseDown", ErrorPolicy::Skip::Always);
    steps.Run([&] { modWheelMouse::WriteValue(record); });
    steps.Run([&] { modWheelMouse::RunHandler(index); });
}

void frmMain::sldAGCAttack_Change() {
    const float seconds = static_cast<float>(sldAGCAttack->value()) / 10.0f;
    Path().SetAGCDecay(seconds);
    sldAGCAttack->setToolTip(QStringLiteral("AGC Decay=%1 S").arg(double(seconds), 0, 'g', 7));
}

void frmMain::sldAGCDecay_Change() {
    const int32_t ms = VB::CLng(sldAGCDecay->value() / 10.0);
    Path().SetAGCAttack(ms);
    sldAGCDecay->setToolTip(QStringLiteral("AGC Attack=%1 mS").arg(ms));
}

void frmMain::SaveAGCSpeedTimes() const {
    const ErrorPolicy::Steps steps("frmMain.SaveSettings");
    for (size_t row = 0; row <= size_t(UserAGCMode); ++row) {
        const VariableAGC& times = PublicVars.AGCTable.at(row);
        steps.Run([&] { SaveSettingLong(Section, AttackKey(row), times.Attack); });
        steps.Run([&] { SaveSettingLong(Section, DecayKey(row), times.Decay); });
    }
}

// A missing key leaves the row as it is; a value beyond its label's range is reported and left.
// The speed in force runs with what the apply of the close's block gave it, its row's times at
// that close; only times stored later (under another receiver model) are put in force here.
void frmMain::RestoreAGCSpeedTimes() {
    const ErrorPolicy::Steps steps(LoadWhere);
    SharedState& v = PublicVars;
    const auto maximum = [](int16_t index) { return VB::CLng(modWheelMouse::ctlArray[index].Max); };
    const auto inForce = [&v] { return v.AGCTable.at(size_t(v.AGCMode)); };
    VariableAGC applied{};
    steps.Run([&] { applied = inForce(); });
    for (size_t row = 0; row <= size_t(UserAGCMode); ++row) {
        VariableAGC& times = v.AGCTable.at(row);
        steps.Run([&] {
            times.Attack = GetSettingLongWithin(Section, AttackKey(row), times.Attack, 0, maximum(lblAGCAttackIndex));
        });
        steps.Run([&] {
            times.Decay = GetSettingLongWithin(Section, DecayKey(row), times.Decay, 0, maximum(lblAGCDecayIndex));
        });
    }
    steps.Run([&] {
        const VariableAGC restored = inForce();
        if (restored.Attack != applied.Attack || restored.Decay != applied.Decay) SetAGCSpeed(int16_t(v.AGCMode));
    });
}
