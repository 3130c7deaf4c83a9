#pragma once
// What the block loop, the receive chains, the post-block work and the filter rebuild use of
// the display object; the display (clsSpectrumAnalyser) lives above them.

#include <cstdint>

class SpectrumAnalyserService {
public:
    virtual ~SpectrumAnalyserService() = default;

    bool Active = false;           // samples are loaded only while the display is on
    int32_t FStart = 0;            // Hz of the first and the last display column
    int32_t FEnd = 0;
    int32_t FOffset = 0;           // Hz added to the frequency scale
    bool ReverseSpectrum = false;  // draw the spectrum mirrored

    virtual bool IQMode() const = 0;
    virtual void IQMode(bool value) = 0;
    // Two blocks of 2048 samples for the next redraw.
    virtual void LoadSamples_INT16(const int16_t* first, const int16_t* second) = 0;
    virtual void LoadSamples_S(const float* samplesIin, const float* samplesQin) = 0;
    // Places the pass-band marker; ignores its own errors.
    virtual void UpdateShpScopeTune() = 0;
    virtual void LoadFilterCoeffs_T_S(const float* taps, int32_t count) = 0;
};
