/*
 * Drives the supervisor through start-up, ticks and end inside the test process, and checks what
 * each leaves behind. The usual path is to write a band plan, make a supervisor, then call
 * Initialise for the shared objects alone, or Form_Load for the main window as well. Results are
 * read from PublicVars, the settings store, the recorded dialogs and the fixture's counters. These
 * outlast a single supervisor, so a test that loops over cases resets whatever its checks count.
 * The band plan has to exist first, since start-up ends early without one.
 */
#include "SupervisorFixture.h"

#include "app/DSPLibraryCheck.h"
#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "app/frmLog.h"
#include "bandplan/modBandPlan.h"
#include "cy27ee16/clsCY27EE16.h"
#include "dsp/clHilbert.h"
#include "dsp/clsFFTFilter.h"
#include "dsp/clsFFTReal.h"
#include "dsp/clsLMSFilter_S.h"
#include "dsp/clsNoiseBlanker.h"
#include "hwif/MouseOverS.h"
#include "hwif/clsDDSNullIF.h"
#include "hwif/clsDDSParallelIF.h"
#include "hwif/clsDDSSerialIF.h"
#include "hwif/clsFT232IF.h"
#include "hwif/clsFTDIDRB30.h"
#include "hwif/clsFTDIUS232C.h"
#include "mainwindow/frmMain.h"
#include "support/FakeSerialLines.h"
#include "support/WaitFor.h"
#include "platform/SettingsStore.h"
#include "platform/VBError.h"
#include "receiver/ReceivePath.h"
#include "receiver/RozadAV8.h"
#include "tuning/RXDefinitions.h"
#include "tuning/clsAD9835.h"
#include "tuning/clsAD9850.h"
#include "tuning/clsAD9851.h"
#include "tuning/clsAD9951.h"
#include "tuning/clsEXTIODDS.h"
#include "tuning/clsHamlib.h"
#include "tuning/clsSoftDDS.h"
#include "tuning/clsVFO.h"
#include "tuning/modRigList.h"
#include "tuning/modSetupRX.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <map>

using Supervisor = SupervisorFixture;

