#pragma once
// The VFO: the tuned frequency and the receiver model's frequency plan (IF and calibration
// offsets, injection side, multipliers, receiver limits, tuning step and grid). Every tuned
// frequency becomes an oscillator frequency kept inside the driver's range and is handed to the
// driver. Frequencies are in 0.1 Hz unless a member says Hz. The tuning operations skip a failing
// statement and go on, in development mode too: a driver that lacks a member must not stop tuning.

#include "app/BusyGuard.h"
#include "app/VFOService.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <utility>

class DDSChip;
class OneShotTimer;
template <typename Object>
class SettingsTable;

class clsVFO : public VFOService {
public:
    clsVFO();

    // Reset the receiver hardware before the next tuning change.
    bool DoRxReset() const { return doRxReset_; }
    void DoRxReset(bool value) { doRxReset_ = value; }
    // The user has the hardware reset on; saved and restored.
    bool CanDoRxHWReset() const { return canDoRxHWReset_; }
    void CanDoRxHWReset(bool value) { canDoRxHWReset_ = value; }
    // The pause after the last tuning change before the reset is due, ms.
    int32_t RxResetTimeOut() const { return rxResetTimeOut_; }
    void RxResetTimeOut(int32_t ms) { rxResetTimeOut_ = ms; }
    // The reset countdown; not owned here, null when none is attached.
    OneShotTimer* RXResetTimer() const { return rxResetTimer_; }
    void RXResetTimer(OneShotTimer* timer) { rxResetTimer_ = timer; }

    // The most hertz a frequency of the plan may be: the VFO holds tenths of a hertz in 32 bits.
    static constexpr int32_t MaxHz = 214748364;
    // A stored step (0.1 Hz) lies within the tuning-step table's: 0 would snap by dividing by it.
    static constexpr int32_t MinTuneStep = 1;
    static constexpr int32_t MaxTuneStep = 100000;
    // The largest oscillator multiplier the configuration offers; 0 would stop every tuning.
    static constexpr int32_t MaxOscMultiplier = 8;
    // The largest PLL multiplier the configuration offers (2 to the 15th); 0 would divide by it.
    static constexpr int32_t MaxPLLMultiplier = 32768;

    // Receiver limits, Hz, held x 10 (OverflowError when that does not fit); read back rounded.
    int32_t RXMinFreq() const;
    void RXMinFreq(int32_t hz);
    int32_t RxMaxFreq() const;
    void RxMaxFreq(int32_t hz);

    // While true, writes of TuneStep and TuneStepLSD are ignored.
    bool TuneStepLock() const { return tuneStepLock_; }
    void TuneStepLock(bool value) { tuneStepLock_ = value; }
    // The step; a write sets the grid to the same value.
    double TuneStep() const { return tuneStep_; }
    void TuneStep(double dHz);
    // The grid a step first snaps to; at most 10000.
    double TuneStepLSD() const { return tuneStepLSD_; }
    void TuneStepLSD(double dHz);

    int32_t DDSInterfaceType() const { return ddsInterfaceType_; }
    void DDSInterfaceType(int32_t code) { ddsInterfaceType_ = code; }
    // The settings section, "RXModel." and the model name.
    QString Name() const { return name_; }
    void Name(const QString& value) { name_ = value; }
    // The oscillator-refresh timer may re-send the setting.
    bool AutoUpdate() const { return autoUpdate_; }
    void AutoUpdate(bool value) { autoUpdate_ = value; }

    // A write stores the multiplier and gives the driver the scaling OscMultiplier / PLLMultiplier.
    int32_t OscMultiplier() const override { return oscMultiplier_; }
    void OscMultiplier(int32_t value);
    int32_t PLLMultiplier() const { return pllMultiplier_; }
    void PLLMultiplier(int32_t value);

    // The frequency last computed for the driver, cut down to the tuning resolution; a write
    // stores it and sends nothing.
    int32_t OscOut() const override;
    void OscOut(int32_t dHz) { oscOut_ = dHz; }
    bool HiSideLo() const override { return hiSideLo_; }
    void HiSideLo(bool value) override { hiSideLo_ = value; }
    // Offsets, Hz, held x 10; read as Int(held / 10 + 0.5).
    int32_t CalibOffset() const;
    void CalibOffset(int32_t hz);
    int32_t IFFrequency() const override;
    void IFFrequency(int32_t hz);

    // Cut down (towards zero) to a multiple of ten times the model's tuning resolution. A write
    // tunes: the magnitude, clamped to the receiver limits, the reset countdown restarted (or the
    // due reset done), then Refresh. A write arriving while one runs is dropped.
    int32_t TunedFrequency() const override;
    void TunedFrequency(int32_t dHz) override;
    // TunedFrequency with at least nine digits; a write changes nothing.
    QString FormattedTunedFreq() const;
    void FormattedTunedFreq(const QString&) {}

