#pragma once
// What the receive chains, the block loop and the post-block work use of the VFO; the VFO
// itself (clsVFO) lives with the tuning code above them.

#include <cstdint>

class VFOService {
public:
    virtual ~VFOService() = default;

    // Tuned frequency in 0.1 Hz, cut down to the model's tuning resolution; a write tunes.
    virtual int32_t TunedFrequency() const = 0;
    virtual void TunedFrequency(int32_t dHz) = 0;
    // The oscillator driver's output frequency, 0.1 Hz.
    virtual int32_t OscOut() const = 0;
    virtual int32_t OscMultiplier() const = 0;
    // IF offset, Hz.
    virtual int32_t IFFrequency() const = 0;
    virtual bool HiSideLo() const = 0;
    virtual void HiSideLo(bool value) = 0;
    // BaseFrequency (Hz) of the current oscillator driver: MissingMemberError when the driver
    // has none, NoObjectError when no driver is set.
    virtual int32_t OscBaseFrequency() const = 0;
};
