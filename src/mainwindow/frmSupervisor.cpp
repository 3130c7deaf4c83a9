/*
 * Brings the program up in a fixed order, hands the result to the main window and ends the process
 * once that window has gone. Form_Load runs Initialise, which takes the instance lock, fills
 * PublicVars with the shared objects, starts the DSP library, lists the band plans and builds the
 * receive path. That path then moves into frmMain, and a timer begins to look for the window. Both
 * the timer and the end of the desktop session lead to EndRun, which closes what is still open.
 * The run finishes in End, whose default EndProgram does not return and runs no destructors.
 */
#include "mainwindow/frmSupervisor.h"

#include "app/App.h"
#include "app/DSPLibraryCheck.h"
#include "app/DebugTools.h"
#include "app/ErrorPolicy.h"
#include "app/Profiler.h"
#include "app/PublicFuncs.h"
#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "app/frmLog.h"
#include "bandplan/frmSplash1.h"
#include "bandplan/modBandPlan.h"
#include "config/modIsProcessRunning.h"
#include "cy27ee16/clsCY27EE16.h"
#include "dsp/DSPTrace.h"
#include "dsp/Dorur.h"
#include "dsp/FilterRoster.h"
#include "dsp/LMSFilterPresets.h"
#include "dsp/StartupHilbert.h"
#include "dsp/clsFFTFilter.h"
#include "dsp/clsLMSFilter_S.h"
#include "dsp/clsNoiseBlanker.h"
#include "hwif/MouseOverS.h"
#include "hwif/clsDDSNullIF.h"
#include "hwif/clsDDSParallelIF.h"
#include "hwif/clsDDSSerialIF.h"
#include "hwif/clsFT232IF.h"
#include "hwif/clsFTDIDRB30.h"
#include "hwif/clsFTDIUS232C.h"
#include "mainwindow/LibraryVersionReader.h"
#include "mainwindow/frmMain.h"
#include "platform/NestedLoops.h"
#include "platform/SettingsStore.h"
#include "platform/UserDialogs.h"
#include "receiver/LMSFilterSettings.h"
#include "receiver/NoiseBlankerSettings.h"
#include "receiver/ReceivePath.h"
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

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <syslog.h>

