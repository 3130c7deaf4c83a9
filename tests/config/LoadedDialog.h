#pragma once
// A loaded configuration dialog beside a recording main window, with the Q-path filter the phase
// correction steers, scripted dialogs and a temporary folder for theme files.

#include "ConfigFixture.h"
#include "ThemeFolder.h"

#include "dsp/clsFFTFilter.h"
#include "support/FakeMainWindow.h"
#include "support/FakeUserDialogs.h"

class LoadedDialog : public ConfigFixture, public ThemeFolder {
protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        previousWindow = SetMainWindow(&window);
        receiver->Filters.HilbertFilter1 = std::make_shared<clsFFTFilter>();
        dialog = std::make_unique<frmConfig>(owner.get());
        Load(*dialog);
    }
    void TearDown() override {
        dialog.reset();
        SetMainWindow(previousWindow);
        ConfigFixture::TearDown();
    }

    FakeMainWindow window;
    MainWindowService* previousWindow = nullptr;
    FakeUserDialogs dialogs;
    std::unique_ptr<frmConfig> dialog;
};
