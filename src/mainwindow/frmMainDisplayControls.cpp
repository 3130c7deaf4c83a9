// The display's controls: on/off, the three display modes with the controls that fit each, the
// signal shown, the Y-scale and speed options and the two channels' boxes. Each handler sets the
// display object; a box the code ticks runs its handler as a click would, which the mode handler
// relies on to carry the restored view into the display.

#include "mainwindow/frmMain.h"

#include "app/DisplaySources.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "display/clsSpectrumAnalyser.h"
#include "receiver/DisplayTap.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int16_t FreqMode = 0, TimeMode = 1;

// A box in its third state is not ticked.
bool Ticked(const QCheckBox& box) { return box.checkState() == Qt::Checked; }

// The record takes the display's value and shows it in its Format.
void ShowRecord(CtlArrayIndex index, float value) {
    WheelControl& record = modWheelMouse::ctlArray[index];
    record.Value = value;
    modWheelMouse::WriteValue(record);
}

}  // namespace

void frmMain::ConnectDisplayHandlers() {
    const auto onChange = [this](QCheckBox* box, void (frmMain::*handler)()) {
        connect(box, &QCheckBox::stateChanged, this, [this, handler] { (this->*handler)(); });
    };
    onChange(chkSpectrumAnalyser, &frmMain::chkSpectrumAnalyser_Click);
    onChange(chkChn1On, &frmMain::chkChn1On_Click);
    onChange(chkChn2On, &frmMain::chkChn2On_Click);
    onChange(chkScopeShowFilters, &frmMain::chkScopeShowFilters_Click);
    onChange(chkSpectrumAutoGain, &frmMain::chkSpectrumAutoGain_Click);
    onChange(chkLog, &frmMain::chkLog_Click);
    onChange(chkSmoothSpectrum, &frmMain::chkSmoothSpectrum_Click);
    for (int16_t i = 0; i < int16_t(chkScopeMode.size()); ++i) {
        connect(chkScopeMode[size_t(i)], &QCheckBox::stateChanged, this, [this, i] { chkScopeMode_Click(i); });
    }
    for (int16_t i = 1; i < int16_t(chkTrigOn.size()); ++i) {
        connect(chkTrigOn[size_t(i)], &QCheckBox::stateChanged, this, [this, i] { chkTrigOn_Click(i); });
    }
    for (int16_t i = 0; i < int16_t(optSpectrumSource.size()); ++i) {
        connect(optSpectrumSource[size_t(i)], &QRadioButton::toggled, this, [this, i](bool selected) {
            if (selected) optSpectrumSource_Click(i);
        });
    }
    ConnectScopeMouse();
}

void frmMain::chkSpectrumAnalyser_Click() { Analyser().Active = Ticked(*chkSpectrumAnalyser); }
void frmMain::chkChn1On_Click() { Analyser().Chn1Enabled(Ticked(*chkChn1On)); }
void frmMain::chkChn2On_Click() { Analyser().Chn2Enabled(Ticked(*chkChn2On)); }
void frmMain::chkScopeShowFilters_Click() { ShowFilterCurves(); }

// The box keeps the user's choice whatever the mode and the signal shown.
void frmMain::ShowFilterCurves() {
    clsSpectrumAnalyser& display = Analyser();
    display.ShowFilter(Ticked(*chkScopeShowFilters) && display.mode() == FreqMode &&
                       DisplaySource::RadioAxis(PublicVars.ScopeSource));
}
void frmMain::chkSpectrumAutoGain_Click() { Analyser().AutoGain = Ticked(*chkSpectrumAutoGain); }

void frmMain::chkLog_Click() {
    clsSpectrumAnalyser& display = Analyser();
    const Qt::CheckState state = chkLog->checkState();
    if (state != Qt::PartiallyChecked) display.LogMode(state == Qt::Unchecked);
    display.mode(display.mode());
}

void frmMain::chkSmoothSpectrum_Click() {
    clsSpectrumAnalyser& display = Analyser();
    const bool fast = Ticked(*chkSmoothSpectrum);
    display.SmoothSpectrum = !fast;
    display.FastMode(fast);
    lblSpectrumSmooth->setVisible(!fast);
}

void frmMain::chkTrigOn_Click(int16_t index) {
    for (size_t i = 1; i < chkTrigOn.size(); ++i) SetQuietly(*chkTrigOn[i], int16_t(i) == index);
    Analyser().TriggerChn(index);
}

