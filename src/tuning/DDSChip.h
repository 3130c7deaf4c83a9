#pragma once
// The member set of every oscillator driver. Callers reach the current driver only through this
// interface, as by member name: every member's base implementation raises MissingMemberError,
// and each driver overrides the members it offers (DDSChipMemberTable says which).
// Frequencies through SetFrequency, MaxFreq and MinFreq are in 0.1 Hz; ClkIn and BaseFrequency
// in Hz.

#include "tuning/MemberTable.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class DDSInterface;
class clsVFO;

// The part of a tuning that a driver leaves to the software oscillator, which moves the signal
// inside the sound-card band; the VFO applies it (SoftwareOscillator::Tune).
struct FineTuning {
    enum class Kind {
        Offset,     // hz: the mixer's whole offset from the crystal, as the BFO value holds it
        Remainder,  // hz: the LO below its whole kilohertz, 0 to 1000, which the chip is not set to
    };
    Kind kind = Kind::Offset;
    int32_t hz = 0;
    bool operator==(const FineTuning&) const = default;
};
template <typename Object>
class SettingsTable;

class DDSChip {
public:
    virtual ~DDSChip() = default;

    // The owning VFO; not owned here.
    virtual clsVFO* Parent() const;
    virtual void Parent(clsVFO* vfo);
    virtual QString Name() const;
    virtual void Name(const QString& value);
    // Settings section of the driver's keys; empty: nothing is saved or restored.
    virtual QString RxName() const;
    virtual void RxName(const QString& value);
    virtual double ClkIn() const;
    virtual void ClkIn(double hz);
    virtual int32_t BaseFrequency() const;
    virtual void BaseFrequency(int32_t hz);
    virtual std::shared_ptr<DDSInterface> IFHandler() const;
    virtual void IFHandler(std::shared_ptr<DDSInterface> handler);
    virtual float FreqScaling() const;
    virtual void FreqScaling(double value);
    virtual int32_t Initialise();
    virtual bool Initialised() const;
    virtual double MaxFreq() const;
    virtual void MaxFreq(double dHz);
    virtual double MinFreq() const;
    virtual void MinFreq(double dHz);
    // No value when not initialised; the request unchanged when refused as re-entrant; else
    // the clamped request.
    virtual std::optional<int32_t> SetFrequency(int32_t FrequencyToSet);
    virtual int32_t CurrentTuningWord() const;
    virtual void Refresh();
    virtual bool CMDOutActive() const;
    virtual void CMDOutActive(bool value);
    virtual void SaveSettings();
    virtual void RestoreSettings();

    // Members of some drivers only.
    virtual bool AutoRefresh() const;
    virtual void AutoRefresh(bool value);
    virtual bool CalibMode() const;
    virtual void CalibMode(bool value);
    virtual void InitialiseChip();
    virtual QString LibraryName() const;
    virtual void LibraryName(const QString& value);
    virtual int32_t RigNo() const;
    virtual void RigNo(int32_t value);
    virtual QString RigDesc() const;
    virtual void RigDesc(const QString& value);
    virtual int32_t XtalCap() const;
    virtual void XtalCap(int32_t value);
    virtual int32_t OscOut() const;
    virtual void OscOut(int32_t dHz);

    // What the last tuning left to the software oscillator, handed over once; none from a driver
    // that sets the whole frequency itself.
    virtual std::optional<FineTuning> TakeFineTuning() { return std::nullopt; }

protected:
    [[noreturn]] void Missing(const char* member) const;
};

// Member name -> the driver classes that offer it.
const MemberTable& DDSChipMemberTable();

// How one driver class keeps its limits and runs the common steps: a row of the drivers' variants.
struct DDSChipVariant {
    enum class Limits { Integer, Float };    // how MaxFreq and MinFreq are stored
    enum class Clamp { ToMax, ToBoth, None };  // what SetFrequency applies to a request

