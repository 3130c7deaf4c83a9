/*
 * Turns a requested frequency into a clamped one and a 32-bit tuning word, and keeps the clock,
 * limits and settings this rests on. Writing the clock or the base recomputes limits, and the
 * clock also gives the tuning factor. Initialise restores or checks the settings, then runs the
 * driver's InitialiseDevice; SetFrequency passes requests through Accept to the driver's
 * SendFrequency. Busy flags turn away nested calls to either. The base interface answers a member
 * that a driver lacks with an error.
 */
#include "tuning/DDSChip.h"

#include "app/App.h"
#include "app/BusyGuard.h"
#include "app/VB.h"
#include "platform/SettingsTable.h"
#include "platform/UserDialogs.h"
#include "platform/ValueText.h"
#include "platform/VBError.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {
const char* const ClockKey = "CLKIn";
}  // namespace

// Name() is virtual, so the error carries the actual driver's name. Because this never returns,
// the value-returning members below need no return statement.
void DDSChip::Missing(const char* member) const {
    throw MissingMemberError(Name().toStdString() + "." + member);
}

// Name is the one member every driver has; the base still answers it, so the error can say
// whose member is missing.
QString DDSChip::Name() const { return QStringLiteral("DDSChip"); }

clsVFO* DDSChip::Parent() const { Missing("Parent"); }
void DDSChip::Parent(clsVFO*) { Missing("Parent"); }
void DDSChip::Name(const QString&) { Missing("Name"); }
QString DDSChip::RxName() const { Missing("RxName"); }
void DDSChip::RxName(const QString&) { Missing("RxName"); }
double DDSChip::ClkIn() const { Missing("ClkIn"); }
void DDSChip::ClkIn(double) { Missing("ClkIn"); }
int32_t DDSChip::BaseFrequency() const { Missing("BaseFrequency"); }
void DDSChip::BaseFrequency(int32_t) { Missing("BaseFrequency"); }
std::shared_ptr<DDSInterface> DDSChip::IFHandler() const { Missing("IFHandler"); }
void DDSChip::IFHandler(std::shared_ptr<DDSInterface>) { Missing("IFHandler"); }
float DDSChip::FreqScaling() const { Missing("FreqScaling"); }
void DDSChip::FreqScaling(double) { Missing("FreqScaling"); }
int32_t DDSChip::Initialise() { Missing("Initialise"); }
bool DDSChip::Initialised() const { Missing("Initialised"); }
double DDSChip::MaxFreq() const { Missing("MaxFreq"); }
void DDSChip::MaxFreq(double) { Missing("MaxFreq"); }
double DDSChip::MinFreq() const { Missing("MinFreq"); }
void DDSChip::MinFreq(double) { Missing("MinFreq"); }
std::optional<int32_t> DDSChip::SetFrequency(int32_t) { Missing("SetFrequency"); }
int32_t DDSChip::CurrentTuningWord() const { Missing("CurrentTuningWord"); }
void DDSChip::Refresh() { Missing("Refresh"); }
bool DDSChip::CMDOutActive() const { Missing("CMDOutActive"); }
void DDSChip::CMDOutActive(bool) { Missing("CMDOutActive"); }
void DDSChip::SaveSettings() { Missing("SaveSettings"); }
void DDSChip::RestoreSettings() { Missing("RestoreSettings"); }
bool DDSChip::AutoRefresh() const { Missing("AutoRefresh"); }
void DDSChip::AutoRefresh(bool) { Missing("AutoRefresh"); }
bool DDSChip::CalibMode() const { Missing("CalibMode"); }
void DDSChip::CalibMode(bool) { Missing("CalibMode"); }
void DDSChip::InitialiseChip() { Missing("InitialiseChip"); }
QString DDSChip::LibraryName() const { Missing("LibraryName"); }
void DDSChip::LibraryName(const QString&) { Missing("LibraryName"); }
int32_t DDSChip::RigNo() const { Missing("RigNo"); }
void DDSChip::RigNo(int32_t) { Missing("RigNo"); }
QString DDSChip::RigDesc() const { Missing("RigDesc"); }
void DDSChip::RigDesc(const QString&) { Missing("RigDesc"); }
int32_t DDSChip::XtalCap() const { Missing("XtalCap"); }
void DDSChip::XtalCap(int32_t) { Missing("XtalCap"); }
int32_t DDSChip::OscOut() const { Missing("OscOut"); }
void DDSChip::OscOut(int32_t) { Missing("OscOut"); }

