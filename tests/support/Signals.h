#pragma once
// Test signals and meters: tones and I/Q pairs, the Goertzel level of one frequency, dB.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Signals {

constexpr double SampleRate = 48000.0;

// amplitude * cos(2 pi f n / rate + phase), n from `start` on, so blocks can be chained.
std::vector<float> Tone(double frequency, double amplitude, size_t count, size_t start = 0,
                        double phase = 0.0, double rate = SampleRate);

// An analytic (I, Q) pair: I = a cos, Q = a sin; a negative frequency gives the mirror image.
struct IQ {
    std::vector<float> i;
    std::vector<float> q;
};
IQ ComplexTone(double frequency, double amplitude, size_t count, size_t start = 0,
               double rate = SampleRate);

// Gaussian white noise of the given RMS, reproducible from the seed.
std::vector<float> Noise(double rms, size_t count, uint32_t seed = 1);

std::vector<int16_t> ToInt16(const std::vector<float>& samples);

// Amplitude of the component at `frequency` (a tone of amplitude A reads A), by Goertzel.
double GoertzelAmplitude(const float* samples, size_t count, double frequency,
                         double rate = SampleRate);
double GoertzelAmplitude(const std::vector<float>& samples, double frequency,
                         double rate = SampleRate);

double Rms(const float* samples, size_t count);

// SINAD in dB of a tone at `frequency`: its power over the power of everything else but DC, from
// a least-squares fit of DC and the tone.
double SinadDb(const float* samples, size_t count, double frequency, double rate = SampleRate);
double Db(double ratio);  // 20 log10, of amplitudes

// A steady tone's breaks in a recording: its phase, measured over windows of whole cycles, must
// not move from one full-level window to the next while the tone plays, nor its level drop
// inside it. A block lost, played twice or out of its turn, or a frame left out, moves it.
struct ToneBreaks {
    size_t windows = 0;     // windows at the tone's full level
    size_t phaseBreaks = 0; // full-level windows whose phase moved from the one before
    size_t dropouts = 0;    // stretches below full level between two full-level windows
    std::vector<size_t> at; // the sample where each break or dropout begins
};
// `window` samples hold a whole number of the tone's cycles; a window is at full level within
// 5 % of `amplitude`. A silence of `pause` windows or more ends one playing and the next starts
// afresh (its phase is its own); `stride` steps over the other channels of interleaved samples.
ToneBreaks FindToneBreaks(const int16_t* samples, size_t count, size_t stride, double frequency,
                          double amplitude, size_t window, size_t pause, double rate = SampleRate);

}  // namespace Signals
