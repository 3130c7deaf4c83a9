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

class DDSInterface;
class clsVFO;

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

protected:
    [[noreturn]] void Missing(const char* member) const;
};

// Member name -> the driver classes that offer it.
const MemberTable& DDSChipMemberTable();

// The state every driver keeps for the common members; the drivers add their device protocol.
class DDSChipCommon : public DDSChip {
public:
    clsVFO* Parent() const override { return parent_; }
    void Parent(clsVFO* vfo) override { parent_ = vfo; }
    QString Name() const override { return name_; }
    void Name(const QString& value) override { name_ = value; }
    QString RxName() const override { return rxName_; }
    void RxName(const QString& value) override { rxName_ = value; }
    // Stored as the clock in 0.1 Hz; read back in Hz rounded, halves upwards.
    double ClkIn() const override;
    void ClkIn(double hz) override;
    int32_t BaseFrequency() const override { return baseFrequency_; }
    void BaseFrequency(int32_t hz) override { baseFrequency_ = hz; }
    std::shared_ptr<DDSInterface> IFHandler() const override { return ifHandler_; }
    void IFHandler(std::shared_ptr<DDSInterface> handler) override { ifHandler_ = std::move(handler); }
    float FreqScaling() const override { return freqScaling_; }
    void FreqScaling(double value) override { freqScaling_ = static_cast<float>(value); }
    bool Initialised() const override { return initialised_; }
    double MaxFreq() const override { return maxFreq_; }
    void MaxFreq(double dHz) override { maxFreq_ = dHz; }
    double MinFreq() const override { return minFreq_; }
    void MinFreq(double dHz) override { minFreq_ = dHz; }
    int32_t CurrentTuningWord() const override { return currentTuningWord_; }
    bool CMDOutActive() const override { return cmdOutActive_; }
    void CMDOutActive(bool value) override { cmdOutActive_ = value; }

    // 2^32 divided by the stored clock: the tuning-word increment per 0.1 Hz.
    double TuningFactor() const { return tuningFactor_; }

protected:
    DDSChipCommon(const QString& name, double clkInHz);

    clsVFO* parent_ = nullptr;
    QString name_;
    QString rxName_;
    double clockDHz_ = 0;
    double tuningFactor_ = 0;
    int32_t baseFrequency_ = 0;
    std::shared_ptr<DDSInterface> ifHandler_;
    float freqScaling_ = 1.0f;
    bool initialised_ = false;
    double maxFreq_ = 0;
    double minFreq_ = 0;
    int32_t currentTuningWord_ = 0;
    bool cmdOutActive_ = false;
};
