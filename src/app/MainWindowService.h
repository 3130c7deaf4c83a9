#pragma once
// What the shared state, the sound card and the receive chains use of the main window (frmMain,
// which lives above them). The main window installs itself for its lifetime; tests install a fake.

#include <cstdint>

class WavFileService;

class MainWindowService {
public:
    virtual ~MainWindowService() = default;

    // Re-designs the receive chains' filters for the current settings.
    virtual void MakeFilters() = 0;
    // 1 when the main window is minimised.
    virtual int32_t WindowState() const = 0;
    virtual void UpdateSMeter(float& level) = 0;
    // The recorder, frmMain.WavFile; null before the load step made it.
    virtual WavFileService* WavFile() = 0;
};

// The main window in use, or null when there is none.
MainWindowService* MainWindow();
// Installs a main window (nullptr removes it); returns the previous one.
MainWindowService* SetMainWindow(MainWindowService* window);
