#pragma once
// The main window. Here its place in start-up and shutdown: it offers the main-window service,
// makes the recorder and the display object at load and releases them at unload. The front
// panel comes with the main-window work.

#include "app/MainWindowService.h"

#include <QWidget>
#include <memory>

class clsWavFile;

class frmMain : public QWidget, public MainWindowService {
    Q_OBJECT
public:
    frmMain();
    ~frmMain() override;

    void MakeFilters() override;
    int32_t WindowState() const override;
    void UpdateSMeter(float& level) override;
    WavFileService* WavFile() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The unload step's end: the shared DSP objects are released, each saving its settings.
    void ReleaseDSPObjects();

    std::unique_ptr<clsWavFile> wavFile_;
};
