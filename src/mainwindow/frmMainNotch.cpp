// The "Notch" frame: on or off, manual or automatic, band-reject or its mirror, and its place
// (IF or audio), with the centre and width labels and sliders. The handlers only set the shared
// notch settings and mark them changed; the post-block work redesigns the filter.

#include "mainwindow/frmMain.h"

#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "display/clsSpectrumAnalyser.h"
#include "dsp/clsFFTFilter.h"
#include "mainwindow/AGCNotchValueHandlers.h"
#include "platform/VBError.h"
#include "receiver/ReceivePath.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t AudioNotch = 0, IFNotch = 1;
constexpr int32_t RightClickWidth = 200;  // Hz

WheelControl& CentreRecord() { return modWheelMouse::ctlArray[lblNotchCIndex]; }

// The notch filter's switch and the display's notch marker.
void SwitchNotch(const ErrorPolicy::Steps& steps, frmMainDSP::ReceivePath* rx, bool on) {
    steps.Run([&] {
        if (rx == nullptr) throw NoObjectError("NotchFilter");
        rx->SetNotch(on);
    });
    steps.Run([&] { SharedSpectrumAnalyser().ShowNotch(on); });
}

// The notch place whose centre the label holds: the audio notch's in the automatic mode, else
// that of the notch's place. The other place's is kept in its entry of the table.
size_t LabelPlace(int32_t mode, int32_t type) {
    if (type != AudioNotch && type != IFNotch) throw SubscriptError("PublicVars.NotchSettings");
    return size_t(mode != 0 ? AudioNotch : type);
}
size_t OtherPlace(size_t place) { return place == AudioNotch ? IFNotch : AudioNotch; }

// The label's value kept in the entry of the place it held, and another place's range and value
// put on it. Each place's range is its own for good.
void MoveCentreLabel(size_t from, size_t to) {
    if (from == to) return;
    std::array<NotchSetting, 2>& places = PublicVars.NotchSettings;
    WheelControl& record = CentreRecord();
    places.at(from).Value = record.Value;
    record.Max = places.at(to).Max;
    record.Min = places.at(to).Min;
    record.Value = places.at(to).Value;
}

}  // namespace

float frmMain::IdleNotchCentre() const {
    const SharedState& v = PublicVars;
    return v.NotchSettings.at(OtherPlace(LabelPlace(v.NotchMode, v.NotchType))).Value;
}

void frmMain::chkNotchOn_Click() {
    const ErrorPolicy::Steps steps("frmMain.chkNotchOn_Click");
    SharedState& v = PublicVars;
    const bool on = chkNotchOn->isChecked();
    if (on) {
        if (optNotch[0]->isChecked()) v.NotchMode = 0;
        if (optNotch[1]->isChecked()) v.NotchMode = 1;
    }
    v.NotchActive = on;
    SwitchNotch(steps, receivePath_.get(), on);
    if (on) v.NotchChanged = true;
    modWheelMouse::ctlArray[lblNotchCIndex].Disabled = !on;
    modWheelMouse::ctlArray[lblNotchWIndex].Disabled = !on;
}

// The label moves to the place the mode gives, each place keeping its own centre; the manual
// notch takes the label's centre.
void frmMain::SetNotchMode(int32_t mode) {
    const ErrorPolicy::Steps steps("frmMain.SetNotchMode");
    SharedState& v = PublicVars;
    steps.Run([&] { MoveCentreLabel(LabelPlace(v.NotchMode, v.NotchType), LabelPlace(mode, v.NotchType)); });
    v.NotchMode = mode;
    ShowNotchMode();
    SwitchNotch(steps, receivePath_.get(), true);
    v.NotchChanged = true;
    if (mode == 0) steps.Run([this] { MouseOverS::SetNotchCentre(CentreRecord().Value, receivePath_.get()); });
}

std::array<QWidget*, 5> frmMain::NotchManualControls() const {
    return {lblNotchC, lblNotchCDesc, lblNotchW, lblNotchWDesc, chkNotchType};
}

// Both "Auto" controls, the mode's buttons and the box, show the one mode in force.
void frmMain::ShowNotchMode() {
    const int32_t mode = PublicVars.NotchMode != 0 ? 1 : 0;
    SelectQuietly(optNotch, mode);
    MarkSelected(optNotch, size_t(mode));
    SetQuietly(*chkNotchAuto, mode != 0);
    for (QWidget* control : NotchManualControls()) control->setVisible(mode == 0);
}

void frmMain::ShowNotch() {
    const SharedState& v = PublicVars;
    SetQuietly(*chkNotchOn, v.NotchActive);
    SetQuietly(*chkNotchType, v.NotchType != AudioNotch);
    SetQuietly(*chkNotchMirror, v.NotchMirror);
    ShowNotchMode();
}