    QString name;                      // Name at construction
    double clkIn = 0;                  // ClkIn at construction, Hz
    Limits limits = Limits::Integer;
    int32_t clockDivisor = 2;          // the range is ClkIn / divisor x FreqScaling about the base
    bool clockWriteSetsBoth = false;   // a ClkIn write recomputes both limits by the range formula
    bool minFreqNotNegative = false;   // a negative MinFreq is kept as 0
    // MaxFreq is kept below half the clock, so that every request it lets through has a tuning
    // word: at or above half the clock the word would not fit and the chip would go to about 0 Hz
    // while the display shows the tuned frequency.
    bool capBelowHalfClock = false;
    Clamp clamp = Clamp::ToMax;
    bool tunesUninitialised = false;   // SetFrequency acts before the first Initialise
    bool clockTest = true;             // SetFrequency refuses a clock that is not positive
    bool restoresOnInitialise = false;
    // A request that comes while SetFrequency runs (from a handler that SetFrequency lets run)
    // is kept and sent when that call ends, the latest one; otherwise it is dropped.
    bool sendsLateRequest = false;
    const SettingsTable<DDSChip>* settings = nullptr;  // the keys saved and restored
};

// The drivers' settings keys, kept in the section RxName. The clock is written as "CLKIn" and
// found again under "ClkIn" (keys compare without regard to case).
namespace DDSChipKeys {
const SettingsTable<DDSChip>& ClockBase();
const SettingsTable<DDSChip>& ClockBaseAutoRefresh();
const SettingsTable<DDSChip>& ClockBaseAutoRefreshRig();
const SettingsTable<DDSChip>& ClockBaseAutoRefreshXtalCap();
const SettingsTable<DDSChip>& BaseAutoRefresh();
}  // namespace DDSChipKeys

// A frequency limit in the driver's own type: a 32-bit integer or a 32-bit float.
class DDSChipLimit {
public:
    explicit DDSChipLimit(DDSChipVariant::Limits type) : type_(type) {}
    double Value() const {
        return type_ == DDSChipVariant::Limits::Integer ? static_cast<double>(integer_) : static_cast<double>(single_);
    }
    // The integer rounded halves to even; OverflowError when it does not fit the type.
    void Store(double dHz);
    // Lowers the limit to at most `ceiling`, the largest value of the type not above it.
    void LowerTo(double ceiling);

private:
    DDSChipVariant::Limits type_;
    int32_t integer_ = 0;
    float single_ = 0;
};

// The behaviour every driver shares: clock, limits, tuning word, the common steps of
// SetFrequency and Initialise, and termination. A driver adds its device protocol through
// InitialiseDevice and SendFrequency.
class DDSChipCommon : public DDSChip {
public:
    clsVFO* Parent() const override { return parent_; }
    void Parent(clsVFO* vfo) override { parent_ = vfo; }
    QString Name() const override { return name_; }
    void Name(const QString& value) override { name_ = value; }
    QString RxName() const override { return rxName_; }
    void RxName(const QString& value) override { rxName_ = value; }
    // Stored as the clock in 0.1 Hz; read back in Hz rounded, halves upwards. A write sets the
    // limits from the clock and the tuning factor; a clock of 0 leaves the factor 0 and raises
    // DivisionByZeroError.
    double ClkIn() const override;
    void ClkIn(double hz) override;
    int32_t BaseFrequency() const override { return baseFrequency_; }
    // Stores the base and sets both limits by the range formula.
    void BaseFrequency(int32_t hz) override;
    std::shared_ptr<DDSInterface> IFHandler() const override { return ifHandler_; }
    void IFHandler(std::shared_ptr<DDSInterface> handler) override { ifHandler_ = std::move(handler); }
    float FreqScaling() const override { return freqScaling_; }
    // Counts from the next ClkIn or BaseFrequency write on.
    void FreqScaling(double value) override { freqScaling_ = static_cast<float>(value); }
    int32_t Initialise() override;
    bool Initialised() const override { return initialised_; }
    double MaxFreq() const override { return maxFreq_.Value(); }
    void MaxFreq(double dHz) override { maxFreq_.Store(dHz); }
    double MinFreq() const override { return minFreq_.Value(); }
    void MinFreq(double dHz) override;
    std::optional<int32_t> SetFrequency(int32_t FrequencyToSet) override;
    int32_t CurrentTuningWord() const override { return currentTuningWord_; }
    // Re-sends the last setting; a driver without a device to refresh does nothing.
    void Refresh() override {}
    bool CMDOutActive() const override { return cmdOutActive_; }
    void CMDOutActive(bool value) override { cmdOutActive_ = value; }
    std::optional<FineTuning> TakeFineTuning() override { return std::exchange(fineTuning_, std::nullopt); }
    // The variant's keys, while RxName is set; a restore reads each with the current value as
    // the default and writes it through its member, so the limits follow the clock and base.
    void SaveSettings() override;
    void RestoreSettings() override;

