#pragma once
// A loaded configuration dialog beside a recording main window, with the Q-path filter the phase
// correction steers, scripted dialogs and a temporary folder for theme files.

#include "ConfigFixture.h"

#include "dsp/clsFFTFilter.h"
#include "support/FakeMainWindow.h"
#include "support/FakeUserDialogs.h"

#include <QFile>
#include <QTemporaryDir>

class LoadedDialog : public ConfigFixture {
protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        previousWindow = SetMainWindow(&window);
        PublicVars.HilbertFilter1 = std::make_shared<clsFFTFilter>();
        dialog = std::make_unique<frmConfig>(owner.get());
        Load(*dialog);
    }
    void TearDown() override {
        dialog.reset();
        SetMainWindow(previousWindow);
        ConfigFixture::TearDown();
    }

    QString Path(const char* name) const { return folder.filePath(QLatin1String(name)); }
    QByteArray Read(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void Write(const QString& path, const QByteArray& content) const {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    FakeMainWindow window;
    MainWindowService* previousWindow = nullptr;
    FakeUserDialogs dialogs;
    QTemporaryDir folder;
    std::unique_ptr<frmConfig> dialog;
};
