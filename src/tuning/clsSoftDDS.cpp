#include "tuning/clsSoftDDS.h"

#include "app/ErrorPolicy.h"
#include "app/VB.h"
#include "platform/VBError.h"

clsSoftDDS::clsSoftDDS()
    : DDSChipCommon({.name = QStringLiteral("clsSoftDDS"),
                     .clkIn = 48000,
                     .clockDivisor = 4,
                     .clockWriteSetsBoth = true,
                     .clamp = DDSChipVariant::Clamp::ToBoth,
                     .tunesUninitialised = true,
                     .restoresOnInitialise = true,
                     .settings = &DDSChipKeys::ClockBase()}) {
    baseFrequency_ = 28304000;  // the crystal; the range stays the one of a base of 0
}

std::optional<int32_t> clsSoftDDS::SendFrequency(int32_t f) {
    SetTuningWordOrTwo(f);
    // A scaling of 0 has no offset: the mixer stays where it is rather than the call failing.
    if (freqScaling_ == 0) {
        ErrorPolicy::TraceSkipped("clsSoftDDS.SetFrequency", DivisionByZeroError("FreqScaling"));
        return f;
    }
    int32_t offset = VB::CLng((f - baseFrequency_ * 10.0) / 10 / freqScaling_);
    const int32_t limit = VB::CLng(ClkIn()) / 4;
    if (offset > limit) {
        offset = limit;
    } else if (offset < -limit) {
        offset = -limit;
    }
    fineTuning_ = FineTuning{FineTuning::Kind::Offset, offset};
    return f;
}
