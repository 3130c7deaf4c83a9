#pragma once
// What the folders below the main window (frmMain) use of it: the receive chains' recorder,
// receiver set-up, the interface handlers, the configuration dialog. The main window installs itself for its
// lifetime; tests install a fake.

#include <QString>
#include <cstdint>

class QObject;
class WavFileService;

class MainWindowService {
public:
    virtual ~MainWindowService() = default;

    // A setting the filters depend on changed: asks for one rebuild, which the window runs after
    // the handler that asked has returned (the receiver off) or between blocks (on). Requests
    // made before it runs add nothing.
    virtual void RequestFilters() = 0;
    // The tuning (app/Tuning.h) changed: the RIT and IF shift labels and the tuning strip show it,
    // and it asks for filters rebuilt for it.
    virtual void ShowTuning() = 0;
    // The audio pass band's edges (FilterLo, FilterHi) onto their sliders, read-outs and labels.
    virtual void UpdatePassbandDisplay() = 0;
    // The recorder, frmMain.WavFile; null before the load step made it.
    virtual WavFileService* WavFile() = 0;
    // The serial-communications control, frmMain.MSComm1, owned by the window; set-up hands it
    // to the serial handler.
    virtual QObject* MSComm1() = 0;

    // Front-panel controls, named by their objectName (the names of app/ControlNames.h). A name
    // the window does not have is traced once and raises ControlNotFoundError in development mode.
    virtual void ControlCaption(const QString& control, const QString& text) = 0;
    // colour: &H00BBGGRR, as the colour scheme stores colours.
    virtual void ControlForeColor(const QString& control, int32_t colour) = 0;
    virtual void ControlToolTip(const QString& control, const QString& text) = 0;
    virtual void ControlVisible(const QString& control, bool visible) = 0;
    // Ticks or clears a check box; its change handler runs as for a click.
    virtual void ControlChecked(const QString& control, bool checked) = 0;

    // Shows a frequency (0.1 Hz) on the frequency display.
    virtual void Display7SegInt32(int32_t dHz) = 0;
    // The front panel's shaft procedure: applies the serial shaft encoder's pending step.
    virtual void tmrShaft_Timer() = 0;
    // True while the window puts a band plan in use, whose sub-band's tuning is set once the plan
    // has loaded: an encoder step meanwhile waits for it, and lands on it as one turned just
    // after would.
    virtual bool PlacingBandPlan() const = 0;

    // The window's appearance and frame, as the configuration dialog applies and previews them.
    // colour: &H00BBGGRR.
    virtual void BackColor(int32_t colour) = 0;
    // Every control and adjustable-label record in PublicVars.SDRColourSchemes' colours and the
    // display's pictures in its back colour; the window's back colour is set first.
    virtual void ReColour() = 0;
    // No adjustable label highlighted.
    virtual void DarkenControls() = 0;
    // Every frame caption in the normal frame colour.
    virtual void UnFocusFrames() = 0;
    // The display size option that is selected, or -1 when none is.
    virtual int16_t DisplaySize() const = 0;
    // Sizes the window for a display size option and shows the hardware panel of the model in use.
    virtual void optDisplaySize_Click(int16_t index) = 0;
    virtual void Caption(const QString& text) = 0;
    // Shows or hides the title bar at once, keeping the window's place and size.
    virtual void ShowTitleBar(bool show) = 0;
};

// The main window in use, or null when there is none.
MainWindowService* MainWindow();
// Installs a main window (nullptr removes it); returns the previous one.
MainWindowService* SetMainWindow(MainWindowService* window);