// Compares the creation steps with a fixed list, runs them, then reads every created object back
// through PublicVars. Only Initialise runs here, so the values are those of construction, before a
// main window has loaded.
TEST_F(Supervisor, CreatesTheObjectsInOrderWithTheirConstructionValues) {
    // The position in this list matters elsewhere too: the failing-step test replaces the entry at
    // index 3, which is DDSNullIF.
    const std::vector<std::string> order = {
        "VFO",     "DDSSerialIF", "DDSParallelIF", "DDSNullIF", "FTDIDRB30", "FTDIUS232C",
        "FT232IF", "AD9835",      "AD9850",        "AD9851",    "AD9951",    "CY27EE16",
        "SoftDDS", "Hamlib",      "EXTIODDS"};
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    auto supervisor = MakeSupervisor();
    std::vector<std::string> steps;
    // The steps are filled in by the constructor, so they can be read, or replaced, before
    // Initialise runs them.
    for (const auto& step : supervisor->ObjectSteps) steps.emplace_back(step.member);
    EXPECT_EQ(steps, order);

    ASSERT_EQ(supervisor->Initialise(), frmSupervisor::Completed);
    EXPECT_EQ(PublicVars.IFCentre, 12000);

    // The cast also checks the concrete type: another kind of object in this place would give null
    // and stop the test before the reads below.
    auto* vfo = dynamic_cast<clsVFO*>(PublicVars.VFO.get());
    ASSERT_NE(vfo, nullptr);
    EXPECT_EQ(vfo->OscMultiplier(), 1);
    EXPECT_EQ(vfo->PLLMultiplier(), 1);
    EXPECT_TRUE(vfo->HiSideLo());
    EXPECT_EQ(vfo->TunedFrequency(), 100000000);
    EXPECT_EQ(vfo->RxResetTimeOut(), 5000);
    EXPECT_FALSE(vfo->DoRxReset());

    struct HandlerRow {
        DDSInterface* handler;
        const char* name;
        double waitTime;
    };
    // The rows hold plain pointers; PublicVars keeps ownership. The two wait times are close,
    // 1/230400 s being about 4.34 µs against 5 µs, so comparing them as doubles, within a few
    // units of the last place, still tells them apart.
    for (const HandlerRow& row : {HandlerRow{PublicVars.DDSSerialIF.get(), "clsDDSSerialIF", 1 / 230400.0},
                                  HandlerRow{PublicVars.DDSParallelIF.get(), "clsDDSParallelIF", 5e-6},
                                  HandlerRow{PublicVars.DDSNullIF.get(), "clsDDSNullIF", 1 / 230400.0},
                                  HandlerRow{PublicVars.FTDIDRB30.get(), "clsFTDIDRB30", 5e-6},
                                  HandlerRow{PublicVars.FTDIUS232C.get(), "clsFTDIUS232C", 5e-6},
                                  HandlerRow{PublicVars.FT232IF.get(), "clsFT232IF", 1 / 230400.0}}) {
        // The name is streamed into the message because a failure inside the loop would otherwise
        // show the same line for each of the six handlers.
        ASSERT_NE(row.handler, nullptr) << row.name;
        EXPECT_EQ(row.handler->Name(), QString::fromLatin1(row.name));
        EXPECT_DOUBLE_EQ(row.handler->WaitTime(), row.waitTime) << row.name;
        EXPECT_TRUE(row.handler->RxName().isEmpty());
    }
    EXPECT_EQ(PublicVars.DDSSerialIF->PortNo(), 1);
    struct BitsRow {
        BitLineSettings* lines;
        int32_t sdata, sclck, ioupd;
    };
    // The three bit numbers differ from one another within each row, so two lines exchanged by
    // mistake cannot pass unnoticed. The 0, 1, 2 of the first row would become 1, 0, 2, for
    // example.
    for (const BitsRow& row : {BitsRow{PublicVars.DDSParallelIF.get(), 0, 1, 2},
                               BitsRow{PublicVars.FTDIDRB30.get(), 1, 2, 0},
                               BitsRow{PublicVars.FTDIUS232C.get(), 2, 0, 4}}) {
        EXPECT_EQ(row.lines->PortAddress(), 888);
        EXPECT_FALSE(row.lines->Inverting());
        EXPECT_EQ(row.lines->SDATABitNo(), row.sdata);
        EXPECT_EQ(row.lines->SCLCKBitNo(), row.sclck);
        EXPECT_EQ(row.lines->IOUPDBitNo(), row.ioupd);
    }
    EXPECT_EQ(PublicVars.DDSParallelIF->RESETBitNo(), 4);
    EXPECT_FALSE(PublicVars.DDSNullIF->Inverting());
    EXPECT_EQ(PublicVars.FT232IF->USB_Device_Name(), QStringLiteral("FT232R USB UART"));
    EXPECT_EQ(PublicVars.FT232IF->SCLBitNo(), 1);
    EXPECT_EQ(PublicVars.FT232IF->SDABitNo(), 0);

    struct DriverRow {
        DDSChip* driver;
        const char* name;
        double clkIn;
    };
    // The clocks are whole numbers that a double holds exactly, so plain equality is right here
    // and no tolerance is needed.
    for (const DriverRow& row : {DriverRow{PublicVars.AD9835.get(), "clsAD9835", 5000000},
                                 DriverRow{PublicVars.AD9850.get(), "clsAD9850", 100000000},
                                 DriverRow{PublicVars.AD9851.get(), "clsAD9851", 100000000},
                                 DriverRow{PublicVars.AD9951.get(), "clsAD9951", 360096000},
                                 DriverRow{PublicVars.CY27EE16.get(), "clsCY27EE16", 100000000},
                                 DriverRow{PublicVars.SoftDDS.get(), "clsSoftDDS", 48000},
                                 DriverRow{PublicVars.Hamlib.get(), "clsHamLib", 100000000},
                                 DriverRow{PublicVars.EXTIODDS.get(), "clsExtioDDS", 100000000}}) {
        ASSERT_NE(row.driver, nullptr) << row.name;
        EXPECT_EQ(row.driver->Name(), QString::fromLatin1(row.name));
        EXPECT_EQ(row.driver->ClkIn(), row.clkIn) << row.name;
        EXPECT_EQ(row.driver->FreqScaling(), 1.0f);
        EXPECT_FALSE(row.driver->CMDOutActive());
    }
    // In steps of 0.1 Hz the 360096000 Hz clock is 3600960000; half of it is 1800480000, and one
    // step less gives 1800479999.
    EXPECT_EQ(PublicVars.AD9951->MaxFreq(), 1800479999.0);  // just below half the clock, 0.1 Hz
    EXPECT_EQ(PublicVars.AD9951->MinFreq(), 0.0);
    EXPECT_EQ(PublicVars.SoftDDS->BaseFrequency(), 28304000);
    EXPECT_EQ(PublicVars.Hamlib->RigNo(), 2502);

    const SDRColourScheme& scheme = PublicVars.SDRColourSchemes;
    // Gathering the colours in one vector makes a failure print the whole scheme at once. The
    // order is that of the members listed, not of their values.
    EXPECT_EQ(std::vector<int32_t>({scheme.SDRBackgroundColour, scheme.SDRLabelColour,
                                    scheme.SDRFrameFocusColour, scheme.SDRFrameNormalColour,
                                    scheme.SDRTuningColour, scheme.ScrollableLabelNormalColour,
                                    scheme.ScrollableLabelFocusColour}),
              std::vector<int32_t>({0, 0xBFBF00, 0xFFFF00, 0xBFBF00, 255, 0xBFBF00, 255}));
    // The steps run strictly downwards, from 100000 to 1, and the comparison covers order and
    // length as well as the values.
    EXPECT_EQ(PublicVars.TuneStepTable,
              std::vector<int32_t>({100000, 90000, 50000, 30000, 25000, 10000, 5000, 2500, 1000, 500,
                                    250, 100, 50, 25, 10, 5, 2, 1}));
    EXPECT_TRUE(PublicVars.DRM.PathToDream.isEmpty());
    EXPECT_FALSE(PublicVars.DRM.DreamCloseOnExit);
    EXPECT_EQ(RXDefinitions::RXModels.size(), 25u);
    EXPECT_EQ(modRigList::Rigs.size(), 133u);
    // The last index is one less than the number of rigs, 133 - 1 = 132, so it moves whenever the
    // list grows or shrinks.
    EXPECT_EQ(modRigList::LastRigIndex, 132);
    EXPECT_NE(PublicVars.DSPProfiler, nullptr);
    EXPECT_NE(MouseOverS::ShaftProfiler, nullptr);
    // A successful start-up asks nothing and does not end; a dialog here would mean that some step
    // took a failure path.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(ended, 0);
}

