#pragma once
// Impulse noise blanker for the start of the receive chains. A sample whose magnitude stands far
// above the running mean magnitude is taken for an impulse and blanked to zero (algorithm 0) or
// replaced by exponentially smoothed I and Q (algorithm 1); any other algorithm passes the block.
// The running values carry over from block to block and only move while Active.

#include <cstdint>
#include <string>
#include <vector>

class clsNoiseBlanker {
public:
    clsNoiseBlanker() { numsamples(2048); }

    std::string Name = "clsNoiseBlanker";  // the settings section

    bool Active() const { return active_; }
    void Active(bool value) { active_ = value; }
    int32_t numsamples() const { return numsamples_; }
    void numsamples(int32_t value);
    // Tenths of the running mean: 35 blanks above 3.5 times the mean (algorithm 0).
    float Threshold() const { return thresholdFactor_ * 10.0f; }
    void Threshold(float value) { thresholdFactor_ = value / 10.0f; }
    // True: magnitude of (I, Q); False: of I alone, and Q stays untouched (algorithm 0 only).
    bool IQMode() const { return iqMode_; }
    void IQMode(bool value) { iqMode_ = value; }
    int32_t BlankerAlgorithm() const { return blankerAlgorithm_; }
    void BlankerAlgorithm(int32_t value) { blankerAlgorithm_ = value; }
    // Which front-panel threshold preset was picked (0, 1, 2); recorded, not used here.
    int32_t BlankingOpt() const { return blankingOpt_; }
    void BlankingOpt(int32_t value) { blankingOpt_ = value; }

    // Processes SamplesI and SamplesQ[0..numsamples-1] in place; they may be the same array.
    void DoNoiseBlanking(float* SamplesI, float* SamplesQ);

private:
    void DoNoiseBlankingA(float* SamplesI, float* SamplesQ);
    void DoNoiseBlankingB(float* SamplesI, float* SamplesQ);

    bool active_ = false;
    int32_t numsamples_ = 0;
    float thresholdFactor_ = 3.5f;
    bool iqMode_ = false;
    int32_t blankerAlgorithm_ = 0;
    int32_t blankingOpt_ = 0;

    std::vector<float> magnitudes_;  // numsamples + 1 values
    float meanMagnitude_ = 0.0f;     // running mean of I/Q magnitudes
    float avgI_ = 0.0f;  // running mean of |I| (algorithm 0, real input) or smoothed I (algorithm 1)
    float avgQ_ = 0.0f;  // smoothed Q (algorithm 1)
};
