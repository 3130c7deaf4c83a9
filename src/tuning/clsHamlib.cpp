#include "tuning/clsHamlib.h"

#include "app/App.h"
#include "app/ErrorPolicy.h"
#include "platform/HamlibApi.h"
#include "platform/SerialLines.h"
#include "platform/SettingsTable.h"
#include "platform/UserDialogs.h"
#include "tuning/modRigList.h"

#include <utility>

namespace {

constexpr int HamlibTraceLevel = 5;  // RIG_DEBUG_TRACE
constexpr int VFOA = 1;              // RIG_VFO_A
// A rig that does not answer gives a command up after half a second, without retrying, so that
// it holds the window only briefly.
const QString TimeoutMilliseconds = QStringLiteral("500");
const QString Retries = QStringLiteral("0");

const SettingsTable<clsHamlib>& PortSettings() {
    static const SettingsTable<clsHamlib> table{{"RigPort", &clsHamlib::RigPort, &clsHamlib::RigPort}};
    return table;
}

}  // namespace

clsHamlib::clsHamlib() : clsHamlib(CreateHamlibApi(ErrorPolicy::TraceLine), ErrorPolicy::TraceLine) {}

clsHamlib::clsHamlib(std::unique_ptr<HamlibApi> hamlib, Trace trace)
    : AD985xDriver({.name = QStringLiteral("clsHamLib"),
                    .clkIn = 100000000,
                    .limits = DDSChipVariant::Limits::Float,
                    .restoresOnInitialise = true,
                    .settings = &DDSChipKeys::ClockBaseAutoRefreshRig()},
                   1),
      trace_(std::move(trace)), hamlib_(std::move(hamlib)) {}

clsHamlib::~clsHamlib() = default;

void clsHamlib::RestoreSettings() {
    if (rxName_.isEmpty()) return;
    rigNo_ = 1;
    rigDesc_ = QStringLiteral("Dummy");
    DDSChipCommon::RestoreSettings();
    PortSettings().Restore(*this, rxName_);
}

std::optional<int32_t> clsHamlib::SendFrequency(int32_t f) {
    TuneRig(f);
    return f;
}

// The rig's results are traced, never acted on: each frequency starts afresh.
void clsHamlib::TuneRig(int32_t f) {
    const auto trace = [this](const QString& text) { trace_(QStringLiteral("clsHamlib.SetFrequency:") + text); };
    const auto traced = [&](const char* call, int result) {
        if (result != 0) trace(QString::fromUtf8(call) + QStringLiteral(" ") + HamlibErrorText(result));
    };
    hamlib_->SetDebug(HamlibTraceLevel);
    const int32_t model = modRigList::HamlibModel(rigNo_);
    if (!hamlib_->ModelKnown(model)) {
        trace(QStringLiteral("Hamlib has no rig %1 (model %2)").arg(rigNo_).arg(model));
        return;
    }
    // Hamlib's other calls do not survive a null rig.
    const HamlibApi::Rig rig = hamlib_->Init(model);
    if (rig == nullptr) {
        trace(QStringLiteral("rig_init gave no rig for model %1").arg(model));
        return;
    }
    if (!rigPort_.isEmpty()) traced("rig_pathname", hamlib_->SetConf(rig, "rig_pathname", rigPort_));
    traced("timeout", hamlib_->SetConf(rig, "timeout", TimeoutMilliseconds));
    traced("retry", hamlib_->SetConf(rig, "retry", Retries));
    // Without "RigPort" a serial rig keeps Hamlib's default port, /dev/ttyS0, which on many
    // machines is the kernel's console: refused as the serial handler refuses it.
    const QString port = hamlib_->GetConf(rig, "rig_pathname");
    if (!port.isEmpty() && CurrentSerialLines().IsConsole(port.toStdString())) {
        const QString failure = QStringLiteral("Unable to open the rig's port ") + port + QStringLiteral(": ") +
                                SerialOpenCause(SerialLines::ConsoleRefused);
        trace(failure);
        if (std::exchange(refusedPort_, port) != port) {
            Dialogs().MsgBox(QStringLiteral("clsHamLib:SetFrequency : ") + failure +
                                 QStringLiteral("\nPlease Set the rig's port (\"RigPort\" in [%1] of the settings), "
                                                "then Close and Restart").arg(rxName_),
                             MsgBoxStyle::OKOnly, App::Title());
        }
        traced("rig_cleanup", hamlib_->Cleanup(rig));
        return;
    }
    traced("rig_open", hamlib_->Open(rig));
    traced("rig_set_freq", hamlib_->SetFreq(rig, VFOA, double(f / 10)));
    traced("rig_close", hamlib_->Close(rig));
    traced("rig_cleanup", hamlib_->Cleanup(rig));
}