// The centre label moves to the place the block's mode and place give, as the clicks would move
// it, whether the notch is on or off; the other place takes the block's centre for it where the
// block holds one (the close's block does), within that place's range.
void frmMain::RestoreNotch(const BandSettings& block) {
    const ErrorPolicy::Steps steps("frmMain.RestoreNotch");
    SharedState& v = PublicVars;
    const int32_t mode = block.NotchMode != 0 ? 1 : 0;
    const int32_t type = block.NotchType != 0 ? IFNotch : AudioNotch;
    steps.Run([&] {
        const size_t to = LabelPlace(mode, type);
        MoveCentreLabel(LabelPlace(v.NotchMode, v.NotchType), to);
        if (block.NotchFilterCenterOther == BandSettings::NoNotchCentre) return;
        NotchSetting& other = v.NotchSettings.at(OtherPlace(to));
        other.Value = std::clamp(float(block.NotchFilterCenterOther), other.Min, other.Max);
    });
    v.NotchActive = block.NotchActive;
    v.NotchMode = mode;
    v.NotchType = type;
    v.NotchMirror = block.NotchMirror;
    v.NotchChanged = true;
    SwitchNotch(steps, receivePath_.get(), v.NotchActive);
    modWheelMouse::ctlArray[lblNotchCIndex].Disabled = !v.NotchActive;
    modWheelMouse::ctlArray[lblNotchWIndex].Disabled = !v.NotchActive;
    ShowNotch();
}

void frmMain::chkNotchAuto_Click() {
    if (!PublicVars.NotchActive) {
        ShowNotchMode();
        return;
    }
    SetNotchMode(chkNotchAuto->isChecked() ? 1 : 0);
}

void frmMain::optNotch_Click(int16_t index) {
    const ErrorPolicy::Steps steps("frmMain.optNotch_Click");
    SharedState& v = PublicVars;
    if (!v.NotchActive) {
        ShowNotchMode();
        return;
    }
    const bool selected = steps.Run([&] {
        QRadioButton* button = optNotch.at(size_t(index));
        MarkSelected(optNotch, size_t(index));
        SetQuietly(*button, true);
    });
    if (!selected) return;
    SetNotchMode(index != 0 ? 1 : 0);
}

void frmMain::chkNotchMirror_Click() {
    if (PublicVars.NotchActive) {
        PublicVars.NotchMirror = chkNotchMirror->isChecked();
        PublicVars.NotchChanged = true;
    } else {
        SetQuietly(*chkNotchMirror, PublicVars.NotchMirror);
    }
}

void frmMain::chkNotchType_Click() {
    SharedState& v = PublicVars;
    const bool ifNotch = chkNotchType->isChecked();
    if (!v.NotchActive) {
        SetQuietly(*chkNotchType, v.NotchType != AudioNotch);
        return;
    }
    const int32_t type = ifNotch ? IFNotch : AudioNotch;
    const ErrorPolicy::Steps steps("frmMain.chkNotchType_Click");
    steps.Run([&] { MoveCentreLabel(LabelPlace(v.NotchMode, v.NotchType), LabelPlace(v.NotchMode, type)); });
    if (!ifNotch) CentreRecord().Value = std::abs(CentreRecord().Value);
    v.NotchType = type;
    steps.Run([this] { MouseOverS::SetNotchCentre(CentreRecord().Value, receivePath_.get()); });
}

// Announces the current centre again; the slider's own position is not read.
void frmMain::sldNotch_Change() {
    SharedState& v = PublicVars;
    sldNotch->setToolTip(QStringLiteral("Notch Centre : ") + VB::Format(v.NotchCentre, QStringLiteral("#,###0 Hz")));
    v.NotchLow = v.NotchCentre - v.NotchWidth / 2;
    v.NotchHigh = v.NotchCentre + v.NotchWidth / 2;
    if (MouseOverS::NotchFilterActive(receivePath_.get())) v.NotchChanged = true;
    WheelControl& record = CentreRecord();
    record.Value = float(v.NotchCentre);
    ErrorPolicy::RunStep("frmMain.sldNotch_Change",
                         [&] { modWheelMouse::WriteValue(record); });
}

// The slider runs from wide at the bottom to narrow at the top.
void frmMain::sldNotchWidth_Change() {
    SharedState& v = PublicVars;
    v.NotchWidthPrevious = v.NotchWidth;
    v.NotchWidth = sldNotchWidth->maximum() + sldNotchWidth->minimum() - sldNotchWidth->value();
    lblNotchWidth->setText(VB::Format(v.NotchWidth, QStringLiteral("###0")));
    v.NotchLow = std::max(v.NotchCentre - v.NotchWidth / 2, 0);
    v.NotchHigh = v.NotchCentre + v.NotchWidth / 2;
    sldNotchWidth->setToolTip(QStringLiteral("Notch Width : ") + VB::Format(v.NotchWidth, QStringLiteral("#,###0 Hz")));
    v.NotchChanged = true;
}

void frmMain::sldNotchWidth_RightClick() {
    sldNotchWidth->setValue(sldNotchWidth->maximum() + sldNotchWidth->minimum() - RightClickWidth);
}

void frmMain::ConnectAGCNotchHandlers() {
    connect(chkNotchAuto, &QCheckBox::toggled, this, &frmMain::chkNotchAuto_Click);
    connect(chkNotchMirror, &QCheckBox::toggled, this, &frmMain::chkNotchMirror_Click);
    connect(sldNotch, &QSlider::valueChanged, this, &frmMain::sldNotch_Change);
    connect(sldNotchWidth, &QSlider::valueChanged, this, &frmMain::sldNotchWidth_Change);
    sldNotchWidth->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sldNotchWidth, &QWidget::customContextMenuRequested, this, &frmMain::sldNotchWidth_RightClick);
    connect(cmdCalibrateSMeter, &QAbstractButton::clicked, this, &frmMain::cmdCalibrateSMeter_Click);
}
