#pragma once
// The main window loaded by the real start-up from a real settings file, with three band plans
// in the program folder and the trace on, on the scripted sound card; a test may close it and
// load again.

#include "SupervisorFixture.h"

#include "app/frmLog.h"
#include "app/modWheelMouse.h"
#include "mainwindow/frmMain.h"
#include "receiver/ReceivePath.h"
#include "support/FakeSerialLines.h"
#include "support/FakeSoundDevice.h"

#include <QFile>
#include <QListWidget>
#include <QTest>
#include <array>

// A settings file with oscillator control from 1 kHz to 120 MHz without IF offset.
inline const QByteArray OscillatorModel =
    "[frmMain]\r\nSDRModelNo=0\r\n[RXModel.Sat Schneider DEV1]\r\nDDSInterfaceType=3\r\nLOOffset=0\r\n"
    "RXMinFreq=1000\r\nRXMaxFreq=120000000\r\nTuneStep=1000\r\n";

class MainWindowLoad : public SupervisorFixture {
protected:
    static constexpr std::array<const char*, 3> BandPlans = {"Amateur.bpl", "Broadcast.bpl", "Marine.bpl"};
    void SetUp() override {
        SupervisorFixture::SetUp();
        modWheelMouse::ResetForTest();
        for (const char* plan : BandPlans) AddBandPlan(QLatin1String(plan));
    }
    void TearDown() override {
        Close();
        SupervisorFixture::TearDown();
    }
    void Load(const QByteArray& settingsFile) {
        settings.WriteFile(settingsFile);
        supervisor = MakeSupervisor({"trace"});
        supervisor->MakeSoundDevice = [] { return std::make_unique<FakeSoundDevice>(); };
        supervisor->Form_Load();
        main = supervisor->MainForm();
        ASSERT_NE(main, nullptr);
    }
    void WriteBandPlan(const char* name, const QByteArray& text) {
        QFile file(programFolder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // Closes the window, which ends the program, and starts the next load from a fresh program.
    void Close() {
        if (main != nullptr) {
            const int before = ended;
            main->close();
            EXPECT_TRUE(TickUntilEnded(*supervisor, before));
        }
        main = nullptr;
        supervisor.reset();
        modWheelMouse::ResetForTest();
    }
    // The close, then a load of the file it wrote, from the state a new process starts from.
    void Restart() {
        Close();
        QFile saved(settings.FilePath());
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        NewProcess();
        Load(text);
    }
    // The load's step lines, without their common start.
    QStringList LoadLines() const {
        const QString start = QStringLiteral("frmMain:frmMain:Form_Load");
        QStringList lines;
        const QListWidget* log = supervisor->LogWindow()->lstLog;
        for (int row = 0; row < log->count(); ++row) {
            const QString line = log->item(row)->text();
            if (line.startsWith(start)) lines << line.mid(start.size());
        }
        return lines;
    }
    // Each expected entry, in this order, among all of them.
    static void ExpectInOrder(const QStringList& all, const QStringList& expected) {
        qsizetype at = 0;
        for (const QString& entry : expected) {
            const qsizetype found = all.indexOf(entry, at);
            ASSERT_GE(found, 0) << entry.toStdString() << " missing or out of order in\n"
                                << all.join(u'\n').toStdString();
            at = found + 1;
        }
    }

    // The loaded window's receive path.
    const frmMainDSP::ReceivePath& Rx() const { return *main->Receiver(); }

    FakeSerialLines lines;
    std::unique_ptr<frmSupervisor> supervisor;
    frmMain* main = nullptr;
};
