// The load: every control filled from the live objects and the shared state, in a fixed order;
// the settings store is not read. A failing step leaves its control as it was and the load goes
// on (in development mode the error is reported).

#include "config/frmConfig.h"

#include "app/App.h"
#include "app/ErrorPolicy.h"
#include "app/HiLiteBorder.h"
#include "app/PublicVars.h"
#include "app/SetupRXState.h"
#include "app/Shape.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "config/AboutText.h"
#include "config/ConfigControls.h"
#include "config/ConfigRows.h"
#include "config/DreamArgs.h"
#include "display/clsSpectrumAnalyser.h"
#include "dsp/Dorur.h"
#include "dsp/FilterDesign.h"
#include "platform/VBError.h"
#include "receiver/RozadAV8.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// Fills the configuration dialog and records the values it opened with. Form_Load keeps
// FormLoading true while it works, so the handlers that test it ignore the selections made here.
// Reads that need the sound card or the spectrum analyser run in steps, so one failure costs one
// control. Beside the controls it sets Initial, New and ColourSnapshot members. LoadSlider ends by
// running the slider's change handler, which also writes the I/Q corrections back in slider units.
constexpr const char* Where = "frmConfig.Form_Load";

// Turns a null card into an exception, so the step around the call ends there instead of using a
// null pointer.
RozadAV8& Card(RozadAV8* soundCard) {
    if (soundCard == nullptr) throw NoObjectError("frmConfig.SoundCard");
    return *soundCard;
}

}  // namespace