// Kept by hand beside the overrides: a driver that gains or loses a member needs its row changed
// too. TakeFineTuning has no row because its base version answers with no value instead of
// raising.
const MemberTable& DDSChipMemberTable() {
    static const QStringList all = {"clsAD9835", "clsAD9850", "clsAD9851", "clsAD9951",
                                    "clsCY27EE16", "clsSoftDDS", "clsHamlib", "clsEXTIODDS"};
    static const MemberTable table = {
        {"Parent", all},
        {"Name", all},
        {"RxName", all},
        {"ClkIn", all},
        {"BaseFrequency", all},
        {"IFHandler", all},
        {"FreqScaling", all},
        {"Initialise", all},
        {"Initialised", all},
        {"MaxFreq", all},
        {"MinFreq", all},
        {"SetFrequency", all},
        {"CurrentTuningWord", all},
        {"Refresh", all},
        {"CMDOutActive", all},
        {"SaveSettings", all},
        {"RestoreSettings", all},
        {"AutoRefresh", {"clsAD9850", "clsAD9851", "clsHamlib", "clsEXTIODDS", "clsCY27EE16"}},
        {"CalibMode", {"clsAD9951", "clsCY27EE16"}},
        {"InitialiseChip", {"clsAD9951"}},
        {"LibraryName", {"clsEXTIODDS"}},
        {"RigNo", {"clsHamlib", "clsEXTIODDS"}},
        {"RigDesc", {"clsHamlib", "clsEXTIODDS"}},
        {"XtalCap", {"clsCY27EE16"}},
        {"OscOut", {"clsSoftDDS"}},
    };
    return table;
}

namespace DDSChipKeys {

namespace {
using Entry = SettingsTable<DDSChip>::Entry;
// The tuning word divides by the clock.
const Entry Clock{ClockKey, &DDSChip::ClkIn, &DDSChip::ClkIn, 1.0, double(std::numeric_limits<int32_t>::max())};
const Entry Base{"BaseFrequency", &DDSChip::BaseFrequency, &DDSChip::BaseFrequency};
const Entry AutoRefresh{"AutoRefresh", &DDSChip::AutoRefresh, &DDSChip::AutoRefresh};
}  // namespace

// The entries name DDSChip members, which are virtual, so reading or writing a key reaches the
// driver's own override. A driver should therefore be given a table whose members it overrides;
// AutoRefresh, for one, raises MissingMemberError in the base.
const SettingsTable<DDSChip>& ClockBase() {
    static const SettingsTable<DDSChip> table{Clock, Base};
    return table;
}

const SettingsTable<DDSChip>& ClockBaseAutoRefresh() {
    static const SettingsTable<DDSChip> table{Clock, Base, AutoRefresh};
    return table;
}

const SettingsTable<DDSChip>& ClockBaseAutoRefreshRig() {
    static const SettingsTable<DDSChip> table{Clock, Base, AutoRefresh, {"RigNo", &DDSChip::RigNo, &DDSChip::RigNo},
                                              {"RigDesc", &DDSChip::RigDesc, &DDSChip::RigDesc}};
    return table;
}

const SettingsTable<DDSChip>& ClockBaseAutoRefreshXtalCap() {
    static const SettingsTable<DDSChip> table{Clock, Base, AutoRefresh,
                                              // A byte sent to the chip, as the configuration's slider sets it.
                                              {"XtalCap", &DDSChip::XtalCap, &DDSChip::XtalCap, 0, 255}};
    return table;
}

const SettingsTable<DDSChip>& BaseAutoRefresh() {
    static const SettingsTable<DDSChip> table{Base, AutoRefresh};
    return table;
}

}  // namespace DDSChipKeys

void DDSChipLimit::Store(double dHz) {
    if (type_ == DDSChipVariant::Limits::Integer) {
        integer_ = VB::CLng(dHz);
    } else {
        // Tested before the cast, since converting a double beyond the float range is undefined.
        // Throwing here also leaves the old limit in place.
        if (std::abs(dHz) > std::numeric_limits<float>::max()) throw OverflowError("DDSChip limit");
        single_ = static_cast<float>(dHz);
    }
}

void DDSChipLimit::LowerTo(double ceiling) {
    if (Value() <= ceiling) return;
    if (type_ == DDSChipVariant::Limits::Integer) {
        integer_ = static_cast<int32_t>(std::floor(ceiling));
    } else {
        single_ = static_cast<float>(ceiling);
        // The cast rounds to the nearest float, which can lie above the ceiling. Floats near
        // 900,000,000 are 64 apart, so a ceiling of 899,999,999 becomes 900,000,000 and is stepped
        // down to 899,999,936.
        if (single_ > ceiling) single_ = std::nextafter(single_, -std::numeric_limits<float>::infinity());
    }
}