namespace {

constexpr const char* Where = "frmSupervisor.Initialise";

// The session ends while the program still runs (log-off, shutdown): the normal end never
// returns from the event loop, so this is the only way here.
void Form_Terminate() {
    openlog("RovuvOZI", LOG_PID, LOG_USER);
    syslog(LOG_INFO, "End");
    closelog();
}

// Builds the list only; nothing is created until Initialise runs the steps. The lambdas capture
// nothing because ObjectStep holds a plain function pointer. A constructor that throws leaves its
// PublicVars member as it was.
std::vector<frmSupervisor::ObjectStep> DefaultObjectSteps() {
    return {
        {"VFO", [] { PublicVars.VFO = std::make_shared<clsVFO>(); }},
        {"DDSSerialIF", [] { PublicVars.DDSSerialIF = std::make_shared<clsDDSSerialIF>(); }},
        {"DDSParallelIF", [] { PublicVars.DDSParallelIF = std::make_shared<clsDDSParallelIF>(); }},
        {"DDSNullIF", [] { PublicVars.DDSNullIF = std::make_shared<clsDDSNullIF>(); }},
        {"FTDIDRB30", [] { PublicVars.FTDIDRB30 = std::make_shared<clsFTDIDRB30>(); }},
        {"FTDIUS232C", [] { PublicVars.FTDIUS232C = std::make_shared<clsFTDIUS232C>(); }},
        {"FT232IF", [] { PublicVars.FT232IF = std::make_shared<clsFT232IF>(); }},
        {"AD9835", [] { PublicVars.AD9835 = std::make_shared<clsAD9835>(); }},
        {"AD9850", [] { PublicVars.AD9850 = std::make_shared<clsAD9850>(); }},
        {"AD9851", [] { PublicVars.AD9851 = std::make_shared<clsAD9851>(); }},
        {"AD9951", [] { PublicVars.AD9951 = std::make_shared<clsAD9951>(); }},
        {"CY27EE16", [] { PublicVars.CY27EE16 = std::make_shared<clsCY27EE16>(); }},
        {"SoftDDS", [] { PublicVars.SoftDDS = std::make_shared<clsSoftDDS>(); }},
        {"Hamlib", [] { PublicVars.Hamlib = std::make_shared<clsHamlib>(); }},
        {"EXTIODDS", [] { PublicVars.EXTIODDS = std::make_shared<clsEXTIODDS>(); }},
    };
}

// Receiver set-up chooses among the shared drivers and handlers by their codes.
void OfferSetUpChoices() {
    // Must run after the object steps, which fill the members named here.
    modSetupRX::DriverChoices = {
        {modSetupRX::SoftwareOscillatorCode, PublicVars.SoftDDS},
        {1, PublicVars.Hamlib},
        {2, PublicVars.EXTIODDS},
        {9835, PublicVars.AD9835},
        {9850, PublicVars.AD9850},
        {9851, PublicVars.AD9851},
        {9951, PublicVars.AD9951},
        {modSetupRX::CY27EE16Code, PublicVars.CY27EE16},
    };
    // These codes are numbered apart from the driver codes: 1 is Hamlib in the table above but the
    // parallel interface here.
    modSetupRX::HandlerChoices = {
        {0, {PublicVars.DDSSerialIF, QStringLiteral("DDSInterface.Serial")}},
        {1, {PublicVars.DDSParallelIF, QStringLiteral("DDSInterface.Parallel")}},
        {modSetupRX::NullInterfaceCode, {PublicVars.DDSNullIF, QStringLiteral("DDSInterface.Null")}},
        {4, {PublicVars.FTDIDRB30, QStringLiteral("DDSInterface.NTIUSB")}},
        {5, {PublicVars.FTDIUS232C, QStringLiteral("DDSInterface.DDSFTDIUS232C")}},
        {6, {PublicVars.FT232IF, QStringLiteral("DDSInterface.DDSFTDIFT232IF")}},
    };
}

}  // namespace

// Only wires things up: no shared object or window is made before Form_Load, so the public
// function members can still be replaced after construction.
frmSupervisor::frmSupervisor(const QString& programFolder, const QStringList& arguments)
    : ObjectSteps(DefaultObjectSteps()),
      Timer1(new QTimer(this)),
      EndProgram([](int status) {
          // _Exit runs no destructors or exit handlers and flushes no streams, so pending settings
          // and buffered output have to be written before it.
          FlushSettings();
          std::fflush(nullptr);
          std::_Exit(status);
      }),
      CloseDecoderWindows(&modIsProcessRunning::CloseProcessWindows),
      MakeSoundDevice(&CreateSoundDevice),
      programFolder_(programFolder),
      arguments_(arguments) {
    setObjectName(QStringLiteral("frmSupervisor"));
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &frmSupervisor::Timer1_Timer);
    // Connected before EndSession because slots run in the order of connection, and EndSession can
    // end the process before a later slot is reached.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &Form_Terminate);
    // The desktop session's end. Its request to save is answered first; the close follows.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this] { QMetaObject::invokeMethod(this, &frmSupervisor::EndSession, Qt::QueuedConnection); });
    // Covers a quit that came without a request from the session. It is a direct call, as a queued
    // one could miss the end of the event loop.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &frmSupervisor::EndSession);
    App::Path(programFolder_);
}

// The QPointer is null if the window has already been destroyed, and deleting null does nothing.
// Otherwise the window goes first, while the supervisor's members still exist.
frmSupervisor::~frmSupervisor() { delete main_.data(); }

const frmMainDSP::ReceivePath* frmSupervisor::ReceiverMade() const { return receivePath_.get(); }

frmMain* frmSupervisor::MainForm() const { return main_; }