// Receiver set-up reaches the drivers and handlers of the folders above it by these codes.
TEST_F(Supervisor, OffersTheSharedDriversAndHandlersToReceiverSetUpByCode) {
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    // The supervisor is a temporary that is destroyed at the end of this statement. The shared
    // objects stay usable below because PublicVars holds them, not the supervisor.
    ASSERT_EQ(MakeSupervisor()->Initialise(), frmSupervisor::Completed);
    const std::map<int32_t, std::shared_ptr<DDSChip>> drivers = {
        {0, PublicVars.SoftDDS},     {1, PublicVars.Hamlib},      {2, PublicVars.EXTIODDS},
        {9835, PublicVars.AD9835},   {9850, PublicVars.AD9850},   {9851, PublicVars.AD9851},
        {9951, PublicVars.AD9951},   {273316, PublicVars.CY27EE16},
    };
    // Map equality compares the codes and the pointers themselves. A second driver of the same
    // type under the right code would fail, and so would an additional code.
    EXPECT_EQ(modSetupRX::DriverChoices, drivers);
    struct HandlerRow {
        int32_t code;
        std::shared_ptr<DDSInterface> handler;
        const char* name;
    };
    const HandlerRow handlers[] = {
        {0, PublicVars.DDSSerialIF, "DDSInterface.Serial"},
        {1, PublicVars.DDSParallelIF, "DDSInterface.Parallel"},
        {3, PublicVars.DDSNullIF, "DDSInterface.Null"},
        {4, PublicVars.FTDIDRB30, "DDSInterface.NTIUSB"},
        {5, PublicVars.FTDIUS232C, "DDSInterface.DDSFTDIUS232C"},
        {6, PublicVars.FT232IF, "DDSInterface.DDSFTDIFT232IF"},
    };
    // With the sizes equal and every listed code found below, there can be no unlisted code
    // either. The codes are not contiguous: 2 is not among them.
    ASSERT_EQ(modSetupRX::HandlerChoices.size(), std::size(handlers));
    for (const HandlerRow& row : handlers) {
        SCOPED_TRACE(row.code);
        // This check has to come before the indexing that follows, because operator[] would insert
        // an empty entry for a code that is not there and so change the table under test.
        ASSERT_TRUE(modSetupRX::HandlerChoices.contains(row.code));
        EXPECT_NE(row.handler, nullptr);
        EXPECT_EQ(modSetupRX::HandlerChoices[row.code].handler, row.handler);
        EXPECT_EQ(modSetupRX::HandlerChoices[row.code].name, row.name);
    }
}

TEST_F(Supervisor, ListsTheBandPlansInNameOrderMatchedWithoutRegardToCase) {
    // Three names end in .bpl in differing case. The other two must be left out: notes.txt has
    // another extension, and bpl has no dot, so it is a bare name and not an extension.
    for (const char* name : {"Zeta.Bpl", "b.bpl", "A.BPL", "notes.txt", "bpl"}) AddBandPlan(QString::fromLatin1(name));
    auto supervisor = MakeSupervisor();
    ASSERT_EQ(supervisor->Initialise(), frmSupervisor::Completed);
    ASSERT_EQ(modBandPlan::MainBands.size(), 3u);
    // Case is ignored in matching the extension but not in sorting: capitals come before small
    // letters, so Zeta stands ahead of b.
    const QStringList names = {"A", "Zeta", "b"};
    for (int32_t n = 0; n < 3; ++n) {
        const MainBandRecord& band = modBandPlan::MainBands[n];
        EXPECT_EQ(band.Name, names[n]);
        EXPECT_EQ(band.Index, n);
        EXPECT_EQ(band.Caption, band.Name);
        EXPECT_EQ(band.Description, band.Name);
        EXPECT_FALSE(band.Active);
        EXPECT_EQ(band.ActiveSubBand, 0);
        // The counts are fixed sizes and not read from the file: the plan written by AddBandPlan
        // has a single sub-band section, yet the record says 18.
        EXPECT_EQ(band.SubBandCount, 18);
        EXPECT_EQ(band.PresetsPerSubBand, 18);
        // Listing a plan does not load it; Initialise records only where the file is and what to
        // call it.
        EXPECT_FALSE(band.Loaded);
        EXPECT_TRUE(band.FileName.startsWith(programFolder.path() + "/"));
        EXPECT_TRUE(QFile::exists(band.FileName)) << band.FileName.toStdString();
    }
}

TEST_F(Supervisor, WithoutBandPlansItEndsBeforeAnyModelTableOrRigList) {
    // The folder is deliberately not empty: a file with another extension must not count as a band
    // plan.
    AddBandPlan(QStringLiteral("notes.txt"));
    auto supervisor = MakeSupervisor();
    // The fixture's EndProgram counts and returns, unlike a real end. Initialise therefore has to
    // stop by itself and report Ended, and the caller has to heed that.
    EXPECT_EQ(supervisor->Initialise(), frmSupervisor::Ended);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(endStatus, EXIT_FAILURE);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // Two sentences, the folder on a line of its own.
    EXPECT_EQ(dialogs.shown[0].prompt,
              QStringLiteral("No band plan (.bpl file) was found in the program folder,\n%1\n\nThe program needs "
                             "at least one there: re-install it, or copy a .bpl file into that folder.")
                  .arg(QDir::toNativeSeparators(programFolder.path())));
    EXPECT_EQ(dialogs.shown[0].style, MsgBoxStyle::Critical | MsgBoxStyle::OKOnly);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("RovuvOZI - No Bandplan found"));
    // These tables are filled in a successful start-up, so finding them empty shows that nothing
    // after the band plan search was run.
    EXPECT_TRUE(PublicVars.TuneStepTable.empty());
    EXPECT_TRUE(RXDefinitions::RXModels.empty());
    EXPECT_TRUE(modRigList::Rigs.empty());

    supervisor->Form_Load();  // a program that ended shows no main window and starts no watch
    EXPECT_EQ(supervisor->MainForm(), nullptr);
    EXPECT_FALSE(supervisor->Timer1->isActive());
}

