#pragma once
// Numerically controlled oscillator: a quadrature pair at Frequency, block by block, whose phase
// runs on without a jump across blocks and across frequency changes.

#include <cstdint>
#include <string>

class clsNCO {
public:
    std::string Name = "clsNCO";
    bool IsInitialised = false;
    int32_t BitsPerSample = 0;  // kept for the callers; the oscillator does not use it

    int32_t SamplesPerBlock() const { return samplesPerBlock_; }
    void SamplesPerBlock(int32_t lSamplesPerBlock) { samplesPerBlock_ = lSamplesPerBlock; }
    // Hz. Setting it derives the phase step and the tuning word from FSampling; without a usable
    // sampling rate both keep their previous values.
    double Frequency() const { return frequency_; }
    void Frequency(double lFrequency);
    int32_t FSampling() const { return fSampling_; }
    void FSampling(int32_t lFSampling) { fSampling_ = lFSampling; }
    float Gain() const { return gain_; }
    void Gain(float fGain) { gain_ = fGain; }
    // The frequency as a 30-bit phase step per sample.
    int32_t TuningWord() const { return tuningWord_; }
    void TuningWord(int32_t lTuningWord) { tuningWord_ = lTuningWord; }

    // Fills IOut and Qout[0..SamplesPerBlock-1] with cosine and sine times Gain.
    void MakeFreq_S(float* IOut, float* Qout);
    void init() { IsInitialised = true; }

private:
    int32_t samplesPerBlock_ = 0;
    double frequency_ = 1000.0;
    int32_t fSampling_ = 0;
    float gain_ = 1.0f;
    int32_t tuningWord_ = 0;
    double phaseIncrement_ = 0.0;  // radians per sample
    double phase_ = 0.0;           // where the next block starts
};
