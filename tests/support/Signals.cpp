#include "support/Signals.h"

#include <cmath>
#include <numbers>
#include <random>

namespace Signals {

std::vector<float> Tone(double frequency, double amplitude, size_t count, size_t start, double phase,
                        double rate) {
    std::vector<float> out(count);
    for (size_t n = 0; n < count; ++n) {
        out[n] = static_cast<float>(
            amplitude * std::cos(2 * std::numbers::pi * frequency * double(start + n) / rate + phase));
    }
    return out;
}

IQ ComplexTone(double frequency, double amplitude, size_t count, size_t start, double rate) {
    return {Tone(frequency, amplitude, count, start, 0.0, rate),
            Tone(frequency, amplitude, count, start, -std::numbers::pi / 2, rate)};
}

std::vector<float> Noise(double rms, size_t count, uint32_t seed) {
    std::mt19937 generator(seed);
    std::normal_distribution<double> normal(0.0, rms);
    std::vector<float> out(count);
    for (float& v : out) v = static_cast<float>(normal(generator));
    return out;
}

std::vector<int16_t> ToInt16(const std::vector<float>& samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t n = 0; n < samples.size(); ++n) {
        out[n] = static_cast<int16_t>(std::lrint(std::fmax(-32768.0, std::fmin(32767.0, samples[n]))));
    }
    return out;
}

double GoertzelAmplitude(const float* samples, size_t count, double frequency, double rate) {
    if (count == 0) return 0;
    const double w = 2 * std::numbers::pi * frequency / rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t n = 0; n < count; ++n) {
        const double s0 = samples[n] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double re = s1 - s2 * std::cos(w);
    const double im = s2 * std::sin(w);
    const double scale = (frequency == 0 || 2 * frequency == rate) ? 1.0 : 2.0;
    return scale * std::hypot(re, im) / double(count);
}

double GoertzelAmplitude(const std::vector<float>& samples, double frequency, double rate) {
    return GoertzelAmplitude(samples.data(), samples.size(), frequency, rate);
}

double Rms(const float* samples, size_t count) {
    if (count == 0) return 0;
    double sum = 0;
    for (size_t n = 0; n < count; ++n) sum += double(samples[n]) * samples[n];
    return std::sqrt(sum / double(count));
}

double Db(double ratio) { return 20 * std::log10(ratio); }

}  // namespace Signals