    // The oscillator driver; none until receiver set-up attaches one.
    std::shared_ptr<DDSChip> OscType() const { return oscType_; }
    void OscType(std::shared_ptr<DDSChip> driver) { oscType_ = std::move(driver); }
    int32_t OscBaseFrequency() const override;

    // The oscillator frequency of the tuned frequency, kept inside the receiver limits and the
    // driver's range (the tuned frequency follows it to the edge), sent to the driver.
    void Refresh();
    // The oscillator frequency (0.1 Hz) that Refresh computes for a tuned frequency, before any
    // limit applies: OscMultiplier / PLLMultiplier x (tuned + CalibOffset +/- IFFrequency), its
    // magnitude. OverflowError when it does not fit 32 bits; DivisionByZeroError for a PLL
    // multiplier of 0.
    int32_t OscFrequencyOf(double tunedDHz) const;
    // The lowest and the highest tuned frequency a tuning reaches, as TunedFrequency reads them:
    // the receiver limits, each moved to where the oscillator reaches when it lies beyond (a
    // crystal receiver's span about its crystal).
    std::pair<int32_t, int32_t> TuningRange() const;
    // One step up from the tuned frequency first snapped to the grid: by Increment when it is
    // given and non-zero, else by TuneStep. A grid of 0 does not snap. Returns the tuned frequency
    // as read; 0 for a step asked while another is made, which is made after it.
    double Inc_Freq(double* Increment = nullptr);
    // As Inc_Freq, downwards; Decrement is overwritten with the signed step taken.
    double Dec_Freq(double* Decrement = nullptr);

    // The frequency plan in the section Name (nothing while it is empty). A restore neither clamps nor refreshes: the tuned
    // frequency, step and multipliers are taken as stored, the grid and the driver's scaling
    // stay as they are.
    void RestoreSettings();
    void SaveSettings();
    // Termination: the settings saved, the driver and the timer let go.
    void Release();

private:
    static const SettingsTable<clsVFO>& Settings();
    // The values as saved, and restored straight into the held values.
    double SavedTuneStep() const;
    void RestoredTuneStep(double dHz) { tuneStep_ = dHz; }
    void RestoredTunedFrequency(int32_t dHz) { tunedFrequency_ = dHz; }
    void RestoredOscMultiplier(int32_t value) { oscMultiplier_ = value; }
    void RestoredPLLMultiplier(int32_t value) { pllMultiplier_ = value; }

    DDSChip& Driver() const;
    // Sets and writes a tuning; its caller holds tuneBusy_.
    void Tune(int32_t dHz);
    // OscMultiplier / PLLMultiplier; DivisionByZeroError for a PLL multiplier of 0.
    double Ratio() const;
    // The held tuned frequency inside the receiver limits; the lower wins when they cross.
    void ClampToLimits();
    int32_t OscFrequency(double tunedDHz, float ratio, bool hiSideLo) const;
    // Where a tuning to a frequency within the limits settles: the injection side, the
    // oscillator frequency, and the tuned frequency moved with it to the driver's nearer limit
    // when it lies beyond. A step that fails keeps what was held before it.
    struct Setting {
        int32_t tuned;
        bool hiSideLo;
        int32_t oscOut;
    };
    Setting Settle(int32_t tunedDHz) const;

    bool doRxReset_ = false;
    bool canDoRxHWReset_ = false;
    std::shared_ptr<DDSChip> oscType_;
    int32_t tunedFrequency_ = 100000000;
    int32_t ifOffset_ = 0;
    int32_t calibOffset_ = 0;
    bool hiSideLo_ = true;
    int32_t oscOut_ = 0;
    int32_t oscMultiplier_ = 1;
    int32_t pllMultiplier_ = 1;
    bool autoUpdate_ = false;
    double tuneStep_ = 0;
    double tuneStepLSD_ = 0;
    QString name_;
    int32_t ddsInterfaceType_ = 0;
    bool tuneStepLock_ = false;
    int32_t rxMaxFreq_ = 0;
    int32_t rxMinFreq_ = 0;
    OneShotTimer* rxResetTimer_ = nullptr;
    int32_t rxResetTimeOut_ = 5000;

    // A tuning or a step asked for while one is written (a driver's wait lets a timer in) is kept
    // and made after it: a tuning replaces what was kept before it, steps up and down are each
    // made in turn. The refresh is redone by the tuning that holds it.
    BusyFlag tuneBusy_;
    bool refreshBusy_ = false;
    double lastSnapped_ = 0;
};

// PublicVars.VFO as its own class, for the callers above the tuning code; NoObjectError when
// there is none.
clsVFO& SharedVFO();
