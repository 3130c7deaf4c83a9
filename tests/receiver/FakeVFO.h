#pragma once
// A VFO tuned to a fixed frequency, its oscillator at a fixed output.

#include "app/VFOService.h"

class FakeVFO final : public VFOService {
public:
    int32_t TunedFrequency() const override { return tuned; }
    void TunedFrequency(int32_t dHz) override { tuned = dHz; }
    int32_t OscOut() const override { return osc; }
    int32_t OscMultiplier() const override { return 1; }
    int32_t IFFrequency() const override { return 0; }
    bool HiSideLo() const override { return false; }
    void HiSideLo(bool) override {}
    int32_t OscBaseFrequency() const override { return base; }

    int32_t tuned = 70'000'000;  // 7 MHz
    int32_t osc = 0;
    int32_t base = 0;  // Hz
};
