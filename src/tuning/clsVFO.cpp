#include "tuning/clsVFO.h"

#include "app/BusyGuard.h"
#include "app/ErrorPolicy.h"
#include "app/OneShotTimer.h"
#include "app/PublicVars.h"
#include "app/ReceiveOffset.h"
#include "app/SetupRXState.h"
#include "app/Tuning.h"
#include "app/VB.h"
#include "platform/SettingsStore.h"
#include "platform/SettingsTable.h"
#include "platform/VBError.h"
#include "tuning/DDSChip.h"
#include "tuning/DDSInterface.h"
#include "tuning/SoftwareOscillator.h"

#include <cmath>
#include <limits>

using ErrorPolicy::Skip;
using ErrorPolicy::Steps;

namespace {

// Cut down (towards zero) to a multiple of ten times the model's tuning resolution.
int32_t AtResolution(int32_t dHz) {
    const int64_t step = 10 * static_cast<int64_t>(modSetupRX::TuneResolution);
    if (step == 0) return dHz;
    return static_cast<int32_t>(dHz / step * step);
}

// Hz held as 0.1 Hz.
int32_t TimesTen(int32_t hz) { return VB::CLng(hz * 10.0); }
int32_t HalfUpHz(int32_t dHz) { return static_cast<int32_t>(VB::Int(dHz / 10.0 + 0.5)); }

}  // namespace

clsVFO::clsVFO() = default;

int32_t clsVFO::RXMinFreq() const { return VB::CLng(rxMinFreq_ / 10.0); }
void clsVFO::RXMinFreq(int32_t hz) { rxMinFreq_ = TimesTen(hz); }
int32_t clsVFO::RxMaxFreq() const { return VB::CLng(rxMaxFreq_ / 10.0); }
void clsVFO::RxMaxFreq(int32_t hz) { rxMaxFreq_ = TimesTen(hz); }

void clsVFO::TuneStep(double dHz) {
    if (tuneStepLock_) return;
    tuneStep_ = dHz;
    TuneStepLSD(dHz);
}

void clsVFO::TuneStepLSD(double dHz) {
    if (tuneStepLock_) return;
    tuneStepLSD_ = dHz > 10000 ? 10000 : dHz;
}

void clsVFO::OscMultiplier(int32_t value) {
    oscMultiplier_ = value;
    Driver().FreqScaling(Ratio());
}

void clsVFO::PLLMultiplier(int32_t value) {
    pllMultiplier_ = value;
    Driver().FreqScaling(Ratio());
}

double clsVFO::Ratio() const {
    if (pllMultiplier_ == 0) throw DivisionByZeroError("clsVFO.PLLMultiplier");
    return static_cast<double>(oscMultiplier_) / pllMultiplier_;
}

int32_t clsVFO::OscOut() const { return AtResolution(oscOut_); }
int32_t clsVFO::CalibOffset() const { return HalfUpHz(calibOffset_); }
void clsVFO::CalibOffset(int32_t hz) { calibOffset_ = TimesTen(hz); }
int32_t clsVFO::IFFrequency() const { return HalfUpHz(ifOffset_); }
void clsVFO::IFFrequency(int32_t hz) { ifOffset_ = TimesTen(hz); }

int32_t clsVFO::TunedFrequency() const { return AtResolution(tunedFrequency_); }

void clsVFO::TunedFrequency(int32_t dHz) {
    BusyGuard busy(tuneBusy_, [this, dHz] { TunedFrequency(dHz); });
    if (!busy) return;
    Tune(dHz);
}

void clsVFO::Tune(int32_t dHz) {
    const Steps steps("clsVFO.TunedFrequency", Skip::Always);
    steps.Run([&] { tunedFrequency_ = VB::CLng(std::abs(static_cast<double>(dHz))); });
    ClampToLimits();
    if (doRxReset_) {
        doRxReset_ = false;
        steps.Run([&] {
            const std::shared_ptr<DDSInterface> handler = Driver().IFHandler();
            if (!handler) throw NoObjectError("clsVFO.OscType.IFHandler");
            handler->ResetDevice();
        });
        steps.Run([&] { Driver().Initialise(); });
    } else if (rxResetTimer_ != nullptr) {
        rxResetTimer_->Enabled(false);
    }
    // Only the hardware-reset box hands the VFO a timer; without one (every model that cannot
    // reset) there is nothing to restart, and that is no fault.
    if (rxResetTimer_ != nullptr) {
        rxResetTimer_->Interval(rxResetTimeOut_);
        rxResetTimer_->Enabled(true);
    }
    Refresh();
}