namespace {
// A computed limit that does not fit its type keeps its previous value; nothing is reported.
template <typename Store>
void KeepIfItDoesNotFit(Store&& store) {
    // This works because Store throws before it assigns, so a failed store has changed nothing.
    try {
        store();
    } catch (const OverflowError&) {
    }
}
}  // namespace

DDSChipCommon::DDSChipCommon(const DDSChipVariant& variant)
    : variant_(variant), name_(variant.name), maxFreq_(variant.limits), minFreq_(variant.limits) {
    // During construction this runs the ClkIn of this class, even if a driver overrides it. A
    // variant with a clock of 0 makes the constructor throw DivisionByZeroError.
    ClkIn(variant.clkIn);
}

double DDSChipCommon::ClkIn() const { return std::floor(clockDHz_ / 10.0 + 0.5); }

void DDSChipCommon::ClkIn(double hz) {
    clockDHz_ = hz * 10.0;
    clockNoticeShown_ = false;
    if (variant_.clockWriteSetsBoth) {
        SetRangeLimits();
    } else {
        // On this path only the upper limit follows the clock: half of it, without base or
        // scaling, until a BaseFrequency write applies the range formula. MinFreq stays as it was.
        KeepIfItDoesNotFit([&] { maxFreq_.Store(clockDHz_ / 2); });
        CapMaxFreq();
    }
    tuningFactor_ = clockDHz_ != 0 ? 4294967296.0 / clockDHz_ : 0.0;
    // Thrown last, so that the clock, limits and factor are already stored. A caller that catches
    // the error leaves a factor of 0, which the clock test in Accept recognises.
    if (clockDHz_ == 0) throw DivisionByZeroError(name_.toStdString() + ".ClkIn");
}

void DDSChipCommon::BaseFrequency(int32_t hz) {
    baseFrequency_ = hz;
    SetRangeLimits();
}

void DDSChipCommon::SetRangeLimits() {
    // With a clock of 180,000,000 Hz, divisor 2, scaling 1 and base 0, the span is 90,000,000 Hz
    // and the limits come to plus and minus 900,000,000 in 0.1 Hz, before the cap and the rule
    // against negative minimums.
    const double span = ClkIn() / variant_.clockDivisor * freqScaling_;
    KeepIfItDoesNotFit([&] { maxFreq_.Store((span + baseFrequency_) * 10); });
    // Goes through the member and not straight to minFreq_.Store, so that the rule for negative
    // values applies here too.
    KeepIfItDoesNotFit([&] { MinFreq((baseFrequency_ - span) * 10); });
    CapMaxFreq();
}

void DDSChipCommon::CapMaxFreq() {
    // At 180 MHz this caps the limit at 899,999,999, whose word is 2,147,483,646. One step higher
    // the word would be 2^31, just past the 32-bit signed range.
    if (variant_.capBelowHalfClock && clockDHz_ > 0) maxFreq_.LowerTo(std::floor(clockDHz_ / 2) - 1);
}

void DDSChipCommon::MinFreq(double dHz) {
    minFreq_.Store(dHz);
    if (variant_.minFreqNotNegative && minFreq_.Value() < 0) minFreq_.Store(0);
}

// For 10 MHz on a 180 MHz clock, f is 100,000,000 and the product is about 238,609,294.2, giving
// the word 238,609,294.
int32_t DDSChipCommon::TuningWord(int32_t f) const { return VB::CLng(f * tuningFactor_); }

void DDSChipCommon::SetTuningWordOrTwo(int32_t f) {
    // Set beforehand because a throwing TuningWord skips the assignment below and leaves this
    // value standing.
    currentTuningWord_ = 2;
    try {
        currentTuningWord_ = TuningWord(f);
    } catch (const OverflowError&) {
        // 2 is sent.
    }
}

uint8_t DDSChipCommon::TuningWordByte(int k) const {
    // The word 238,609,294 is hexadecimal 0E38E38E, so k = 0 gives 8E and k = 3 gives 0E. Division
    // differs from a shift for negative words: -1 gives FF for byte 0 and 0 for the others.
    return uint8_t(int64_t(currentTuningWord_) / (int64_t(1) << (8 * k)));
}

std::shared_ptr<DDSInterface> DDSChipCommon::Handler() const {
    if (!ifHandler_) throw NoObjectError(name_.toStdString() + ".IFHandler");
    return ifHandler_;
}

