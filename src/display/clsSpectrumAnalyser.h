#pragma once
// The spectrum and scope display object: the members the receive chains use. It keeps the I/Q
// mode and ignores the samples, the tuning mark and the filter taps it is handed; it draws nothing.

#include "app/SpectrumAnalyserService.h"

class clsSpectrumAnalyser : public SpectrumAnalyserService {
public:
    bool IQMode() const override { return iqMode_; }
    void IQMode(bool value) override { iqMode_ = value; }
    void LoadSamples_INT16(const int16_t* first, const int16_t* second) override;
    void LoadSamples_S(const float* samplesIin, const float* samplesQin) override;
    void UpdateShpScopeTune() override;
    void LoadFilterCoeffs_T_S(const float* taps, int32_t count) override;

private:
    bool iqMode_ = false;
};