    // 2^32 divided by the stored clock: the tuning-word increment per 0.1 Hz.
    double TuningFactor() const { return tuningFactor_; }

    // Termination at shutdown: an initialised driver saves its settings; the handler and the
    // VFO are let go.
    void Release();

protected:
    explicit DDSChipCommon(const DDSChipVariant& variant);

    // The driver's own part of Initialise: the handler's lines to their start state, the device
    // programmed. Nothing by default.
    virtual void InitialiseDevice() {}
    // The last step of Initialise, once Initialised is set. Nothing by default.
    virtual void AfterInitialise() {}
    // The driver's own part of SetFrequency for the clamped request f: the device's words sent.
    // The result is SetFrequency's; by default f, with nothing sent.
    virtual std::optional<int32_t> SendFrequency(int32_t f) { return f; }

    // The tuning word of f (0.1 Hz): f x the tuning factor, halves to even; OverflowError when
    // it does not fit 32 bits (f at or above half the clock).
    int32_t TuningWord(int32_t f) const;
    // CurrentTuningWord becomes the word of f, or 2 (about 0 Hz) when that does not fit.
    void SetTuningWordOrTwo(int32_t f);
    // Byte k (0 the least significant) of CurrentTuningWord: the word divided by 256^k,
    // truncated toward zero, then its low 8 bits.
    uint8_t TuningWordByte(int k) const;
    // IFHandler, held for a whole sequence (a wait may let the handler be replaced); NoObjectError
    // when there is none.
    std::shared_ptr<DDSInterface> Handler() const;

    const DDSChipVariant variant_;
    clsVFO* parent_ = nullptr;
    QString name_;
    QString rxName_;
    double clockDHz_ = 0;
    double tuningFactor_ = 0;
    bool clockNoticeShown_ = false;  // told once for each clock written
    int32_t baseFrequency_ = 0;
    std::shared_ptr<DDSInterface> ifHandler_;
    float freqScaling_ = 1.0f;
    bool initialised_ = false;
    DDSChipLimit maxFreq_;
    DDSChipLimit minFreq_;
    int32_t currentTuningWord_ = 0;
    // The latest request that passed the initialised and re-entrance tests, before clamping.
    int32_t lastRequest_ = 0;
    bool cmdOutActive_ = false;
    // What SendFrequency leaves to the software oscillator, until the VFO takes it.
    std::optional<FineTuning> fineTuning_;

private:
    // A driver that does not read its keys: tells a "CLKIn" that differs from the clock it was
    // given, and marks that key the user's own.
    void TellClockTaken();
    bool ownClockKey_ = false;  // the section's "CLKIn" is the user's, kept as written
    // One request that passed the initialised and re-entrance tests: kept as the last one,
    // clamped, tested against the clock and sent.
    std::optional<int32_t> Accept(int32_t request);
    // Both limits from the clock as read, the scaling and the base.
    void SetRangeLimits();
    void CapMaxFreq();

    bool initialiseBusy_ = false;
    bool setFrequencyBusy_ = false;
    std::optional<int32_t> lateRequest_;
};
