#pragma once
// The driver of receivers whose oscillator an ExtIO plug-in sets: each frequency goes to the
// plug-in's SetHWLO in whole hertz. Float limits, clamped to MaxFreq only, no clock test; its
// Initialise restores the settings and leaves the plug-in alone.

#include "tuning/DDSChip.h"
#include "tuning/clsExtio.h"

class clsEXTIODDS : public DDSChipCommon {
public:
    clsEXTIODDS()
        : DDSChipCommon({.name = QStringLiteral("clsExtioDDS"),
                         .clkIn = 100000000,
                         .limits = DDSChipVariant::Limits::Float,
                         .clockTest = false,
                         .restoresOnInitialise = true,
                         .settings = &DDSChipKeys::BaseAutoRefresh()}) {}
    bool AutoRefresh() const override { return autoRefresh_; }
    void AutoRefresh(bool value) override { autoRefresh_ = value; }
    int32_t RigNo() const override { return rigNo_; }
    void RigNo(int32_t value) override { rigNo_ = value; }
    QString RigDesc() const override { return rigDesc_; }
    void RigDesc(const QString& value) override { rigDesc_ = value; }
    // The library the plug-in interface holds; empty after a failed load.
    QString LibraryName() const override { return plugIn_.LibraryName(); }
    // Loads the plug-in afresh (the one held before is released), makes the program folder the
    // current folder and runs its InitHW and OpenHW, whose results nothing checks. Failures are
    // shown in message boxes during this write only; later ones, at every frequency sent, are
    // traced.
    void LibraryName(const QString& value) override;

private:
    // SetHWLO of f / 10 truncated; the result is empty, sent or not.
    std::optional<int32_t> SendFrequency(int32_t f) override;

    clsExtio plugIn_;
    bool autoRefresh_ = false;
    int32_t rigNo_ = 0;
    QString rigDesc_;
    // What the plug-in's InitHW gave; kept, never used.
    QString hardwareName_;
    QString hardwareModel_;
    int32_t hardwareType_ = 0;
};
