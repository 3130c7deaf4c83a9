#pragma once
// A driver whose device is a list: the tuning word of each frequency it sends. Built like the
// AD9850 unless given another variant: integer limits kept below half the clock, requests
// clamped to MaxFreq, the word 2 sent when a word does not fit.

#include "tuning/DDSChip.h"

#include <functional>
#include <vector>

class RecordingDriver final : public DDSChipCommon {
public:
    static DDSChipVariant AD9850Like() {
        return {.name = QStringLiteral("RecordingDriver"),
                .clkIn = 100000000,
                .capBelowHalfClock = true,
                .settings = &DDSChipKeys::ClockBase()};
    }
    explicit RecordingDriver(const DDSChipVariant& variant = AD9850Like()) : DDSChipCommon(variant) {}

    std::vector<int32_t> sent;
    int initialisedDevice = 0;
    // A message handler let in by a wait, or a failing handler call.
    std::function<void()> whileSending;
    std::function<void()> whileInitialising;

private:
    void InitialiseDevice() override {
        if (whileInitialising) whileInitialising();
        ++initialisedDevice;
    }
    std::optional<int32_t> SendFrequency(int32_t f) override {
        SetTuningWordOrTwo(f);
        if (whileSending) whileSending();
        sent.push_back(CurrentTuningWord());
        return f;
    }
};