void frmMain::chkScopeMode_Click(int16_t index) {
    clsSpectrumAnalyser& display = Analyser();
    display.mode(index);
    for (QWidget* control : {static_cast<QWidget*>(frScopeSweep), static_cast<QWidget*>(frScopeYMode),
                             static_cast<QWidget*>(chkTrigOn[1]), static_cast<QWidget*>(chkTrigOn[2]),
                             static_cast<QWidget*>(lblScopeCtl[2]), static_cast<QWidget*>(lblScopeCtl[3]),
                             static_cast<QWidget*>(chkScopeShowFilters), static_cast<QWidget*>(chkChn1On),
                             static_cast<QWidget*>(chkChn2On), static_cast<QWidget*>(lblScopeXCentre),
                             static_cast<QWidget*>(lblScopeCtl[7])}) {
        control->hide();
    }
    for (size_t i = 0; i < chkScopeMode.size(); ++i) SetQuietly(*chkScopeMode[i], int16_t(i) == index);
    picSldScopeTune->hide();
    WheelControl& width = modWheelMouse::ctlArray[lblScopeXWidthIndex];
    if (index == FreqMode || index == TimeMode) {
        const bool freq = index == FreqMode;
        chkChn1On->show();
        chkChn2On->show();
        frScopeSweep->show();
        frScopeSweep->setTitle(freq ? QStringLiteral("Sweep") : QStringLiteral("Timebase"));
        lblScopeCtl[6]->setText(freq ? QStringLiteral("Hz/Div") : QStringLiteral("ms/Div"));
        width.Format = freq ? QStringLiteral("#,###") : QStringLiteral("0.000");
    }
    if (index == FreqMode) {
        chkScopeShowFilters->show();
        lblScopeXCentre->show();
        lblScopeCtl[7]->show();
        frScopeYMode->setEnabled(true);
        frScopeYMode->show();
        picSldScopeTune->setVisible(DisplaySource::RadioAxis(PublicVars.ScopeSource));
    } else {
        // The oscilloscope and the X-Y picture draw every block, linear.
        if (index == TimeMode) {
            chkTrigOn[1]->show();
            chkTrigOn[2]->show();
        }
        lblScopeCtl[2]->show();
        lblScopeCtl[3]->show();
        display.FastMode(true);
        display.LogMode(false);
        // The switch laid the picture out for the scale the view was restored with, logarithmic
        // in a new view: samples on it lie thousands of times outside the picture.
        display.mode(index);
        chkSmoothSpectrum->setChecked(true);
        chkLog->setChecked(true);
        frScopeYMode->setEnabled(false);
        frScopeYMode->hide();
    }
    // The controls follow the mode's restored view; their handlers carry it into the display.
    chkChn1On->setChecked(display.Chn1Enabled());
    // The trigger boxes are a pair with one ticked: unticking one from here would tick it again
    // and move the view's trigger to it, so only the view's own box is ticked.
    if (display.Chn2Trig()) chkTrigOn[2]->setChecked(true);
    else if (display.Chn1Trig()) chkTrigOn[1]->setChecked(true);
    chkLog->setChecked(!display.LogMode());
    chkSmoothSpectrum->setChecked(display.FastMode());
    ShowRecord(lblScopeChn1GainIndex, display.Chn1Gain());
    ShowRecord(lblScopeChn1ShiftIndex, display.Chn1Shift());
    modWheelMouse::RunHandler(lblScopeChn1ShiftIndex);
    chkChn2On->setChecked(display.Chn2Enabled());
    ShowRecord(lblScopeChn2GainIndex, display.Chn2Gain());
    ShowRecord(lblScopeChn2ShiftIndex, display.Chn2Shift());
    modWheelMouse::RunHandler(lblScopeChn2ShiftIndex);
    modWheelMouse::RunHandler(lblScopeXCentreIndex);
    modWheelMouse::RunHandler(lblScopeXWidthIndex);
    ShowScopeReadOut();
}

void frmMain::optSpectrumSource_Click(int16_t index) {
    PublicVars.ScopeSource = index;
    ApplySpectrumSource();
}

void frmMain::ApplySpectrumSource() {
    SharedState& v = PublicVars;
    const int32_t index = v.ScopeSource;
    const DisplaySource::Source& source = DisplaySource::Of(index);
    clsSpectrumAnalyser& display = Analyser();
    // The audio heard is shown from 0 Hz, real as its blocks draw it whatever was shown before,
    // and the tune buttons stay as they were.
    display.FStart = 0;
    display.FEnd = source.Heard ? display.FSampling / 8 : 2 * v.IFCentre;
    frmMainDSP::PlaceChosenSource(display, index, v.IQMode);
    const bool complex = source.WholeIQSpan && v.IQMode;
    display.IQMode(complex);
    if (!source.Heard) {
        const QString span = complex ? QStringLiteral("48") : QStringLiteral("24");
        cmdTune24Down->setToolTip(QStringLiteral("Tune Down -") + span + QStringLiteral(" KHz"));
        cmdTune24Up->setToolTip(QStringLiteral("Tune Up +") + span + QStringLiteral(" KHz"));
    }
    picSldScopeTune->hide();
    display.ShowRITLine(false);
    ShowFilterCurves();
    // The strip and the RIT line where the axis is radio frequencies.
    if (display.mode() == FreqMode && DisplaySource::RadioAxis(index)) {
        picSldScopeTune->show();
        display.ShowRITLine(true);
    }
    // The spectrum's sweep of this axis, in any mode, so that each kind of axis keeps its own.
    display.ShowAxis(source.Heard);
    const ErrorPolicy::Steps steps("frmMain.ApplySpectrumSource", ErrorPolicy::Skip::Always);
    steps.Run([&] { display.StripScale({display.StripScale().Left, display.SpectrumWidth}); });
    steps.Run([] { modWheelMouse::RunHandler(lblScopeXWidthIndex); });
    steps.Run([] { modWheelMouse::RunHandler(lblScopeXCentreIndex); });
    RequestFilters();
}
