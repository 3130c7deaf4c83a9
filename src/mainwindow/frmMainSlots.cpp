// The handlers that the front panel, the display and the band plans fill, each connected to its
// control's change signal or its timer.

#include "mainwindow/frmMain.h"

#include "app/modWheelMouse.h"
#include "display/DisplayValueHandlers.h"
#include "mainwindow/AGCNotchValueHandlers.h"
#include "mainwindow/ValueHandlers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <array>
#include <memory>

namespace {

// An option button's click runs when it becomes the selected one of its array.
template <size_t Count, typename Handler>
void OnSelect(const std::array<QRadioButton*, Count>& buttons, Handler handler) {
    // Each lambda holds its own copy of the index and handler. The button is the context object,
    // so the connection ends with the button.
    for (size_t i = 0; i < Count; ++i) {
        QObject::connect(buttons[i], &QRadioButton::toggled, buttons[i], [handler, i](bool selected) {
            // A change of selection toggles two buttons: going from 1 to 3 signals false on 1 and
            // true on 3, and the test leaves one call, handler(3). A selection made by setChecked
            // runs the handler too.
            if (selected) handler(int16_t(i));
        });
    }
}

// As OnSelect, and a click on the button already selected runs it as well.
template <size_t Count, typename Handler>
void OnSelectOrReselect(const std::array<QRadioButton*, Count>& buttons, Handler handler) {
    OnSelect(buttons, handler);
    for (size_t i = 0; i < Count; ++i) {
        // One flag per button, shared by its two lambdas and kept alive by them after this
        // function returns.
        auto wasSelected = std::make_shared<bool>(false);
        // The press comes before the button changes its state, so this still sees the old
        // selection; by the time of the click the button is checked either way.
        QObject::connect(buttons[i], &QAbstractButton::pressed, buttons[i],
                         [button = buttons[i], wasSelected] { *wasSelected = button->isChecked(); });
        QObject::connect(buttons[i], &QAbstractButton::clicked, buttons[i], [handler, i, wasSelected] {
            // A newly selected button has already run the handler through toggled. Without this
            // test it would run twice.
            if (*wasSelected) handler(int16_t(i));
        });
    }
}

// A check box's click runs on every change of its state.
template <typename Handler>
void OnToggle(QCheckBox* box, Handler handler) {
    QObject::connect(box, &QCheckBox::toggled, box, [handler] { handler(); });
}

}  // namespace