void frmConfig::Form_Load() {
    const ErrorPolicy::Steps steps(Where);
    PublicVars.ConfigOpen = true;
    // Must be set before the lists are selected: cboSDRModel_Click would otherwise put the picked
    // model's stored settings over the live values that the load shows.
    FormLoading = true;
    setWindowTitle(App::Title() + QStringLiteral(" - Configuration"));
    steps.Run([&] { lblAbout->setText(AboutText::Text(AboutText::OfThisProgram())); });
    PlaceWindow();

    LoadModelList();
    LoadRigList();
    LoadMultiplierLists();
    PlacePages();
    TabStrip1->setCurrentIndex(0);
    // Called directly because a Qt tab control signals only a change of index, and tab 0 may
    // already be current.
    TabStrip1_Click();

    // The sound devices; a list the card cannot give stays empty.
    const auto devices = [&](QComboBox& list, int32_t (RozadAV8::*names)(QStringList&), int32_t (RozadAV8::*current)() const,
                             int32_t& initial) {
        steps.Run([&] {
            QStringList rows;
            (Card(SoundCard).*names)(rows);
            ConfigControls::Fill(list, rows);
        });
        steps.Run([&] { initial = (Card(SoundCard).*current)(); });
        // The card counts devices from 1 and the list counts rows from 0, so device 3 is row 2. If
        // the read above fails, this still runs with the number the member already held.
        steps.Run([&] { ConfigControls::Select(list, initial - 1); });
    };
    devices(*cboPlayDevices, &RozadAV8::GetPlayDeviceNames, &RozadAV8::CurrentPlaybackDevice, InitialPlaybackDevice);
    devices(*cboCapDevices, &RozadAV8::GetCapDeviceNames, &RozadAV8::CurrentCaptureDevice, InitialCaptureDevice);
    chkADCDelayBitCorrection->setChecked(PublicVars.PhaseBitCorrection);

    LoadOscillatorPage();

    // There is no Intel library on this platform: the box stays off and cannot be ticked.
    chkUseSPL->setEnabled(Dorur::SPLAvailable);
    if (Dorur::SPLAvailable) chkUseSPL->setChecked(Dorur::UseSPL);
    chkEnableEncoder->setChecked(PublicVars.EnableShaftEncoder);
    // The auto rate can be changed only while the encoder is enabled, but its stored state is
    // shown either way.
    chkShaftAutoRate->setEnabled(PublicVars.EnableShaftEncoder);
    chkShaftAutoRate->setChecked(PublicVars.ShaftAutoRate);
    chkScrollWheelEnableOverScope->setChecked(PublicVars.ScrollWheelEnableOverScope);

    LoadRefreshAndSerialPeriod();

    const DRMOptions& drm = PublicVars.DRM;
    chkDreamRunOnDRM->setChecked(drm.RunDreamOnDRM);
    chkCloseSoundCardOnDRM->setChecked(drm.CloseSoundcardOnDRM);
    chkMuteAFOnDRM->setChecked(drm.MuteAFOnDRM);
    chkDreamCloseOnExit->setChecked(drm.DreamCloseOnExit);
    chkDreamCloseOnModeChange->setChecked(drm.DreamCloseOnModeChange);
    steps.Run([&] { ConfigControls::SelectOption(optDreamWindow, "optDreamWindow", drm.DreamWindowStyle); });
    txtPathToDream->setText(drm.PathToDream);
    txtDreamProgArgs->setText(drm.DreamProgArgs);
    steps.Run([&] {
        const RozadAV8& card = Card(SoundCard);
        // Built from the devices the card has open now, not from the rows selected in the two
        // lists.
        lblSDRDreamArgs->setText(QString::fromStdString(DreamArgs::DeviceArguments(
            card.CurrentCaptureDevice(), card.CurrentPlaybackDevice(), modSetupRX::IQMode, PublicVars.FlipIQ)));
    });

    LoadParallelPage();
    LoadComPortList();

    // The display's colours, options and smoothing.
    const auto display = [&](const std::function<void(clsSpectrumAnalyser&)>& step) {
        // The analyser is fetched inside the step, so a failure to get it is handled there like a
        // failing read.
        steps.Run([&] { step(SharedSpectrumAnalyser()); });
    };
    // The colour is read before this is entered, so a failing read leaves both the swatch and its
    // snapshot untouched.
    const auto swatch = [](Shape& shape, int32_t colour, int32_t& snapshot) {
        shape.FillColor(colour);
        snapshot = colour;
    };
    Colours& snapshot = ColourSnapshot;
    display([&](clsSpectrumAnalyser& a) { swatch(*shpScopeBackColour, a.ScopeBackColour(), snapshot.ScopeBack); });
    display([&](clsSpectrumAnalyser& a) { swatch(*shpScopeGraticuleColour, a.GraticuleColour(), snapshot.Graticule); });
    display([&](clsSpectrumAnalyser& a) { swatch(*shpScopeY1Colour, a.Y1BaseColour(), snapshot.Y1Base); });
    display([&](clsSpectrumAnalyser& a) { swatch(*shpScopeY2Colour, a.Y2BaseColour(), snapshot.Y2Base); });
    display([&](clsSpectrumAnalyser& a) { swatch(*shpScopeFilterCurveColour, a.FilterCurveColour(), snapshot.FilterCurve); });
    display([&](clsSpectrumAnalyser& a) { swatch(*shpScopeNotchFilterColour, a.NotchFilterColour(), snapshot.NotchFilter); });
    display([&](clsSpectrumAnalyser& a) { swatch(*shpScopeXTextColour, a.XTextColour(), snapshot.XText); });
    display([&](clsSpectrumAnalyser& a) { swatch(*shpScopeYTextColour, a.YTextColour(), snapshot.YText); });
    txtSpectrumDisplaySmoothingCount->setText(
        QString::number(double(modWheelMouse::ctlArray[lblSpectrumSmoothIndex].Default), 'g', 9));
    display([&](clsSpectrumAnalyser& a) { chkSpectrumDisplayHideToolTip->setChecked(a.HideFreqToolTip()); });
    display([&](clsSpectrumAnalyser& a) {
        ConfigControls::SelectOption(optSpectrumSmoothMethod, "optSpectrumSmoothMethod", a.SpectrumSmoothMethod());
    });

    // The main window's colours.
    const SDRColourScheme& scheme = PublicVars.SDRColourSchemes;
    // These are copies, whereas scheme refers to the live colours; the snapshot keeps the opening
    // values if the live ones change later.
    snapshot.SDRBackground = scheme.SDRBackgroundColour;
    snapshot.SDRLabel = scheme.SDRLabelColour;
    snapshot.SDRTuning = scheme.SDRTuningColour;
    snapshot.SDRFrameNormal = scheme.SDRFrameNormalColour;
    snapshot.SDRFrameFocus = scheme.SDRFrameFocusColour;
    snapshot.ScrollLabelNormal = scheme.ScrollableLabelNormalColour;
    snapshot.ScrollLabelFocus = scheme.ScrollableLabelFocusColour;
    shpSDRBackGroundColour->FillColor(scheme.SDRBackgroundColour);
    shpSDRLabelColour->FillColor(scheme.SDRLabelColour);
    shpSDRTuningColour->FillColor(scheme.SDRTuningColour);
    shpSDRFrameNormalColour->FillColor(scheme.SDRFrameNormalColour);
    shpSDRFrameFocusColour->FillColor(scheme.SDRFrameFocusColour);
    chkScollLabelHiliteBorder->setChecked(MouseOverS::HiLiteBorder);
    shpNormalScrollLabelColour->FillColor(scheme.ScrollableLabelNormalColour);
    shpFocusScrollLabelColour->FillColor(scheme.ScrollableLabelFocusColour);

    chkKBDSupport->setChecked(PublicVars.KBDSupport);
    chkAutoTrackPresets->setChecked(PublicVars.AutoTrackPresets);
    FormCaptionOffOnPwrOn->setChecked(PublicVars.FormCaptionOffOnPwrOn);
    chkAutoStartSDR->setChecked(PublicVars.AutoStartSDR);

    // The priority; a class the list lacks selects "Realtime", whose click makes it 256.
    steps.Run([&] {
        NewRunPriority = PublicVars.RunPriority;
        {
            const QSignalBlocker quiet(cboRunPriority);
            cboRunPriority->clear();
            for (const ConfigRows::PriorityRow& row : ConfigRows::PriorityRows) {
                cboRunPriority->addItem(QString::fromLatin1(row.text), row.priorityClass);
            }
            // Qt makes the first row current when it is added to an empty list. Clearing that
            // makes a later selection of row 0 a real change, which signals.
            cboRunPriority->setCurrentIndex(-1);
        }
        // The blocker's scope has ended, so this selection can reach the list's handler.
        ConfigControls::Select(*cboRunPriority, ConfigRows::PriorityRowOf(PublicVars.RunPriority));
    });
    txtSaveRecordingsPath->setText(PublicVars.SaveRecordingsPath);

    // The corrections in their sliders' units, halves to even; the handlers write them back.
    LoadSlider(
        *sldPhaseAngle, [] { return PublicVars.SoundcardCorrection * 100 / FilterDesign::Pi * 180; },
        [this] { sldPhaseAngle_Change(); });
    // The slider counts in ten-thousandths: a gain correction of 0.01234 gives 123.4, stands at
    // 123 and is written back as 0.0123.
    LoadSlider(
        *sldAmpBalance, [] { return PublicVars.SoundcardCorrectionAmpBalance * 10000; }, [this] { sldAmpBalance_Change(); });

    LoadXtalCap();
    // From here the handlers that test the flag treat a selection as the user's.
    FormLoading = false;
}

// Sets the slider silently, then runs its handler once. Relying on the signal would skip the
// handler, and so the label, when the slider already stood at the value. The handler is a step of
// its own and runs even if the value could not be read, working from the slider's present
// position.
void frmConfig::LoadSlider(QSlider& slider, const std::function<double()>& value, const std::function<void()>& handler) {
    const ErrorPolicy::Steps steps(Where);
    steps.Run([&] {
        const QSignalBlocker quiet(&slider);
        // A phase correction of 0.01 radians gives 57.296 hundredths of a degree and stands at 57,
        // which sldPhaseAngle_Change turns back into about 0.00995 radians. QSlider also limits
        // the value to its range.
        slider.setValue(VB::CLng(value()));
    });
    steps.Run([&] {
        if (handler) handler();
    });
}