void frmSupervisor::Form_Load() {
    // An EndProgram that returns, as a replaced one may, gets here with Ended; no window is made
    // then and the watch never starts.
    if (Initialise() == Ended) return;
    // receivePath_ is empty from here on, so ReceiverMade returns null. main_ is set before the
    // window loads, so that a session end arriving during the load finds it.
    main_ = new frmMain(MakeSoundDevice(), std::move(receivePath_));
    main_->Form_Load();
    // Told beside the window, once it is there: a box shown before it would lie behind it.
    if (!instance_.Warning().isEmpty()) Dialogs().Notice(instance_.Warning(), App::Title());
    // A tick that finds no main window ends the program, so the watch starts only when the window
    // is there.
    Timer1->setInterval(1000);
    Timer1->start();
}

// The lock is released by hand because the default EndProgram never lets instance_ be destroyed.
void frmSupervisor::End(int status) {
    instance_.Release();
    EndProgram(status);
}

// The text is joined straight onto Where, so callers bring their own separator.
void frmSupervisor::Trace(const QString& text) { ErrorPolicy::TraceLine(QString::fromLatin1(Where) + text); }

// Three checks can end the run: the instance lock, the DSP library and the band plans. Each calls
// End and then returns Ended, so that nothing further is set up if EndProgram returns. The order
// matters: later steps read what earlier ones stored in PublicVars and receivePath_.
int32_t frmSupervisor::Initialise() {
    using ErrorPolicy::RunStep;

    // Before the log file is touched, so that a second program started with "trace" never
    // empties the log of the one running.
    if (!instance_.TryAcquire()) {
        const QString refusal = instance_.Refusal();
        std::fprintf(stderr, "rovuvozi: %s\n", qPrintable(refusal));
        Dialogs().MsgBox(refusal, MsgBoxStyle::OKOnly, App::Title());
        End(EXIT_FAILURE);
        return Ended;
    }

    // The program's own path is not searched: a folder named "...trace..." is no switch.
    PublicVars.TraceOn = arguments_.mid(1).join(u' ').toLower().contains(QStringLiteral("trace"));
    log_ = std::make_unique<frmLog>(programFolder_);
    SetSettingsReport([](const QString& line) { ErrorPolicy::TraceLine(line); });
    if (PublicVars.TraceOn) {
        log_->show();
        // Start-up keeps the thread busy, so without a pump here the log window would not be
        // painted until much later.
        PumpMessages();
    }
    PublicVars.RunningInIDE = DebugTools::RunningInIDETest();
    QDir::setCurrent(App::Path());
    // Read back from the system, so the trace shows the real folder even if the change failed.
    Trace(QStringLiteral(" : Working Directory=") + QDir::currentPath());
    Trace(QStringLiteral(" : app.Path=") + App::Path());
    Trace(QStringLiteral(" : app.EXEName=") + App::EXEName());
    Trace(QStringLiteral(" : app.Major=") + QString::number(App::Major()));
    Trace(QStringLiteral(" : app.Minor=") + QString::number(App::Minor()));
    Trace(QStringLiteral(" : app.Revision=") + QString::number(App::Revision()));

    RunStep(Where, [&] {
        splash_ = std::make_unique<frmSplash1>();
        splash_->show();
        PumpMessages();
    });
    Trace(QStringLiteral(" : Start"));
    Trace(QStringLiteral(" : Initialising Objects"));
    for (const ObjectStep& step : ObjectSteps) RunStep(Where, step.create);
    OfferSetUpChoices();
    // Needed before CreateDSPFilters, which builds its roster from this value.
    PublicVars.IFCentre = 12000;

    Trace(QStringLiteral(" : Initialising Dorur.DLL : Dorur.INIT"));
    // The lookup and both sinks are in place before InitDSPLibrary, so that they already serve
    // while the library starts.
    Dorur::SetVersionLookup(ReadLibraryVersion);
    Dorur::SetMessageSink([](const std::string& text) {
        Dialogs().MsgBox(QString::fromStdString(text), MsgBoxStyle::OKOnly, App::Title());
    });
    DSPTrace::SetSink([](const std::string& text) { ErrorPolicy::TraceLine(QString::fromStdString(text)); });
    RunStep(Where, [] { Dorur::InitDSPLibrary(); });
    Trace(QStringLiteral(" : Dorur.DLL : Path=") + QString::fromStdString(Dorur::DLLPath));
    Trace(QStringLiteral(" : Dorur.DLL : Ver=") + QString::fromStdString(Dorur::DLLVersion));
    // Judges the version, build and path as they stand after InitDSPLibrary, and comes before
    // InitDDS so that a rejected library is not used further.
    if (!CheckDSPLibrary(Dorur::DLLVersion, Dorur::DLLBuild, Dorur::DLLPath)) {
        End(EXIT_FAILURE);
        return Ended;
    }
    RunStep(Where, [] { Dorur::InitDDS(30, 16, 2048); });

    Trace(QStringLiteral(" : PublicVars.SDRColourSchemes.Defaults"));
    {
        using PublicFuncs::ScaleColour;
        SDRColourScheme& scheme = PublicVars.SDRColourSchemes;
        scheme.SDRBackgroundColour = 0;
        scheme.SDRLabelColour = ScaleColour(0xFFFF00, 75);
        scheme.SDRFrameFocusColour = 0xFFFF00;
        // Derived from the focus colour, which therefore has to be assigned first.
        scheme.SDRFrameNormalColour = ScaleColour(scheme.SDRFrameFocusColour, 75);
        scheme.SDRTuningColour = 255;
        scheme.ScrollableLabelNormalColour = ScaleColour(0xFFFF00, 75);
        scheme.ScrollableLabelFocusColour = 255;
    }

    if (!ListBandPlans()) {
        End(EXIT_FAILURE);
        return Ended;
    }

    Trace(QStringLiteral(":Initialising Digital Filter Objects"));
    // CreateDSPFilters writes through this pointer without checking it, so the path has to exist
    // first.
    receivePath_ = std::make_unique<frmMainDSP::ReceivePath>();
    CreateDSPFilters();
    Trace(QStringLiteral(":Creating LMSNoiseReducer"));
    frmMainDSP::ReceivePath& rx = *receivePath_;
    // The set-up values go in before the saved ones; in the reverse order they would overwrite
    // what the user had saved. The two objects below follow the same order.
    RunStep(Where, [&rx] {
        rx.LMSNoiseReducer = std::make_shared<clsLMSFilter_S>();
        SetUpLMSNoiseReducer(*rx.LMSNoiseReducer);
        RestoreSettings(*rx.LMSNoiseReducer);
    });
    Trace(QStringLiteral(":Creating LMSNotchFilter"));
    RunStep(Where, [&rx] {
        rx.LMSNotchFilter = std::make_shared<clsLMSFilter_S>();
        SetUpLMSNotchFilter(*rx.LMSNotchFilter);
        RestoreSettings(*rx.LMSNotchFilter);
    });
    Trace(QStringLiteral(":Creating NoiseBlanker"));
    RunStep(Where, [&rx] {
        rx.NoiseBlanker = std::make_shared<clsNoiseBlanker>();
        rx.NoiseBlanker->Name = "NoiseBlanker";
        rx.NoiseBlanker->numsamples(2048);
        rx.NoiseBlanker->Threshold(35);
        RestoreSettings(*rx.NoiseBlanker);
    });
    Trace(QStringLiteral(":Creating Profiler Object"));
    RunStep(Where, [] {
        PublicVars.DSPProfiler = std::make_shared<Profiler>();
        MouseOverS::ShaftProfiler = std::make_shared<Profiler>();
    });

    Trace(QStringLiteral(":Initialising Tuning Step Array"));
    // Emptied first so that a second run does not append duplicates. The table runs from the
    // largest step to the smallest: index 0 holds 100000 and index 17 holds 1.
    PublicVars.TuneStepTable.clear();
    for (const int32_t step : {100000, 90000, 50000, 30000, 25000, 10000, 5000, 2500, 1000, 500,
                               250, 100, 50, 25, 10, 5, 2, 1}) {
        PublicVars.TuneStepTable.push_back(step);
    }
    PublicVars.DRM.PathToDream.clear();
    PublicVars.DRM.DreamProgArgs.clear();

    RunStep(Where, &RXDefinitions::Initialise);
    RunStep(Where, &modRigList::BuildRigList);

    Trace(QStringLiteral(":End"));
    // The splash goes before Form_Load makes the main window.
    splash_.reset();
    Trace(QStringLiteral(" :Initialisation Completed"));
    return Completed;
}