QString clsVFO::FormattedTunedFreq() const { return VB::Format(TunedFrequency(), QStringLiteral("000000000")); }

int32_t clsVFO::OscBaseFrequency() const { return Driver().BaseFrequency(); }

void clsVFO::Refresh() {
    // Dropped when entered again: the tuning that holds it writes the oscillator; a kept one refreshes again.
    BusyGuard busy(refreshBusy_);
    if (!busy) return;
    const Steps steps("clsVFO.Refresh", Skip::Always);
    ClampToLimits();
    const Setting setting = Settle(tunedFrequency_);
    hiSideLo_ = setting.hiSideLo;
    oscOut_ = setting.oscOut;
    tunedFrequency_ = setting.tuned;
    steps.Run([&] { Driver().SetFrequency(oscOut_); });
    steps.Run([&] {
        if (const std::optional<FineTuning> fine = Driver().TakeFineTuning()) SoftwareOscillator::Tune(*fine);
    });
}

clsVFO::Setting clsVFO::Settle(int32_t tunedDHz) const {
    const Steps steps("clsVFO.Refresh", Skip::Always);
    Setting setting{tunedDHz, hiSideLo_, oscOut_};
    // An I/Q receiver whose oscillator stands still hears above it in the upper half of the span
    // and below it, with the oscillator on the high side, in the lower: the side follows from the
    // tuned frequency alone, before the oscillator is worked out from it.
    if (PublicVars.IQMode && !modSetupRX::VFOControl) {
        steps.Run([&] {
            setting.hiSideLo = !Tuning::UpperHalf(ReceiveOffset::FixedOscillatorPosition(*this, AtResolution(tunedDHz)));
        });
    }
    float ratio = 0;
    steps.Run([&] { ratio = static_cast<float>(Ratio()); });
    steps.Run([&] { setting.oscOut = OscFrequency(tunedDHz, ratio, setting.hiSideLo); });
    // The tuned frequency whose oscillator frequency is the driver's limit.
    const auto toLimit = [&](auto limit) {
        steps.Run([&] { setting.oscOut = VB::CLng(limit()); });
        steps.Run([&] {
            if (ratio == 0) throw DivisionByZeroError("clsVFO.Refresh");
            const double signal = setting.oscOut / static_cast<double>(ratio) - calibOffset_;
            setting.tuned = VB::CLng(setting.hiSideLo ? signal - ifOffset_ : signal + ifOffset_);
        });
    };
    const auto maxFreq = [this] { return Driver().MaxFreq(); };
    const auto minFreq = [this] { return Driver().MinFreq(); };
    if (steps.Holds([&] { return setting.oscOut > maxFreq(); })) toLimit(maxFreq);
    if (steps.Holds([&] { return setting.oscOut < minFreq(); })) toLimit(minFreq);
    return setting;
}

int32_t clsVFO::OscFrequency(double tunedDHz, float ratio, bool hiSideLo) const {
    const double signal = tunedDHz + calibOffset_;
    const int32_t sum = VB::CLng(hiSideLo ? signal + ifOffset_ : signal - ifOffset_);  // a 32-bit sum
    return VB::CLng(std::abs(ratio * static_cast<double>(sum)));
}

int32_t clsVFO::OscFrequencyOf(double tunedDHz) const {
    return OscFrequency(tunedDHz, static_cast<float>(Ratio()), hiSideLo_);
}

std::pair<int32_t, int32_t> clsVFO::TuningRange() const {
    const auto reached = [this](int32_t limit) { return AtResolution(Settle(limit).tuned); };
    return {reached(rxMinFreq_), reached(rxMaxFreq_)};
}

