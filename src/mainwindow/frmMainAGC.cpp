// The "AGC" frame: on or off, the five speeds, the two time labels and the two sliders. The
// labels' handlers derive the figures the receive chain's AGC reads; the sliders set the same
// figures without touching the labels or the AGC table.

#include "mainwindow/frmMain.h"

#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "mainwindow/AGCNotchValueHandlers.h"
#include "receiver/AGC.h"
#include "receiver/ReceivePath.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

namespace {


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
        WheelControl& decay = modWheelMouse::ctlArray[lblAGCAttackIndex];
        decay.Value = float(row.Attack);
        decay.Default = float(row.DefAttack);
        WheelControl& attack = modWheelMouse::ctlArray[lblAGCDecayIndex];
        attack.Value = float(row.Decay);
        attack.Default = float(row.DefDecay);
    });
    steps.Run([this] { MouseOverS::lblAGCAttack_Wheel(receivePath_.get()); });
    steps.Run([this] { MouseOverS::lblAGCDecay_Wheel(receivePath_.get()); });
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