TEST_F(Supervisor, AFatalStartUpEndsTheProcessWithAFailureStatus) {
    // In this style the child runs the test binary afresh up to the death test, instead of going
    // on from a bare fork. It therefore goes through SetUp itself and makes temporary folders of
    // its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The supervisor's own end, not the counting one: no band plan in the program folder.
    // The child's end runs no destructor: its temporary folders go just before the program's
    // own end, or each run would leave them behind.
    const auto startInChild = [&] {
        frmSupervisor supervisor(programFolder.path(), {programFolder.filePath("rovuvozi")});
        // The capture copies the supervisor's original end before the assignment replaces it.
        // Calling supervisor.EndProgram from inside the lambda instead would call the lambda
        // itself without end.
        supervisor.EndProgram = [&, end = supervisor.EndProgram](int status) {
            for (const QTemporaryDir* folder : {&programFolder, &runtimeFolder, &settings.home}) {
                QDir(folder->path()).removeRecursively();
            }
            end(status);
        };
        // The result is ignored because this call is expected not to return. If it did return, the
        // death assertion would report that the child failed to exit.
        supervisor.Initialise();
    };
    EXPECT_EXIT(startInChild(), ::testing::ExitedWithCode(EXIT_FAILURE), "");
}

TEST_F(Supervisor, TraceIsSearchedInTheArgumentsOnly) {
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    struct Case {
        QStringList arguments;
        bool traceOn;
    };
    // The word is found in any case and inside a longer argument: TRACE and --mytraces both switch
    // the trace on. No argument, or one without the word, leaves it off.
    for (const Case& c : {Case{{"TRACE"}, true}, Case{{"-x", "--mytraces"}, true}, Case{{}, false},
                          Case{{"-x"}, false}}) {
        // Declared inside the loop so that each supervisor is destroyed before the next is made;
        // two alive at once would make the later one a second instance.
        auto supervisor = MakeSupervisor(c.arguments);
        ASSERT_EQ(supervisor->Initialise(), frmSupervisor::Completed);
        EXPECT_EQ(PublicVars.TraceOn, c.traceOn) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(supervisor->LogWindow()->isVisible(), c.traceOn);
        EXPECT_EQ(QFile::exists(programFolder.filePath("RovuvOZI.log")), c.traceOn);
        // Removed after each pass, or the log left by a traced case would still exist when a later
        // case checks that no log was written.
        QFile::remove(programFolder.filePath("RovuvOZI.log"));
    }
    // The program's own path may hold the word.
    auto supervisor = std::make_unique<frmSupervisor>(programFolder.path(), QStringList{"/opt/trace/rovuvozi"});
    // Made without MakeSupervisor, which would put the temporary folder's path in first place.
    // This supervisor also keeps its real EndProgram, so a start-up that ended here would take the
    // test process with it.
    ASSERT_EQ(supervisor->Initialise(), frmSupervisor::Completed);
    EXPECT_FALSE(PublicVars.TraceOn);
}

TEST_F(Supervisor, ASecondInstanceSaysSoLeavesTheLogAloneAndEndsWithAFailureStatus) {
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    // The first supervisor has to stay alive to the end of the test, since it is the one holding
    // the lock. Its trace gives the log some content that the second could spoil.
    auto first = MakeSupervisor({"trace"});
    ASSERT_EQ(first->Initialise(), frmSupervisor::Completed);
    QFile log(programFolder.filePath("RovuvOZI.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray before = log.readAll();
    log.close();

    // The second is started without a runtime folder (after su, from cron): the same settings
    // refuse it all the same.
    qunsetenv("XDG_RUNTIME_DIR");
    auto second = MakeSupervisor({"trace"});
    // Form_Load runs the start-up itself, so this covers the refusal as well as the load's
    // handling of it: no main window follows.
    second->Form_Load();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // Both supervisors live in this process, so the holder that the message names is the test's
    // own process id.
    EXPECT_TRUE(dialogs.shown[0].prompt.startsWith(QStringLiteral("RovuvOZI is already running\n(process %1 on ")
                                                        .arg(QCoreApplication::applicationPid())))
        << dialogs.shown[0].prompt.toStdString();
    // The lock lies in the settings folder and not in the runtime folder, which is why removing
    // XDG_RUNTIME_DIR does not let the second instance through.
    const QString lock = settings.home.filePath("RovuvOZI/RovuvOZI.lock");
    EXPECT_TRUE(dialogs.shown[0].prompt.contains(" holds the lock file " + lock + ").")) << dialogs.shown[0].prompt.toStdString();
    EXPECT_EQ(dialogs.shown[0].style, MsgBoxStyle::OKOnly);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("RovuvOZI"));
    EXPECT_EQ(second->MainForm(), nullptr);
    // No log window means that the refusal comes before the trace is set up, so the second
    // instance never gets as far as opening the log file.
    EXPECT_EQ(second->LogWindow(), nullptr);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(endStatus, EXIT_FAILURE);

    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), before);

    // The second's end leaves the first's lock alone; the first's own end removes it.
    EXPECT_TRUE(QFile::exists(lock));
    // The second's refusal has already been counted, so the wait is for the count to pass 1. The
    // first never loaded a main window, so its tick finds none and ends the program.
    EXPECT_TRUE(TickUntilEnded(*first, 1));
    EXPECT_FALSE(QFile::exists(lock));
}

