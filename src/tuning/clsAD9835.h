#pragma once
// The AD9835 direct digital synthesiser driver: 16-bit serial words, each framed by the chip's
// frame-sync line (the handler's update line, low during the word). Refresh re-tunes to the
// VFO's oscillator frequency, so a new clock takes effect at once.

#include "tuning/DDSChip.h"

class clsAD9835 : public DDSChipCommon {
public:
    clsAD9835()
        : DDSChipCommon({.name = QStringLiteral("clsAD9835"),
                         .clkIn = 5000000,
                         .capBelowHalfClock = true,
                         .clamp = DDSChipVariant::Clamp::ToBoth,
                         .restoresOnInitialise = true,
                         .settings = &DDSChipKeys::ClockBase()}) {}
    // Any error on the way (a word that does not fit, no handler, a member the handler lacks)
    // ends the call with no result and nothing more sent; CurrentTuningWord changes only when
    // the word fits.
    std::optional<int32_t> SetFrequency(int32_t FrequencyToSet) override;
    // SetFrequency of the shared VFO's OscOut, under CMDOutActive.
    void Refresh() override;

private:
    void InitialiseDevice() override;
    std::optional<int32_t> SendFrequency(int32_t f) override;
};
