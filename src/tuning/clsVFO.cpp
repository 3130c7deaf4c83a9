#include "tuning/clsVFO.h"

#include "app/SetupRXState.h"
#include "platform/VBError.h"
#include "tuning/DDSChip.h"

clsVFO::clsVFO() = default;

int32_t clsVFO::TunedFrequency() const {
    const int64_t step = 10 * static_cast<int64_t>(modSetupRX::TuneResolution);
    if (step == 0) return tunedFrequency_;
    return static_cast<int32_t>(tunedFrequency_ / step * step);
}

int32_t clsVFO::OscBaseFrequency() const {
    if (oscType_ == nullptr) throw NoObjectError("clsVFO.OscType");
    return oscType_->BaseFrequency();
}
