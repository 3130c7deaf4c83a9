// The main window sets up the stored receiver model with the objects start-up made.

#include "SupervisorFixture.h"

#include "app/PublicVars.h"
#include "app/frmLog.h"
#include "hwif/MSComm.h"
#include "hwif/clsDDSParallelIF.h"
#include "hwif/clsDDSSerialIF.h"
#include "mainwindow/frmMain.h"
#include "support/FakeSerialLines.h"
#include "tuning/clsAD9850.h"
#include "tuning/clsVFO.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QTest>

using MainWindowInitialiseRX = SupervisorFixture;

TEST_F(MainWindowInitialiseRX, SetsUpTheStoredModelAndTracesBothProcedures) {
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    settings.WriteFile("[frmMain]\r\nSDRModelNo=2\r\n");
    auto supervisor = MakeSupervisor({"trace"});
    supervisor->Form_Load();
    frmMain* main = supervisor->MainForm();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->findChild<QObject*>(QStringLiteral("MSComm1")), main->MSComm1());

    // The load set the receiver up.
    EXPECT_EQ(PublicVars.SDRModelNo, 2);
    const clsVFO& vfo = SharedVFO();
    EXPECT_EQ(vfo.Name(), "RXModel.IQ,AD9850 DDS");
    EXPECT_EQ(vfo.OscType(), PublicVars.AD9850);
    EXPECT_EQ(PublicVars.AD9850->IFHandler(), PublicVars.DDSParallelIF);
    EXPECT_EQ(PublicVars.DDSParallelIF->Name(), "DDSInterface.Parallel");

    QStringList setUpLines;
    const QListWidget* log = supervisor->LogWindow()->lstLog;
    for (int row = 0; row < log->count(); ++row) {
        const QString line = log->item(row)->text();
        if (line.contains(QStringLiteral("InitialiseRX:")) || line.contains(QStringLiteral("SetRx:"))) {
            setUpLines << line;
        }
    }
    EXPECT_EQ(setUpLines, QStringList({"frmMain.InitialiseRX:Start", "modSetupRx.InitialiseRX:Start",
                                       "modSetupRx.SetRx:Start", "modSetupRx.SetRx:End",
                                       "modSetupRx.InitialiseRX:End", "frmMain.InitialiseRX:End"}));

    main->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, 3000));
}

// An AD9850 stored as wired to the serial port: set-up opens the port through the window's
// serial control and the driver's start-up levels reach the lines; its frames need members the
// serial handler lacks, so the tuning steps over them and the receiver stays tuned.
TEST_F(MainWindowInitialiseRX, AnAD9850OnTheSerialPortGetsItsLinesAndStaysTuned) {
    FakeSerialLines lines;
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    settings.WriteFile("[frmMain]\r\nSDRModelNo=2\r\n[RXModel.IQ,AD9850 DDS]\r\nDDSInterfaceType=0\r\n");
    auto supervisor = MakeSupervisor({"trace"});
    supervisor->Form_Load();
    frmMain* main = supervisor->MainForm();
    ASSERT_NE(main, nullptr);

    EXPECT_EQ(PublicVars.AD9850->IFHandler(), PublicVars.DDSSerialIF);
    EXPECT_EQ(PublicVars.DDSSerialIF->Name(), "DDSInterface.Serial");
    EXPECT_NE(qobject_cast<MSComm*>(PublicVars.DDSSerialIF->MSCommCtl()), nullptr);
    EXPECT_EQ(PublicVars.DDSSerialIF->MSCommCtl(), main->MSComm1());
    EXPECT_EQ(lines.opened, std::vector<std::string>{"/dev/ttyS0"});
    EXPECT_TRUE(dialogs.shown.empty());
    // Data low (RTS set), clock low (break off), a strobe pulse (DTR set, cleared, set).
    std::vector<std::pair<SerialLine, bool>> levels;
    for (const auto& change : lines.Changes()) levels.emplace_back(change.line, change.on);
    EXPECT_EQ(levels, (std::vector<std::pair<SerialLine, bool>>{{SerialLine::RTS, true},
                                                               {SerialLine::Break, false},
                                                               {SerialLine::DTR, true},
                                                               {SerialLine::DTR, false},
                                                               {SerialLine::DTR, true}}));

    lines.ClearChanges();
    SharedVFO().TunedFrequency(71000000);
    EXPECT_EQ(SharedVFO().TunedFrequency(), 71000000);
    EXPECT_TRUE(lines.Changes().empty());
    const QListWidget* log = supervisor->LogWindow()->lstLog;
    EXPECT_FALSE(log->findItems(QStringLiteral("clsVFO.Refresh:Error 438 skipped"), Qt::MatchStartsWith).isEmpty());

    main->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, 3000));
}