// The nineteen filters of the roster in its order, with the two Hilbert transformers between
// its sixth and seventh row, into the receive path the main window will get.
void frmSupervisor::CreateDSPFilters() {
    frmMainDSP::ReceivePath& rx = *receivePath_;
    const auto roster = FilterRoster(PublicVars.IFCentre);
    for (size_t row = 0; row < roster.size(); ++row) {
        // Rows 0 to 5 are made first, then both transformers, then row 6. They share one step, so
        // if the first fails the second is not tried. A roster of six rows or fewer would leave
        // both unmade.
        if (row == 6) {
            ErrorPolicy::RunStep(Where, [&rx] {
                rx.Hilbert1 = MakeStartupHilbert();
                rx.Hilbert2 = MakeStartupHilbert();
            });
        }
        CreateFilter(rx.Filters, roster[row]);
    }
}

// False only when the folder holds no band plan at all. A file that fails to load is left to
// RunStep and does not change the result.
bool frmSupervisor::ListBandPlans() {
    Trace(QStringLiteral(":Initialising BandPlans"));
    // Sorted by name, so the bands are added in the same order at each start. The pattern ignores
    // case, so PLAN.BPL is found too.
    const QStringList files =
        QDir(App::Path()).entryList({QStringLiteral("*.bpl")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        Trace(QStringLiteral(":No BandPlans found in ") + App::Path());
        Dialogs().MsgBox(QStringLiteral("No band plan (.bpl file) was found in the program folder,\n%1\n\nThe program needs at "
                                        "least one there: re-install it, or copy a .bpl file into that folder.")
                             .arg(QDir::toNativeSeparators(App::Path())),
                         MsgBoxStyle::Critical | MsgBoxStyle::OKOnly,
                         App::Title() + QStringLiteral(" - No Bandplan found"));
        return false;
    }
    for (const QString& file : files) {
        Trace(QStringLiteral(":Processing ") + file);
        ErrorPolicy::RunStep(Where, [&] { modBandPlan::AddMainBand(App::Path(), file); });
    }
    return true;
}

// Looks for the window by object name, in any case. Hidden windows are listed as well, so a main
// window that hides itself while unloading still counts, and the run ends only at a tick after it
// is destroyed.
void frmSupervisor::Timer1_Timer() {
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName().toUpper() == QStringLiteral("FRMMAIN")) return;
    }
    EndRun();
}