void clsVFO::ClampToLimits() {
    if (tunedFrequency_ > rxMaxFreq_) tunedFrequency_ = rxMaxFreq_;
    if (tunedFrequency_ < rxMinFreq_) tunedFrequency_ = rxMinFreq_;
}

double clsVFO::Inc_Freq(double* Increment) {
    const double asked = Increment != nullptr ? *Increment : 0;
    // A step asked for while a tuning or a step is written is made after it, from where that one
    // left the frequency: steps add up, and a tuning asked later replaces them.
    BusyGuard busy(tuneBusy_, [this, step = asked]() mutable { Inc_Freq(&step); }, Keep::Each);
    if (!busy) return 0;
    const Steps steps("clsVFO.Inc_Freq", Skip::Always);
    const bool autoUpdate = autoUpdate_;
    autoUpdate_ = false;
    lastSnapped_ = tuneStepLSD_ == 0 ? tunedFrequency_ : VB::Int(tunedFrequency_ / tuneStepLSD_ + 0.5) * tuneStepLSD_;
    const double step = Increment != nullptr && *Increment != 0 ? *Increment : tuneStep_;
    steps.Run([&] { Tune(VB::CLng(lastSnapped_ + step)); });
    autoUpdate_ = autoUpdate;
    return TunedFrequency();
}

double clsVFO::Dec_Freq(double* Decrement) {
    double none = 0;
    double& step = Decrement != nullptr ? *Decrement : none;
    if (step == 0) step = tuneStep_;
    step = -std::abs(step);
    return Inc_Freq(&step);
}

double clsVFO::SavedTuneStep() const { return VB::Int(tuneStep_ + 0.5); }

const SettingsTable<clsVFO>& clsVFO::Settings() {
    using V = clsVFO;
    static const SettingsTable<clsVFO> table{
        {"IFFrequency", &V::IFFrequency, &V::IFFrequency, -MaxHz, MaxHz},
        {"HiSideLo", &V::HiSideLo, &V::HiSideLo},
        {"AutoUpdate", &V::AutoUpdate, &V::AutoUpdate},
        {"TunedFrequency", &V::TunedFrequency, &V::RestoredTunedFrequency},
        // Set-up has read these keys within their ranges and reported a value outside them; here
        // such a value keeps what set-up gave.
        {"TuneStep", &V::SavedTuneStep, &V::RestoredTuneStep, double(MinTuneStep), double(MaxTuneStep)},
        {"OscMultiplier", &V::OscMultiplier, &V::RestoredOscMultiplier, 1, MaxOscMultiplier},
        {"PLLMultiplier", &V::PLLMultiplier, &V::RestoredPLLMultiplier, 1, MaxPLLMultiplier},
        {"CalibOffset", &V::CalibOffset, &V::CalibOffset, -MaxHz, MaxHz},
        {"DDSInterfaceType", &V::DDSInterfaceType, &V::DDSInterfaceType},
        {"CanDoRxHWReset", &V::CanDoRxHWReset, &V::CanDoRxHWReset},
    };
    return table;
}

// Nothing before set-up has named the section: a VFO released unnamed leaves no stray section.
void clsVFO::RestoreSettings() {
    if (!name_.isEmpty()) Settings().Restore(*this, name_);
}

void clsVFO::SaveSettings() {
    if (!name_.isEmpty()) Settings().Save(*this, name_);
}

void clsVFO::Release() {
    SaveSettings();
    oscType_.reset();
    rxResetTimer_ = nullptr;
}

DDSChip& clsVFO::Driver() const {
    if (!oscType_) throw NoObjectError("clsVFO.OscType");
    return *oscType_;
}

clsVFO& SharedVFO() {
    if (!PublicVars.VFO) throw NoObjectError("PublicVars.VFO");
    auto* vfo = dynamic_cast<clsVFO*>(PublicVars.VFO.get());
    if (vfo == nullptr) throw TypeMismatchError("PublicVars.VFO");
    return *vfo;
}
