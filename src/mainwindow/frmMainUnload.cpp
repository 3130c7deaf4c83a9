// The shutdown. Each statement is a step of its own whose failure is traced and skipped, so a
// port, driver or band plan that cannot be saved or closed never stops the rest. Everything is
// saved first, and written to the files before the devices are stopped; the objects that save
// when they go (the interface handlers and the oscillator drivers) save again in their release
// steps here, never in destructors.

#include "mainwindow/frmMain.h"

#include "mainwindow/UserControls.h"

#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "app/modWheelMouse.h"
#include "bandplan/modBandPlan.h"
#include "display/clsSpectrumAnalyser.h"
#include "hwif/clsDDSNullIF.h"
#include "hwif/clsDDSParallelIF.h"
#include "hwif/clsDDSSerialIF.h"
#include "hwif/clsFT232IF.h"
#include "hwif/clsFTDIDRB30.h"
#include "hwif/clsFTDIUS232C.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "receiver/ReceivePath.h"
#include "receiver/RequireObject.h"
#include "receiver/RozadAV8.h"
#include "recorder/clsWavFile.h"
#include "tuning/DDSInterface.h"
#include "tuning/clsAD9835.h"
#include "tuning/clsAD9850.h"
#include "tuning/clsAD9951.h"
#include "tuning/clsSoftDDS.h"
#include "tuning/clsVFO.h"
#include "tuning/modSetupRX.h"

namespace {

// A redraw that never ends must not hold up the shutdown.
constexpr int64_t DisplayWaitTicks = 2 * Clock::TicksPerSecond;

DDSChip& Driver() {
    const std::shared_ptr<DDSChip> driver = SharedVFO().OscType();
    if (!driver) throw NoObjectError("VFO.OscType");
    return *driver;
}

DDSInterface& DriverHandler() {
    const std::shared_ptr<DDSInterface> handler = Driver().IFHandler();
    if (!handler) throw NoObjectError("VFO.OscType.IFHandler");
    return *handler;
}

template <typename T>
void ClosePort(const ErrorPolicy::Steps& steps, const std::shared_ptr<T>& handler, const char* name) {
    steps.Run([&] { RequireObject(handler, name).ClosePort(); });
}

// The object's release step (it saves what it keeps), then the reference let go.
template <typename Pointer>
void Release(const ErrorPolicy::Steps& steps, Pointer& object) {
    steps.Run([&] {
        if (object) object->Release();
    });
    steps.Run([&] { object.reset(); });
}

template <typename T>
void Drop(const ErrorPolicy::Steps& steps, std::shared_ptr<T>& object) {
    steps.Run([&] { object.reset(); });
}

}  // namespace

void frmMain::Form_Unload() {
    // A shutdown always completes, in development mode too: the skipped errors are in the trace.
    const ErrorPolicy::Steps steps("frmMain.Form_Unload", ErrorPolicy::Skip::Always);
    SharedState& v = PublicVars;

    steps.Run([this] { TraceRunCounts(); });
    steps.Run([this] { tmrScopeRedraw.stop(); });
    steps.Run([this] { tmrSpectrumDisplay.stop(); });
    steps.Run([] { modWheelMouse::UnhookWheel(); });
    steps.Run([] {
        const std::shared_ptr<SpectrumAnalyserService> held = PublicVars.SpectrumAnalyser;
        const clsSpectrumAnalyser& display = Analyser();
        const int64_t start = CurrentClock().NowTicks();
        while (display.InDisplay && CurrentClock().NowTicks() - start < DisplayWaitTicks) PumpMessages();
    });
    steps.Run([this] { tmrClock.stop(); });
    steps.Run([this] { tmrPerfStats.stop(); });
    steps.Run([this] { tmrPlaybackRead.Enabled(false); });
    steps.Run([this] { tmrRecorderWrite.Enabled(false); });
    steps.Run([this] { tmrShaft.stop(); });
    steps.Run([this] { StopShaftEncoder(); });
    steps.Run([this] { hide(); });

    // What the user set reaches the files before anything waits on a device (a sound server
    // that does not answer, a port).
    steps.Run([] { modBandPlan::SaveBandPlans(); });
    steps.Run([this] { SaveSettings(); });
    steps.Run([] { SharedVFO().SaveSettings(); });
    steps.Run([] { DriverHandler().SaveSettings(); });
    steps.Run([] { Driver().SaveSettings(); });
    steps.Run([] { Analyser().Release(); });  // writes the display's settings
    // Over what the owners wrote: the choices a box holds while the window keeps its function off.
    steps.Run([this] { SaveUserControls(*this); });
    steps.Run([] { FlushSettings(); });

    steps.Run([this] { soundCard_->StopSound(); });
    steps.Run([this] { soundCard_->ReleaseDevices(); });
    // A block played while the steps above pumped messages armed these again; the card is quiet
    // now, so this stop is the last, and neither runs on the display or filters released below.
    steps.Run([this] { tmrScopeRedraw.stop(); });
    steps.Run([this] { tmrPerfStats.stop(); });
    steps.Run([] { modSetupRX::ReleaseRX(); });

    ClosePort(steps, v.DDSParallelIF, "DDSParallelIF");
    ClosePort(steps, v.DDSSerialIF, "DDSSerialIF");
    ClosePort(steps, v.DDSNullIF, "DDSNullIF");
    ClosePort(steps, v.FTDIDRB30, "FTDIDRB30");
    ClosePort(steps, v.FTDIUS232C, "FTDIUS232C");
    ClosePort(steps, v.FT232IF, "FT232IF");
    steps.Run([] { Driver().IFHandler(nullptr); });

    Drop(steps, v.DDSNullIF);  // keeps nothing
    Release(steps, v.FTDIDRB30);
    Release(steps, v.FTDIUS232C);
    Release(steps, v.FT232IF);
    // Last: a key they share with the adapters keeps what the user set on the pages.
    Release(steps, v.DDSParallelIF);
    Release(steps, v.DDSSerialIF);
    steps.Run([] { SharedVFO().OscType(nullptr); });
    Release(steps, v.SoftDDS);
    Release(steps, v.AD9835);
    Release(steps, v.AD9951);
    Release(steps, v.AD9850);
    Drop(steps, v.VFO);
    Drop(steps, v.DSPProfiler);
    Drop(steps, v.SpectrumAnalyser);
    if (receivePath_ != nullptr) {
        frmMainDSP::ReceivePath& rx = *receivePath_;
        Drop(steps, rx.FFTReal);
        for (auto* filter : {&rx.Filters.AFFilter, &rx.Filters.SSBFilterI, &rx.Filters.SSBFilterQ,
                             &rx.Filters.IFFilter, &rx.Filters.CarrierRejectFilter, &rx.Filters.CarrierFilterI,
                             &rx.Filters.CarrierFilterQ}) {
            Drop(steps, *filter);
        }
    }
    steps.Run([this] {
        // The card reaches the receive path through its connections: they go first, and the
        // path, which still holds the noise filters to save, goes with them below.
        QObject::disconnect(soundCard_.get(), nullptr, nullptr, nullptr);
        if (receivePath_ != nullptr) receivePath_->SoundCard = nullptr;
        soundCard_.reset();
    });
    Release(steps, wavFile_);
    ReleaseDSPObjects();
}

// Settings writes are coalesced: what is still pending reaches the file now.
void frmMain::Form_Terminate() { FlushSettings(); }
