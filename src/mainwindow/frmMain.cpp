#include "mainwindow/frmMain.h"

#include "app/App.h"
#include "app/PublicVars.h"
#include "display/clsSpectrumAnalyser.h"
#include "platform/SettingsStore.h"
#include "recorder/clsWavFile.h"

frmMain::frmMain() : wavFile_(std::make_unique<clsWavFile>()) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(App::Title());
    // Closing the window unloads it; the supervisor's watch then finds it gone.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(800, 600);
    PublicVars::SpectrumAnalyser = std::make_shared<clsSpectrumAnalyser>();
    SetMainWindow(this);
    PublicVars::DRM.DreamCloseOnExit =
        GetSettingBool(QStringLiteral("frmMain"), QStringLiteral("DRM.DreamCloseOnExit"), true);
}

frmMain::~frmMain() {
    if (MainWindow() == this) SetMainWindow(nullptr);
    PublicVars::SpectrumAnalyser.reset();
}

// The receive chains' filters are designed with the filter-rebuild work.
void frmMain::MakeFilters() {}

int32_t frmMain::WindowState() const { return isMinimized() ? 1 : 0; }

// The S-meter comes with the front panel.
void frmMain::UpdateSMeter(float&) {}

WavFileService* frmMain::WavFile() { return wavFile_.get(); }