// A settings folder that others can write (an earlier build's, a umask of 000) is started on, and
// said once, beside the loaded window, with the fix.
TEST_F(Supervisor, ASettingsFolderOthersCanWriteIsStartedOnAndToldWithTheFix) {
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    const QString folder = settings.home.filePath("RovuvOZI");
    // The folder is made before the start-up so that its permissions are already too wide when the
    // supervisor first looks at it.
    ASSERT_TRUE(QDir().mkpath(folder));
    // Each hexadecimal digit is one class, owner, user, group and other, and 7 gives it read,
    // write and execute. On Unix the result is mode 0777.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    auto supervisor = MakeSupervisor();
    supervisor->Form_Load();
    ASSERT_NE(supervisor->MainForm(), nullptr);
    EXPECT_EQ(ended, 0);
    // Only boxes with this opening are counted, so another message during the load would not
    // disturb the check that the warning came exactly once.
    const auto told = std::count_if(dialogs.shown.begin(), dialogs.shown.end(),
                                    [](const auto& box) { return box.prompt.startsWith("Others can write in "); });
    EXPECT_EQ(told, 1);
    // The last line of the box is a command that can be pasted into a shell; the quotes keep a
    // folder name with spaces in one piece.
    EXPECT_TRUE(dialogs.shown.back().prompt.endsWith("chmod go-w '" + folder + "'")) << dialogs.shown.back().prompt.toStdString();
    supervisor->MainForm()->close();
}

TEST_F(Supervisor, ClosingTheMainWindowEndsTheProgramAtTheNextTick) {
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    // The order of the passes matters. The first finds the default, true, sets false and expects
    // no decoder to be closed. Its unload saves false, which the second pass reads before it sets
    // true and expects one close.
    for (const bool closeDecoder : {false, true}) {
        // The counters belong to the fixture, not to the supervisor, so without this the first
        // pass's end would satisfy the second pass's wait at once.
        ended = decoderClosed = 0;
        auto supervisor = MakeSupervisor();
        supervisor->Form_Load();
        ASSERT_NE(supervisor->MainForm(), nullptr);
        EXPECT_TRUE(supervisor->MainForm()->isVisible());
        EXPECT_EQ(supervisor->MainForm()->windowTitle(), QStringLiteral("RovuvOZI - Sat Schneider DEV1"));
        EXPECT_EQ(supervisor->Timer1->interval(), 1000);
        EXPECT_TRUE(supervisor->Timer1->isActive());
        // No stored setting: the main window's default; the second run reads what the first one's unload saved.
        EXPECT_EQ(PublicVars.DRM.DreamCloseOnExit, !closeDecoder);
        PublicVars.DRM.DreamCloseOnExit = closeDecoder;

        supervisor->Timer1_Timer();  // the main window is there: nothing happens
        EXPECT_EQ(ended, 0);
        EXPECT_TRUE(supervisor->Timer1->isActive());

        // Called for its side effect: a dialog object has to exist for the end to release it, and
        // that release is what writes the custom colours checked below.
        PublicVars.ComDlg();
        // A weak pointer watches the filter without keeping it alive. A shared one would hold it
        // past the unload, and the release being tested would not happen. The check that it is
        // alive now gives the later check for expiry its meaning.
        const std::weak_ptr<clsLMSFilter_S> reducer = supervisor->MainForm()->Receiver()->LMSNoiseReducer;
        ASSERT_FALSE(reducer.expired());
        // Its interval checked above, the tick is brought forward: the timer itself, not a
        // call of its handler, ends the program once the window has gone.
        supervisor->Timer1->start(1);
        supervisor->MainForm()->close();
        EXPECT_TRUE(WaitFor([&] { return ended == 1; }, 3000));
        EXPECT_EQ(endStatus, EXIT_SUCCESS);
        EXPECT_EQ(decoderClosed, closeDecoder ? 1 : 0);
        EXPECT_EQ(GetSetting("ComDlg", "CustomColour(15)"), "16777215");  // the dialog object released
        // The main window's unload released the LMS filters and the blanker, which saved.
        EXPECT_TRUE(reducer.expired());
        EXPECT_EQ(GetSetting("LMSNotchFilter", "FilterTaps"), "49");
        EXPECT_EQ(GetSetting("NoiseBlanker", "Threshold"), "35");
        // The timer has to stop with the end; an active one would find the main window gone again
        // and end the program a second time.
        EXPECT_FALSE(supervisor->Timer1->isActive());
        EXPECT_EQ(supervisor->MainForm(), nullptr);
        EXPECT_FALSE(supervisor->LogWindow()->isVisible());
    }
}

