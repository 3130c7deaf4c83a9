#pragma once
// A display that keeps every pair of 16-bit blocks loaded into it and the last Single pair, and
// counts its pass-band marker moves and filter curves.

#include "app/SpectrumAnalyserService.h"

#include <vector>

class FakeDisplay final : public SpectrumAnalyserService {
public:
    struct Load {
        std::vector<int16_t> first, second;
    };
    bool IQMode() const override { return iqMode; }
    void IQMode(bool value) override { iqMode = value; }
    void LoadSamples_INT16(const int16_t* first, const int16_t* second) override {
        loads.push_back({{first, first + 2048}, {second, second + 2048}});
    }
    void LoadSamples_S(const float* i, const float* q) override {
        samplesI.assign(i, i + 2048);
        samplesQ.assign(q, q + 2048);
    }
    void UpdateShpScopeTune() override { ++scopeTunes; }
    void LoadFilterCoeffs_T_S(const float* coeffs, int32_t count) override {
        ++tapLoads;
        taps.assign(coeffs, coeffs + count);
    }

    bool iqMode = true;
    std::vector<Load> loads;
    std::vector<float> samplesI, samplesQ;  // the last pair of Single blocks
    int32_t scopeTunes = 0;
    int32_t tapLoads = 0;
    std::vector<float> taps;  // the last filter curve
};