// Call this once, when the controls exist: Qt keeps duplicate connections, so a second call would
// run the handlers twice for one change.
void frmMain::ConnectHandlers() {
    // Binds a member function to this window. OnToggle and OnSelect use the control as context, so
    // the window must still be there whenever a control signals.
    const auto click = [this](void (frmMain::*handler)()) { return [this, handler] { (this->*handler)(); }; };
    const auto indexed = [this](void (frmMain::*handler)(int16_t)) {
        return [this, handler](int16_t i) { (this->*handler)(i); };
    };
    OnToggle(chkHWResetOnFrequChange, click(&frmMain::chkHWResetOnFrequChange_Click));
    OnToggle(chkTuneLo, click(&frmMain::chkTuneLo_Click));
    OnToggle(chkMute, click(&frmMain::chkMute_Click));
    OnToggle(chkAGC, click(&frmMain::chkAGC_Click));
    OnToggle(chkNotchOn, click(&frmMain::chkNotchOn_Click));
    OnToggle(chkNotchType, click(&frmMain::chkNotchType_Click));
    OnToggle(chkIFFilter, click(&frmMain::chkIFFilter_Click));
    OnToggle(chkFlipIQ, click(&frmMain::chkFlipIQ_Click));
    OnToggle(chkIQSelectUpper, click(&frmMain::chkIQSelectUpper_Click));
    OnToggle(chkNoiseReducer, click(&frmMain::chkNoiseReducer_Click));
    OnToggle(chkCloseUSB, click(&frmMain::chkCloseUSB_Click));
    OnSelect(optAGC, indexed(&frmMain::optAGC_Click));
    OnSelect(optNotch, indexed(&frmMain::optNotch_Click));
    OnSelectOrReselect(optMode, indexed(&frmMain::optMode_Click));
    OnSelect(optIFFilter, indexed(&frmMain::optIFFilter_Click));
    OnSelect(optNR, indexed(&frmMain::optNR_Click));
    OnSelect(optNBlanker, indexed(&frmMain::optNBlanker_Click));
    OnSelect(optIFAttenuation, indexed(&frmMain::optIFAttenuation_Click));
    // The tune tick also gets here: below 20000000 dHz it checks input 1, otherwise input 2,
    // unless a manual input is selected.
    OnSelect(optRFInSel, indexed(&frmMain::optRFInSel_Click));
    OnSelect(optDRB32IPMode, indexed(&frmMain::optDRB32IPMode_Click));
    OnSelect(optSubBand, indexed(&frmMain::optSubBand_Click));
    OnSelect(optRecordSamplePerBit, indexed(&frmMain::optRecordSamplePerBit_Click));
    OnSelect(optRecordSampleRate, indexed(&frmMain::optRecordSampleRate_Click));
    connect(sldAGCAttack, &QSlider::valueChanged, this, &frmMain::sldAGCAttack_Change);
    connect(sldAGCDecay, &QSlider::valueChanged, this, &frmMain::sldAGCDecay_Change);
    connect(sldNB, &QSlider::valueChanged, this, &frmMain::sldNB_Change);
    connect(dialNB, &QDial::valueChanged, this, &frmMain::dialNB_Change);
    connect(cmdDRB32HWReset, &QAbstractButton::clicked, this, &frmMain::cmdDRB32HWReset_Click);
    const auto selected = [](void (frmMain::*handler)(), frmMain* window) {
        return [window, handler](int index) {
            // The index is -1 when a list is emptied or has no selection, and there is no entry to
            // act on then.
            if (index >= 0) (window->*handler)();
        };
    };
    connect(cboTuningSteps, &QComboBox::currentIndexChanged, this, selected(&frmMain::cboTuningSteps_Click, this));
    connect(cboBandSelect, &QComboBox::currentIndexChanged, this, selected(&frmMain::cboBandSelect_Click, this));
    connect(&tmrTune, &QTimer::timeout, this, &frmMain::tmrTune_Timer);
    // This only connects the timer. With automatic update on, the handler sets its own next
    // interval, 1500 to 3000 ms: a random 0.5 gives 2250.
    connect(&tmrVFOUpdate, &QTimer::timeout, this, &frmMain::tmrVFOUpdate_Timer);
    connect(&tmrClock, &QTimer::timeout, this, &frmMain::tmrClock_Timer);
    connect(&tmrSubBands, &QTimer::timeout, this, &frmMain::tmrSubBands_Timer);
    connect(&tmrSpectrumDisplay, &QTimer::timeout, this, &frmMain::tmrSpectrumDisplay_Timer);
    connect(&tmrScopeRedraw, &QTimer::timeout, this, &frmMain::UpdateScopeDisplay);
    ConnectTuningHandlers();
    InstallValueHandlers();
    ConnectNoiseHandlers();
    ConnectPowerHandlers();
    ConnectRecorderHandlers();
    ConnectAGCNotchHandlers();
    ConnectFilterHandlers();
    ConnectDisplayHandlers();
    ConnectKeypadHandlers();
    ConnectKeyMap();
    ConnectBandSelectHandlers();
    ConnectPresetButtonHandlers();
}

void frmMain::InstallValueHandlers() {
    MouseOverS::InstallValueHandlers();
    MouseOverS::InstallDisplayValueHandlers();
    MouseOverS::InstallAGCNotchValueHandlers(receivePath_);
}

// The qualifier matters: a plain ShowTuning() here would call this method again without end.
void frmMain::ShowTuning() { MouseOverS::ShowTuning(); }

// The wheel table is not part of the window, but the handlers put there capture it, so they must
// be emptied before the window goes. Only indices recorded in windowHandlers_ are reached: a new
// handler that captures the window needs its index pushed there, as ConnectTuningHandlers does.
void frmMain::ReleaseValueHandlers() {
    for (const int16_t i : windowHandlers_) modWheelMouse::ctlArray[i].Handler = nullptr;
    // With the list empty, a second call changes nothing.
    windowHandlers_.clear();
}