// Log-off, shutdown or a signal to end: the main window closes as its Close button closes it and
// the program ends at once with status 0, everything saved. Arriving while the close already
// runs (its unload lets pending events run), it leaves that close to end the program.
TEST_F(Supervisor, TheSessionsEndClosesTheMainWindowAndEndsTheProgram) {
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    for (const bool duringClose : {false, true}) {
        SCOPED_TRACE(duringClose ? "during the close" : "while running");
        ended = decoderClosed = 0;
        // The values checked at the end must come from this pass's close. Without the reset, those
        // saved by the first pass would let the second succeed whatever it did.
        ResetSettingsForTest();
        auto supervisor = MakeSupervisor();
        supervisor->Form_Load();
        // The guarded pointer turns null when the window is deleted, so the check after the end
        // works whether the window has been deleted or only hidden.
        const QPointer<frmMain> main = supervisor->MainForm();
        ASSERT_NE(main, nullptr);
        PublicVars.DRM.DreamCloseOnExit = true;
        if (duringClose) {
            // Queued, the call does not run here but waits for the next processing of events. That
            // happens inside the unload that main->close() starts, so EndSession arrives while the
            // close is under way.
            QMetaObject::invokeMethod(supervisor.get(), &frmSupervisor::EndSession, Qt::QueuedConnection);
            main->close();
            // The nested EndSession has run by now and must not have ended the program, because
            // the outer close was not finished. The tick that follows does it.
            EXPECT_EQ(ended, 0);
            EXPECT_TRUE(TickUntilEnded(*supervisor));
        } else {
            // A direct call closes the window and ends the program before it returns, so no tick
            // is needed.
            supervisor->EndSession();
            EXPECT_EQ(ended, 1);
        }
        EXPECT_EQ(endStatus, EXIT_SUCCESS);
        EXPECT_EQ(decoderClosed, 1);
        EXPECT_TRUE(main.isNull() || !main->isVisible());
        EXPECT_EQ(GetSetting("NoiseBlanker", "Threshold"), "35");
        EXPECT_EQ(GetSetting("frmMain", "DisplayMode"), "2");
        EXPECT_FALSE(supervisor->Timer1->isActive());
        EXPECT_FALSE(supervisor->LogWindow()->isVisible());
        // Objects given to deleteLater wait for an event loop, which this test body does not
        // return to. Sending the deletions now keeps one pass's window out of the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Supervisor, DSPLibraryCheck) {
    struct Case {
        QString version;
        int32_t build;
        std::deque<int> answers;
        bool goesOn;
        std::vector<QString> boxes;  // first line of each box shown
    };
    const QString missing = "FATAL ERROR - Unable to locate Dorur.DLL";
    const QString wrong = "FATAL ERROR - Incorrect Version of Dorur.DLL found at /p/libdorur.so";
    // Build 330 is the lowest accepted, and 329 asks once, where the answer decides. In the fourth
    // row the library is not located and its build is 0, so a Yes to the first box leads on to the
    // version check, which asks again. A No at the first box leaves the second unasked.
    for (const Case& c : {Case{"1.0.0.330", 330, {}, true, {}},
                          Case{"1.0.0.329", 329, {MsgBoxResult::Yes}, true, {wrong}},
                          Case{"1.0.0.329", 329, {MsgBoxResult::No}, false, {wrong}},
                          Case{" ", 0, {MsgBoxResult::Yes, MsgBoxResult::Yes}, true, {missing, wrong}},
                          Case{"", 0, {MsgBoxResult::No}, false, {missing}}}) {
        // Boxes and answers are both replaced for each case: the boxes are counted exactly, and an
        // answer left over would be given to the wrong question.
        dialogs.shown.clear();
        dialogs.msgBoxAnswers = c.answers;
        EXPECT_EQ(CheckDSPLibrary(c.version.toStdString(), c.build, "/p/libdorur.so"), c.goesOn);
        ASSERT_EQ(dialogs.shown.size(), c.boxes.size()) << c.version.toStdString();
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            // Only the first line is compared here, as it identifies the box; the lines after it
            // carry the version and are checked in full once, below the loop.
            EXPECT_EQ(dialogs.shown[i].prompt.section('\n', 0, 0), c.boxes[i]);
            EXPECT_EQ(dialogs.shown[i].style, MsgBoxStyle::YesNo);
            EXPECT_EQ(dialogs.shown[i].title, QStringLiteral("frmSupervisor.Initialise"));
        }
    }
    dialogs.shown.clear();
    dialogs.msgBoxAnswers = {MsgBoxResult::Yes};
    CheckDSPLibrary("1.0.0.12", 12, "/p/libdorur.so");
    EXPECT_EQ(dialogs.shown[0].prompt,
              "FATAL ERROR - Incorrect Version of Dorur.DLL found at /p/libdorur.so\n"
              "Version found is 1.0.0.12\nVersion must be 1.0.0.330 or greater \nContinue anyway ?");
}

TEST_F(Supervisor, CreatesTheDSPObjectsAndRestoresTheirSettings) {
    // Stored before Initialise because the objects read their settings while being created.
    // Neither value may be the default, or the test could not tell restoring from ignoring: the
    // threshold, for one, is 35 when nothing is stored.
    SaveSetting(QStringLiteral("NoiseBlanker"), QStringLiteral("Threshold"), QStringLiteral("25"));
    SaveSetting(QStringLiteral("LMSNotchFilter"), QStringLiteral("Mu"), QStringLiteral("0.01"));
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    auto supervisor = MakeSupervisor();
    ASSERT_EQ(supervisor->Initialise(), frmSupervisor::Completed);

    // The receiver is available after Initialise alone; the main window is not needed for the DSP
    // objects.
    ASSERT_NE(supervisor->ReceiverMade(), nullptr);
    const frmMainDSP::ReceivePath& rx = *supervisor->ReceiverMade();
    const FilterSet& filters = rx.Filters;
    // The list takes the addresses of the members, so the loop looks at the filter set's own
    // pointers and makes no copies that would share ownership.
    for (const auto* filter : {&filters.AFFilter, &filters.NRFilter, &filters.DynFilter, &filters.LMSFilter,
                               &filters.IFFilter, &filters.IFFilterIQ, &filters.HilbertFilter0, &filters.HilbertFilter1,
                               &filters.CarrierRejectFilter, &filters.CarrierFilterI, &filters.CarrierFilterQ,
                               &filters.IQAMFilterI, &filters.IQAMFilterQ, &filters.WideFilterI, &filters.WideFilterQ,
                               &filters.SSBFilterI, &filters.SSBFilterQ, &filters.NotchFilter, &filters.NotchFilter2}) {
        EXPECT_NE(*filter, nullptr);
    }
    ASSERT_NE(rx.Hilbert1, nullptr);
    ASSERT_NE(rx.Hilbert2, nullptr);
    EXPECT_EQ(rx.Hilbert1->Nzeros, 128);
    // The pass band lies evenly about the IF centre of 12000: 12000 - 4500 = 7500 and 12000 + 4500
    // = 16500. A change of the centre has to move both edges.
    EXPECT_EQ(filters.IFFilter->FLow, 7500);
    EXPECT_EQ(filters.IFFilter->FHigh, 16500);
    EXPECT_TRUE(filters.NotchFilter->BandReject);

    ASSERT_NE(rx.LMSNoiseReducer, nullptr);
    ASSERT_NE(rx.LMSNotchFilter, nullptr);
    EXPECT_EQ(rx.LMSNoiseReducer->Name, "LMSNoiseReducer");
    EXPECT_EQ(rx.LMSNotchFilter->FilterMode(), 1);
    // The setting is stored as text and read back into a float, so the comparison allows for
    // rounding in the last places.
    EXPECT_FLOAT_EQ(rx.LMSNotchFilter->Mu(), 0.01f);
    ASSERT_NE(rx.NoiseBlanker, nullptr);
    EXPECT_EQ(rx.NoiseBlanker->Name, "NoiseBlanker");
    EXPECT_EQ(rx.NoiseBlanker->numsamples(), 2048);
    EXPECT_FLOAT_EQ(rx.NoiseBlanker->Threshold(), 25.0f);
}

