#pragma once
// The VFO: the tuned frequency and the drive of the current oscillator driver. Here the
// construction values and the readings the receive chains use; it drives no oscillator yet.

#include "app/VFOService.h"

#include <cstdint>
#include <memory>

class DDSChip;

class clsVFO : public VFOService {
public:
    clsVFO();

    // 0.1 Hz, cut down (towards zero) to a multiple of ten times the model's resolution.
    int32_t TunedFrequency() const override;
    void TunedFrequency(int32_t dHz) { tunedFrequency_ = dHz; }
    int32_t OscOut() const override { return oscOut_; }
    int32_t OscMultiplier() const override { return oscMultiplier_; }
    void OscMultiplier(int32_t value) { oscMultiplier_ = value; }
    int32_t PLLMultiplier() const { return pllMultiplier_; }
    void PLLMultiplier(int32_t value) { pllMultiplier_ = value; }
    int32_t IFFrequency() const override { return ifFrequency_; }
    void IFFrequency(int32_t hz) { ifFrequency_ = hz; }
    bool HiSideLo() const override { return hiSideLo_; }
    void HiSideLo(bool value) override { hiSideLo_ = value; }
    int32_t RxResetTimeOut() const { return rxResetTimeOut_; }
    void RxResetTimeOut(int32_t ms) { rxResetTimeOut_ = ms; }
    bool DoRxReset() const { return doRxReset_; }
    void DoRxReset(bool value) { doRxReset_ = value; }

    std::shared_ptr<DDSChip> OscType() const { return oscType_; }
    void OscType(std::shared_ptr<DDSChip> driver) { oscType_ = std::move(driver); }
    int32_t OscBaseFrequency() const override;

private:
    int32_t tunedFrequency_ = 100000000;
    int32_t oscOut_ = 0;
    int32_t oscMultiplier_ = 1;
    int32_t pllMultiplier_ = 1;
    int32_t ifFrequency_ = 0;
    bool hiSideLo_ = true;
    int32_t rxResetTimeOut_ = 5000;
    bool doRxReset_ = false;
    std::shared_ptr<DDSChip> oscType_;
};
