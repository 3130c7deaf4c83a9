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
    EXPECT_TRUE(TickUntilEnded(*supervisor));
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
    EXPECT_TRUE(TickUntilEnded(*supervisor));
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
    EXPECT_TRUE(TickUntilEnded(*supervisor));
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
    EXPECT_TRUE(TickUntilEnded(*supervisor));
}

// Hand-edited values used as an index, a limit or a divisor: each outside its range is replaced
// by the model table's or the key's default with one trace line, and the receiver still tunes.
TEST_F(MainWindowInitialiseRX, HandEditedValuesOutsideTheirRangesTakeTheirDefaults) {
    FakeSerialLines lines;
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    settings.WriteFile("[frmMain]\r\nSDRModelNo=-3\r\nDisplayMode=32770\r\n"
                       "[RXModel.Sat Schneider DEV1]\r\nRXMaxFreq=300000000\r\nRXMinFreq=40000000\r\n"
                       "IFFrequency=-300000000\r\nCalibOffset=300000000\r\nPLLMultiplier=0\r\n");
    auto supervisor = MakeSupervisor({"trace"});
    supervisor->Form_Load();
    frmMain* main = supervisor->MainForm();
    ASSERT_NE(main, nullptr);
    const clsVFO& vfo = SharedVFO();

    struct Case {
        const char* key;
        const char* stored;
        std::function<int32_t()> used;
        int32_t expected;
        QString trace;
    };
    const QString model = QStringLiteral("[RXModel.Sat Schneider DEV1] ");
    const std::vector<Case> cases = {
        {"SDRModelNo", "-3", [] { return PublicVars.SDRModelNo; }, 0,
         "Settings: [frmMain] SDRModelNo=-3 is below the range 0..24, 0 used"},
        {"DisplayMode", "32770", [] { return PublicVars.DisplayMode; }, 2,
         "Settings: [frmMain] DisplayMode=32770 is above the range 0..3, 2 used"},
        {"RXMaxFreq", "300000000", [&] { return vfo.RxMaxFreq(); }, 30000000,
         "Settings: " + model + "RXMaxFreq=300000000 is above the range 0..214748364, 30000000 used"},
        {"RXMinFreq", "40000000", [&] { return vfo.RXMinFreq(); }, 10000,
         "Settings: " + model + "RXMinFreq=40000000 is above the range 0..30000000, 10000 used"},
        {"IFFrequency", "-300000000", [&] { return vfo.IFFrequency(); }, 45000000,
         "Settings: " + model + "IFFrequency=-300000000 is below the range -214748364..214748364, 45000000 used"},
        {"CalibOffset", "300000000", [&] { return vfo.CalibOffset(); }, 0,
         "Settings: " + model + "CalibOffset=300000000 is above the range -214748364..214748364, 0 used"},
        {"PLLMultiplier", "0", [&] { return vfo.PLLMultiplier(); }, 1,
         "Settings: " + model + "PLLMultiplier=0 is below the range 1..32768, 1 used"},
    };
    const QListWidget* log = supervisor->LogWindow()->lstLog;
    for (const Case& c : cases) {
        EXPECT_EQ(c.used(), c.expected) << c.key << "=" << c.stored;
        EXPECT_EQ(log->findItems(c.trace, Qt::MatchExactly).size(), 1) << c.trace.toStdString();
    }
    EXPECT_TRUE(main->optDisplaySize[2]->isChecked());
    // Set-up went through: the driver tunes within the model's limits.
    SharedVFO().TunedFrequency(71000000);
    EXPECT_EQ(SharedVFO().TunedFrequency(), 71000000);
    EXPECT_EQ(log->findItems(QStringLiteral("Error"), Qt::MatchContains).size(), 0);

    main->close();
    EXPECT_TRUE(TickUntilEnded(*supervisor));
}