TEST_F(Supervisor, MainWindowMakesTheSoundCardForTheBlockLoop) {
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    auto supervisor = MakeSupervisor();
    // Form_Load and not Initialise: the receiver exists after either, but the sound card is made
    // by the main window.
    supervisor->Form_Load();
    ASSERT_NE(supervisor->MainForm(), nullptr);
    ASSERT_NE(supervisor->MainForm()->Receiver(), nullptr);
    const RozadAV8* card = supervisor->MainForm()->Receiver()->SoundCard;
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->FSampling(), 48000);
    EXPECT_EQ(card->NoChannelsIn(), 2);
    EXPECT_EQ(card->NoChannelsOut(), 1);
    EXPECT_EQ(card->NoBlocksInBuffer(), 4);
    // A block of 2048 samples lasts 2048 / 48000 s, about 42.7 ms. The noise blanker is made for
    // the same block length, so the two have to change together.
    EXPECT_EQ(card->SamplesPerEvent(), 2048);
    EXPECT_EQ(card->BitsPerSample(), 16);
    EXPECT_EQ(card->Inp2OutpBufferRatio(), 2);
    EXPECT_FALSE(card->Prepared);  // the power button starts the sound
    EXPECT_NE(supervisor->MainForm()->findChild<QTimer*>(QStringLiteral("tmrPerfStats")), nullptr);

    QPointer<frmMain> window = supervisor->MainForm();
    // Closing unloads the window but does not delete it, which is why the next line may still ask
    // it for its receiver. The object itself is gone once the supervisor has ended the program.
    window->close();
    EXPECT_EQ(window->Receiver(), nullptr);  // released at unload, with the card's connections
    EXPECT_TRUE(TickUntilEnded(*supervisor));
    EXPECT_TRUE(window.isNull());
}

namespace {

// The start-up in each mode: false outside development mode, true inside it.
class SupervisorInMode : public SupervisorFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        SupervisorFixture::SetUp();
        // After the base SetUp, which switches development mode off; the other way round, both
        // parameters would test the same mode.
        DevelopmentMode(GetParam());
        AddBandPlan(QStringLiteral("Broadcast.bpl"));
    }
    void TearDown() override {
        // The hook may refer to local variables of the test body. Clearing it here covers a test
        // that left early through a failed assertion, before its own clearing was reached.
        SetPumpMessages(nullptr);
        SupervisorFixture::TearDown();
    }

    // Copies the text of the log window's rows. The log window must exist, so the start-up has to
    // have gone past the instance check.
    static QStringList LogLines(const frmSupervisor& supervisor) {
        QStringList lines;
        const QListWidget* list = supervisor.LogWindow()->lstLog;
        for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
        return lines;
    }
};

INSTANTIATE_TEST_SUITE_P(Development, SupervisorInMode, ::testing::Bool());

}  // namespace

// A failing object creation leaves that one reference empty outside development mode; inside it
// the error stops the start-up where it happened.
TEST_P(SupervisorInMode, AFailingObjectStepIsSkippedOnlyOutsideDevelopmentMode) {
    auto supervisor = MakeSupervisor({"trace"});
    // Makes sure that index 3 is still the step meant. If the order changed, the test would
    // otherwise break another object and fail in a misleading way.
    ASSERT_EQ(supervisor->ObjectSteps[3].member, std::string("DDSNullIF"));
    supervisor->ObjectSteps[3].create = [] { throw OverflowError("clsDDSNullIF"); };
    if (GetParam()) {
        EXPECT_THROW(supervisor->Initialise(), OverflowError);
        // The objects made before the failure stay: an exception ends the sequence but undoes
        // nothing.
        EXPECT_NE(PublicVars.DDSParallelIF, nullptr);
        EXPECT_EQ(PublicVars.FTDIDRB30, nullptr);  // nothing after the failing step
        return;
    }
    ASSERT_EQ(supervisor->Initialise(), frmSupervisor::Completed);
    EXPECT_EQ(PublicVars.DDSNullIF, nullptr);
    EXPECT_NE(PublicVars.FTDIDRB30, nullptr);
    EXPECT_NE(PublicVars.EXTIODDS, nullptr);
    // The skipped step must not cut short the rest of the start-up: the later objects and the
    // whole receiver are still made.
    ASSERT_NE(supervisor->ReceiverMade(), nullptr);
    EXPECT_NE(supervisor->ReceiverMade()->NoiseBlanker, nullptr);
    // The skip is not silent: the trace names the procedure, the error number, and the object
    // whose creation failed.
    EXPECT_TRUE(LogLines(*supervisor).contains(
        QStringLiteral("frmSupervisor.Initialise:Error 6 skipped: clsDDSNullIF: Overflow")));
}

