#pragma once
// The main window. Here its place in start-up and shutdown: it offers the main-window service,
// makes the recorder, the display object and the sound card (connected to the block loop) at
// load and releases them at unload. Of the front panel it has the controls that the post-block
// work writes to, kept hidden until the front panel lays them out.

#include "app/ControlNames.h"
#include "app/MainWindowService.h"
#include "app/OneShotTimer.h"
#include "mainwindow/PostBlock.h"

#include <QSet>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QRadioButton;
class clsWavFile;
class RozadAV8;
namespace frmMainDSP {
struct ReceivePath;
}

class frmMain : public QWidget, public MainWindowService {
    Q_OBJECT
public:
    frmMain();
    ~frmMain() override;

    void MakeFilters() override;
    int32_t WindowState() const override;
    void UpdateSMeter(float& level) override;
    WavFileService* WavFile() override;
    QObject* MSComm1() override { return msComm1_; }
    void ControlCaption(const QString& control, const QString& text) override;
    void ControlForeColor(const QString& control, int32_t colour) override;
    void ControlToolTip(const QString& control, const QString& text) override;
    void ControlVisible(const QString& control, bool visible) override;
    void ControlChecked(const QString& control, bool checked) override;

    // Armed by every played block: the post-block work, and the display redraw (timer 1 of the
    // display-update window).
    QTimer tmrPerfStats;
    QTimer tmrScopeRedraw;
    // The receiver-reset countdown that the VFO restarts on every tuning change.
    QtOneShotTimer tmrRxReset;

    // The stored receiver model ("SDRModelNo") set up: its VFO, driver and handler.
    void InitialiseRX();

    // "ZeroS": the next post-block run takes the S-meter's zero reference.
    void cmdCalibrateSMeter_Click();

    // The receive path the sound card runs; null once the window has unloaded.
    const frmMainDSP::ReceivePath* Receiver() const;

    std::array<QLabel*, ControlNames::lblStatsValCount> lblStatsVal{};
    std::array<QWidget*, ControlNames::picSmeterCount> picSmeter{};
    std::array<QRadioButton*, ControlNames::optModeCount> optMode{};
    std::array<QRadioButton*, ControlNames::optSpectrumSourceCount> optSpectrumSource{};
    QCheckBox* chkIQSelectUpper = nullptr;
    QCheckBox* chkTuneLo = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    // The control of that name; an unknown name is traced once and raises in development mode.
    template <typename Control>
    Control* Named(const QString& name);

    // The unload step's end: the shared DSP objects are released, each saving its settings.
    void ReleaseDSPObjects();

    // The post-block work, one run for each tick of the one-shot timer.
    void tmrPerfStats_Timer();
    // The countdown ran out: the next tuning change resets the receiver hardware first.
    void tmrRxReset_Timer();

    QObject* msComm1_;  // the serial control (an MSComm); the serial handler drives it
    std::unique_ptr<clsWavFile> wavFile_;
    // Made with the window, released at unload; the sound card's notifications run it.
    std::unique_ptr<frmMainDSP::ReceivePath> receivePath_;
    frmMainDSP::PostBlockState postBlock_;
    std::unique_ptr<RozadAV8> soundCard_;
    QSet<QString> unknownControls_;  // names traced already

    // The shaft encoder (frmMainEncoder.cpp).
public:
    // The load starts the encoder's timers and connects the serial control; the unload stops them.
    void StartShaftEncoder();
    void StopShaftEncoder();
    // Shows nothing yet: the frequency display is still to come.
    void Display7SegInt32(int32_t dHz) override;
    // The front panel's 50 ms timer: it runs tmrShaft_Timer until the serial encoder's first
    // tick, from which on the encoder's 10 ms timer does.
    QTimer tmrShaft{this};
    void tmrShaft_Timer() override;
    // The serial control's events: a CTS or DSR change runs the serial encoder's decoder.
    void MSComm1_OnComm(int CommEvent);

private:
    bool shaftBusy_ = false;  // tmrShaft_Timer
    bool commBusy_ = false;   // MSComm1_OnComm
};