// The plug-in model without its plug-in in the program folder: set-up shows why once, and the
// frequency changes after it are only traced.
TEST_F(MainWindowInitialiseRX, AMissingPlugInIsShownAtSetUpAndTracedAfter) {
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    settings.WriteFile("[frmMain]\r\nSDRModelNo=24\r\n");
    auto supervisor = MakeSupervisor({"trace"});
    supervisor->Form_Load();
    frmMain* main = supervisor->MainForm();
    ASSERT_NE(main, nullptr);

    const QString plugIn = QDir(programFolder.path()).filePath(QStringLiteral("EXTIO_Pappradio.so"));
    ASSERT_EQ(dialogs.shown.size(), 5u);
    EXPECT_EQ(dialogs.shown[0].prompt, "Cannot find library \"" + plugIn + "\"");
    const QListWidget* log = supervisor->LogWindow()->lstLog;
    const auto traced = [log] {
        int lines = 0;
        for (int row = 0; row < log->count(); ++row) {
            lines += log->item(row)->text().startsWith(
                QStringLiteral("clsDllCall:Error 2 Cannot find function entry point for \"SetHWLO\""));
        }
        return lines;
    };
    const int atLoad = traced();
    SharedVFO().TunedFrequency(71000000);
    SharedVFO().TunedFrequency(72000000);
    EXPECT_EQ(dialogs.shown.size(), 5u);
    EXPECT_EQ(traced() - atLoad, 2);

    main->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, 3000));
}

// A first start where model 0's serial port cannot be opened (here the system console): one
// message that names the device, the cause and the fix, which does not hold the load up; the
// trace of the start and of later tuning has no error line.
TEST_F(MainWindowInitialiseRX, AFirstStartWithoutItsSerialPortTellsOnceAndTracesNoError) {
    FakeSerialLines lines;
    lines.openErrors["/dev/ttyS0"] = SerialLines::ConsoleRefused;
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    auto supervisor = MakeSupervisor({"trace"});
    supervisor->Form_Load();
    frmMain* main = supervisor->MainForm();
    ASSERT_NE(main, nullptr);

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_FALSE(dialogs.shown[0].waited);
    for (const char* part : {"/dev/ttyS0", "system console", "\"SerialDevice\"", "[RXModel.Sat Schneider DEV1]",
                             "pick its model in Config"}) {
        EXPECT_TRUE(dialogs.shown[0].prompt.contains(QLatin1String(part))) << part;
    }
    const QListWidget* log = supervisor->LogWindow()->lstLog;
    EXPECT_FALSE(log->findItems(QStringLiteral("frmMain:frmMain:Form_Load:End"), Qt::MatchExactly).isEmpty());
    SharedVFO().TunedFrequency(71000000);
    SharedVFO().TunedFrequency(72000000);
    for (int row = 0; row < log->count(); ++row) {
        EXPECT_FALSE(log->item(row)->text().contains(QStringLiteral("Error"))) << log->item(row)->text().toStdString();
    }

    main->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, 3000));
}