// Neither a log file that cannot be made nor one that cannot be written later stops the program;
// the first is said once, and the trace goes on in the log window's list.
TEST_P(SupervisorInMode, TraceLogFailuresNeverStopTheProgram) {
    FakeSerialLines lines;  // the load's receiver set-up opens the serial port
    const QString logFile = programFolder.filePath(QStringLiteral("RovuvOZI.log"));
    for (const bool creation : {true, false}) {
        SCOPED_TRACE(creation ? "log file cannot be made" : "log file unwritable after start");
        // Clears whatever the pass before left, a folder or a file of that name. Whichever call
        // does not fit simply fails, and its result is not needed.
        QDir(programFolder.path()).rmdir(QStringLiteral("RovuvOZI.log"));
        QFile::remove(logFile);
        if (creation) {
            // A folder in the log's place cannot be opened for writing by any user, whereas a file
            // without write permission would still open for root.
            ASSERT_TRUE(QDir(programFolder.path()).mkdir(QStringLiteral("RovuvOZI.log")));
        } else {
            // At the pump after the log window is shown: the header is written by then.
            SetPumpMessages([&] {
                // The swap happens once: when the folder has taken the file's place, isFile is
                // false and later pumps leave it alone.
                if (QFileInfo(logFile).isFile() && QFile::remove(logFile)) {
                    QDir(programFolder.path()).mkdir(QStringLiteral("RovuvOZI.log"));
                }
            });
        }
        dialogs.shown.clear();
        auto supervisor = MakeSupervisor({"trace"});
        supervisor->Form_Load();
        ASSERT_NE(supervisor->MainForm(), nullptr);
        EXPECT_EQ(RXDefinitions::RXModels.size(), 25u);  // the traced step ran whole
        EXPECT_EQ(PublicVars.RunningInIDE, GetParam());
        const QStringList lines = LogLines(*supervisor);
        EXPECT_TRUE(lines.contains(QStringLiteral("frmSupervisor.Initialise :Initialisation Completed")));
        EXPECT_TRUE(lines.contains(QStringLiteral("frmMain:frmMain:Form_Load:Set up default values in the AGC delayline")));
        // The folder is still there, so the program neither removed it nor put a file in its
        // place, and the failure was in force for the whole run.
        EXPECT_TRUE(QFileInfo(logFile).isDir());
        if (creation) {
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_TRUE(dialogs.shown[0].prompt.startsWith(QStringLiteral("Unable to create the log file ") + logFile + "\n"))
                << dialogs.shown[0].prompt.toStdString();
            EXPECT_EQ(dialogs.shown[0].prompt.count(u'\n'), 2);  // the file, the reason, what follows
            EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("RovuvOZI"));
            EXPECT_TRUE(frmLog::LogFileName().isEmpty());
        } else {
            // A write that fails after the start is not reported in a dialog; the lines checked
            // above show that the list in the log window still received them.
            EXPECT_TRUE(dialogs.shown.empty());
        }
        supervisor->MainForm()->close();
        EXPECT_TRUE(TickUntilEnded(*supervisor));
        // TickUntilEnded counts from 0 by default, so without this the second pass would take the
        // first one's end for its own.
        ended = 0;
        SetPumpMessages(nullptr);
    }
}

// The main window makes the real FFT of the audio peak search and fills the AGC's peak history
// for its decay time with the AGC's target peak: the band applied by the load leaves the "Fast"
// speed, whose decay is 2.5 s, 59 blocks.
TEST_F(Supervisor, MainWindowMakesTheRealFFTAndSeedsTheAGCHistory) {
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    auto supervisor = MakeSupervisor();
    supervisor->Form_Load();
    ASSERT_NE(supervisor->MainForm(), nullptr);
    ASSERT_NE(supervisor->MainForm()->Receiver(), nullptr);
    const std::weak_ptr<clsFFTReal> fft = supervisor->MainForm()->Receiver()->FFTReal;
    ASSERT_FALSE(fft.expired());
    // The two sizes belong together: an order of 12 means 2 to the power 12, which is 4096 points.
    EXPECT_EQ(fft.lock()->Points, 4096);
    EXPECT_EQ(fft.lock()->Order, 12);
    EXPECT_TRUE(fft.lock()->IsInitialised);
    const frmMainDSP::AGCState& levels = supervisor->MainForm()->Receiver()->Levels;
    // A block is 2048 samples at 48000 per second, so 2.5 s is 2.5 × 48000 / 2048 = 58.6 blocks,
    // kept as 59. The iterators below rely on that number, hence the assertion.
    ASSERT_EQ(levels.AGCDecayBlocks, 59);
    const auto& history = levels.AGCPeakHistory;
    // Exactly the first 59 entries are seeded and the rest stay 0, so a fill of the whole array
    // fails as surely as one that is a block short.
    EXPECT_TRUE(std::all_of(history.begin(), history.begin() + 59, [](float peak) { return peak == 16383.0f; }));
    EXPECT_TRUE(std::all_of(history.begin() + 59, history.end(), [](float peak) { return peak == 0.0f; }));

    // The levels and the history are references into the receiver, which the unload releases, so
    // they must not be read after this line. The weak pointer to the FFT may be, and shows that
    // the release took place.
    supervisor->MainForm()->close();
    EXPECT_TRUE(TickUntilEnded(*supervisor));
    EXPECT_TRUE(fft.expired());
}
