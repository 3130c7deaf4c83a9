#pragma once
// Adaptive LMS predictor working in place on blocks of samples. It predicts each sample from the
// samples DelayLineLen in the past and writes back the prediction (FilterMode 0: noise reducer,
// correlated signal kept) or the prediction error (FilterMode 1: automatic notch, steady tones
// removed). Algorithm 0 is a leaky LMS with weights scaled by 32768, algorithm 1 a normalised
// leaky LMS; any other value leaves the samples alone.
//
// Presets ("strengths"): selecting one stores the current parameters into the preset selected
// before and loads the new one. The buffers hold MaxFilterTaps taps and MaxDelayLine delay from
// the moment those are set, so a loaded preset can never reach outside them.

#include "dsp/AlignedVector.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One strength preset; a preset never stored is all zero.
struct LMSStrength {
    double Mu = 0;
    double DefMu = 0;
    int32_t FilterTaps = 0;
    int32_t DefFilterTaps = 0;
    int32_t DelayLineLen = 0;
    int32_t DefDelayLineLen = 0;
    double LeakageFactor = 0;
    double DefLeakageFactor = 0;
    bool Algorithm = false;     // set when the algorithm stored was not 0; loads back as 1
    bool DefAlgorithm = false;  // likewise for DefAlgorithm
    bool NormaliseGain = false;
    bool DefNormaliseGain = false;
};

class clsLMSFilter_S {
public:
    std::string Name = "LMSAdaptiveFilter";  // the settings section
    bool Initialised = true;

    clsLMSFilter_S();

    // Index of the selected preset, -1 while none is selected. Setting the current value does
    // nothing; -1 stores the outgoing preset and selects none; other negative values are ignored,
    // and so are values of MaxStrengths or more, which only a damaged band plan can hold.
    static constexpr int32_t MaxStrengths = 64;
    int32_t Strength() const { return strength_; }
    void Strength(int32_t v);

    // Clamped to 17..MaxFilterTaps (MaxFilterTaps wins when below 17); every set, even to the
    // same value, restarts the adaptation: unit weights, empty delay line.
    int32_t FilterTaps() const { return filterTaps_; }
    void FilterTaps(int32_t v);
    int32_t MaxFilterTaps() const { return maxFilterTaps_; }
    void MaxFilterTaps(int32_t v);
    int32_t DefFilterTaps() const { return defFilterTaps_; }
    void DefFilterTaps(int32_t v) { defFilterTaps_ = v; }

    int32_t MaxDelayLine() const { return maxDelayLine_; }
    void MaxDelayLine(int32_t v);
    // Clamped to 0..MaxDelayLine; a set empties the delay line and keeps the weights.
    int32_t DelayLineLen() const { return delayLineLen_; }
    void DelayLineLen(int32_t v);
    int32_t DefDelayLineLen() const { return defDelayLineLen_; }
    void DefDelayLineLen(int32_t v) { defDelayLineLen_ = ClampDelay(v); }

    int32_t FilterMode() const { return filterMode_; }
    void FilterMode(int32_t v) { filterMode_ = v; }
    double Mu() const { return mu_; }
    void Mu(double v) { mu_ = v; }
    double DefMu() const { return defMu_; }
    void DefMu(double v) { defMu_ = v; }
    double LeakageFactor() const { return leakageFactor_; }
    void LeakageFactor(double v) { leakageFactor_ = v; }
    double DefLeakageFactor() const { return defLeakageFactor_; }
    void DefLeakageFactor(double v) { defLeakageFactor_ = v; }
    bool NormaliseGain() const { return normaliseGain_; }
    void NormaliseGain(bool v) { normaliseGain_ = v; }
    bool DefNormaliseGain() const { return defNormaliseGain_; }
    void DefNormaliseGain(bool v) { defNormaliseGain_ = v; }
    bool Active() const { return active_; }
    void Active(bool v) { active_ = v; }
    int32_t Algorithm() const { return algorithm_; }
    void Algorithm(int32_t v) { algorithm_ = v; }
    int32_t DefAlgorithm() const { return defAlgorithm_; }
    void DefAlgorithm(int32_t v) { defAlgorithm_ = v; }
    int32_t Opt() const { return opt_; }  // free value, not used by the filter
    void Opt(int32_t v) { opt_ = v; }

    // Unit weights again; the delay line and the output gains stay.
    void ResetCoeffs();
    // Zeroes the newest FilterTaps values of the delay line.
    void ClrBuffer();

    // Filters SamplesInOut[0..numsamples-1] in place while Active, with the selected algorithm.
    void Filter(float* SamplesInOut, int32_t numsamples);
    // Both algorithms bound the prediction and the error to the 16-bit sample range (+-32768). A
    // block in which they had to, or whose output is not finite or beyond four times that range,
    // or that leaves a non-finite weight, has diverged: the weights start again (ResetCoeffs), the
    // output gain too, the block's input is passed on (within the sample range), and the first
    // block of such a run writes a trace line (DSPTrace). The output gain ("NormaliseGain") is at
    // most 100.
    void DoLMSFilterA(float* SamplesInOut, int32_t numsamples);
    void DoLMSNoiseReducer(float* SamplesInOut, int32_t numsamples);

    // The state, for the settings and for inspection.
    const std::vector<LMSStrength>& Strengths() const { return strengths_; }
    std::span<LMSStrength> Strengths() { return strengths_; }  // the stored values, put back at a start
    std::span<const float> Coeffs() const { return coeffs_; }
    std::span<const float> DelayLine() const { return delayLine_; }  // index 0 the newest input
    double GainA() const { return gainA_; }
    double GainB() const { return gainB_; }

private:
    int32_t ClampDelay(int32_t v) const;
    void GrowBuffers();
    void StoreStrength();
    void LoadStrength();
    // The delay line as the algorithms walk it: each input goes in at index 0, pushing the
    // first taps + delay values up, and the taps read DelayLine(delay) on.
    struct TapWindow {
        float* line;
        int32_t length;
        const float* inputs;
        float* weights;
        int32_t taps;
        void Push(float x) const;
    };
    // Taps and delay as far as the buffers hold them.
    int32_t UsableTaps() const;
    TapWindow Window();
    void NormaliseOutput(double& gain, float peakIn, float inputPeak, float* samples, int32_t n);
    void FinishBlock(bool diverged, float* samples, int32_t n, double& gain, bool& lastDiverged, const char* where);

    int32_t strength_ = -1;
    int32_t filterTaps_ = 0;
    int32_t maxFilterTaps_ = 254;
    int32_t defFilterTaps_ = 0;
    int32_t maxDelayLine_ = 128;
    int32_t delayLineLen_ = 0;
    int32_t defDelayLineLen_ = 0;
    int32_t filterMode_ = 0;
    double mu_ = 0;
    double defMu_ = 0;
    double leakageFactor_ = 0.99999;
    double defLeakageFactor_ = 0;
    bool normaliseGain_ = true;
    bool defNormaliseGain_ = false;
    bool active_ = false;
    int32_t algorithm_ = 1;
    int32_t defAlgorithm_ = 0;
    int32_t opt_ = 0;

    double gainA_ = 0;
    double gainB_ = 0;
    bool divergedA_ = false;  // algorithm A's last block diverged
    bool divergedB_ = false;  // algorithm B's
    std::vector<LMSStrength> strengths_{LMSStrength{}};
    // Sized for the largest taps and delay ever allowed; they never shrink.
    AlignedVector<float> coeffs_;
    AlignedVector<float> delayLine_;
    AlignedVector<float> input_;  // the block's input, passed on when the block diverges
};