int32_t DDSChipCommon::Initialise() {
    // Dropped when entered again: the chip is being initialised already.
    BusyGuard busy(initialiseBusy_);
    if (!busy) return 0;
    // Settings come before the device, so that InitialiseDevice already works with the restored
    // clock and base.
    if (variant_.restoresOnInitialise) RestoreSettings();
    else TellClockTaken();
    InitialiseDevice();
    // Set only after InitialiseDevice has returned. A SetFrequency made inside it is therefore
    // refused the first time, unless the variant tunes uninitialised, and an exception there
    // leaves the flag unchanged.
    initialised_ = true;
    AfterInitialise();
    return 0;
}

std::optional<int32_t> DDSChipCommon::SetFrequency(int32_t FrequencyToSet) {
    if (!initialised_ && !variant_.tunesUninitialised) return std::nullopt;
    // Dropped when entered again: the VFO keeps a tuning asked meanwhile and sets the frequency again.
    BusyGuard busy(setFrequencyBusy_);
    if (!busy) {
        if (variant_.sendsLateRequest) lateRequest_ = FrequencyToSet;
        return FrequencyToSet;
    }
    // Clears a request left behind when an earlier call ended in an exception before reaching it.
    lateRequest_.reset();
    // The loop that follows empties lateRequest_ before each Accept, so a request arriving during
    // that send is picked up by the next pass. The result belongs to the last request sent.
    std::optional<int32_t> result = Accept(FrequencyToSet);
    while (lateRequest_) result = Accept(*std::exchange(lateRequest_, std::nullopt));
    return result;
}

std::optional<int32_t> DDSChipCommon::Accept(int32_t request) {
    lastRequest_ = request;
    int32_t f = request;
    if (variant_.clamp != DDSChipVariant::Clamp::None && MaxFreq() < f) f = VB::CLng(MaxFreq());
    // Applied after the upper limit, so the lower one wins should the two ever cross.
    if (variant_.clamp == DDSChipVariant::Clamp::ToBoth && MinFreq() > f) f = VB::CLng(MinFreq());
    // Told without waiting, once for the clock: a box that waited stopped the load behind it.
    if (variant_.clockTest && !(tuningFactor_ > 0)) {
        // The flag is raised before the notice is shown, and a ClkIn write lowers it again.
        if (!std::exchange(clockNoticeShown_, true)) {
            Dialogs().Notice(QStringLiteral("The oscillator chip's clock is %1 Hz, so the receiver is not tuned.\n"
                                            "Enter the chip's clock in Hz as \"DDS Clock\" on the receiver page of "
                                            "the configuration.")
                                 .arg(QString::number(ClkIn(), 'f', 0)),
                             App::Title());
        }
        // The clamped frequency is returned although nothing was sent; the tuning word keeps its
        // previous value.
        return f;
    }
    return SendFrequency(f);
}

// A driver that does not read its keys runs on the model's clock, "DDSClock", and keeps its clock
// (set in the configuration or calibrated) there for the next start. A "CLKIn" that differs from
// the clock it starts on is the user's own: told, and kept as it was written; one that agrees
// follows the clock, so that a changed clock is not told at the next start.
void DDSChipCommon::TellClockTaken() {
    ownClockKey_ = false;
    if (rxName_.isEmpty()) return;
    const QString used = LongText(VB::CLng(ClkIn()));
    const QString stored = GetSetting(rxName_, ClockKey).trimmed();
    // Compared as text, so the same number written in another form counts as the user's own.
    ownClockKey_ = !stored.isEmpty() && stored != used;
    ReportSettingTaken(rxName_, ClockKey, QStringLiteral("DDSClock"), used);
}

void DDSChipCommon::SaveSettings() {
    if (rxName_.isEmpty()) return;
    // Read before the table is saved, because a table with the clock entry overwrites this key;
    // the user's text is put back afterwards.
    const QString ownClock = ownClockKey_ ? GetSetting(rxName_, ClockKey) : QString();
    variant_.settings->Save(*this, rxName_);
    if (!ownClock.isEmpty()) SaveSetting(rxName_, ClockKey, ownClock);
    if (!variant_.restoresOnInitialise) SaveSettingLong(rxName_, QStringLiteral("DDSClock"), VB::CLng(ClkIn()));
}

void DDSChipCommon::RestoreSettings() {
    if (!rxName_.isEmpty()) variant_.settings->Restore(*this, rxName_);
}

void DDSChipCommon::Release() {
    // Saving comes first, while the driver is still whole. One that was never initialised leaves
    // its stored keys untouched.
    if (initialised_) SaveSettings();
    ifHandler_.reset();
    parent_ = nullptr;
}