void frmSupervisor::EndSession() {
    frmMain* main = main_;
    // A window already unloading finishes its own saving; closing it again or ending now would cut
    // that short.
    if (main != nullptr && main->Unloading) return;
    // Arriving while a handler runs the event loop (the load, a pump, a modal dialog), the close
    // waits until the handlers have returned, as a window's close does, and then saves as it does;
    // an open dialog is discarded so that they return.
    if (main != nullptr && NestedLoops::Depth() > 0) {
        NestedLoops::DiscardDialogs();
        // The whole method runs again later, because by then the window may have gone or begun to
        // unload.
        NestedLoops::AfterHandlers(this, "EndSession", [this] { EndSession(); });
        return;
    }
    if (main != nullptr) main->close();
    EndRun();
}

void frmSupervisor::EndRun() {
    // Stopped first, since closing windows can run the event loop and a tick there would enter
    // EndRun again.
    Timer1->stop();
    if (PublicVars.DRM.DreamCloseOnExit) CloseDecoderWindows();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        try {
            // A window that refuses to close is passed over too, as the result is not looked at.
            window->close();
        } catch (const VBError&) {
            // A window that fails to unload does not keep the program alive.
        }
    }
    PublicVars.ReleaseComDlg();
    End(EXIT_SUCCESS);
}
