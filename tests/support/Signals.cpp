/*
 * Builds test signals as float vectors and measures recorded ones, with no state kept between
 * calls. The generators take an absolute start index, while the meters count from the first sample
 * they are handed, so a phase found here is relative to that buffer. Each tone meter correlates
 * the samples with a cosine and sine of the given frequency, by recurrence, by least squares or
 * window by window. The break finder reads 16-bit samples, which the conversion here produces from
 * the float ones.
 */
#include "support/Signals.h"

#include <cmath>
#include <optional>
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
        // Clamped before the cast, so 40000 becomes 32767 instead of wrapping to a negative value.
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
    // A real tone splits evenly between plus and minus its frequency, hence the 2; at DC and half
    // the rate the two coincide. Amplitude 1000 over 480 samples sums to 240000, and 2 * 240000 /
    // 480 reads 1000. This is exact only over whole cycles.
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

// Needs at least three samples and a frequency strictly between 0 and half the rate; otherwise the
// basis columns are dependent and the determinant vanishes.
double SinadDb(const float* samples, size_t count, double frequency, double rate) {
    // Normal equations of x ~ a + b cos + c sin, solved by Cramer's rule.
    const double w = 2 * std::numbers::pi * frequency / rate;
    double m[3][3] = {}, v[3] = {};
    for (size_t n = 0; n < count; ++n) {
        const double basis[3] = {1.0, std::cos(w * double(n)), std::sin(w * double(n))};
        for (int r = 0; r < 3; ++r) {
            v[r] += basis[r] * samples[n];
            for (int c = 0; c < 3; ++c) m[r][c] += basis[r] * basis[c];
        }
    }
    const auto det = [](const double (&a)[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double d = det(m);
    double fit[3];
    for (int k = 0; k < 3; ++k) {
        double mk[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) mk[r][c] = c == k ? v[r] : m[r][c];
        fit[k] = det(mk) / d;
    }
    double residual = 0;
    for (size_t n = 0; n < count; ++n) {
        const double e = samples[n] - fit[0] - fit[1] * std::cos(w * double(n)) - fit[2] * std::sin(w * double(n));
        residual += e * e;
    }
    // A sinusoid's power is half its squared amplitude. The fitted DC counts neither here nor in
    // the residual.
    const double tone = (fit[1] * fit[1] + fit[2] * fit[2]) / 2;
    return 10 * std::log10(tone / (residual / double(count)));
}

double Db(double ratio) { return 20 * std::log10(ratio); }

// Here `count` and the positions in `at` are frames, not interleaved values, and a partial last
// window is ignored.
ToneBreaks FindToneBreaks(const int16_t* samples, size_t count, size_t stride, double frequency,
                          double amplitude, size_t window, size_t pause, double rate) {
    ToneBreaks result;
    const double w = 2 * std::numbers::pi * frequency / rate;
    std::optional<double> lastPhase;  // of the last full-level window
    size_t below = 0;                 // windows below full level since then
    for (size_t start = 0; start + window <= count; start += window) {
        double i = 0;
        double q = 0;
        for (size_t n = start; n < start + window; ++n) {
            const double x = samples[n * stride];
            i += x * std::cos(w * double(n));
            q += x * std::sin(w * double(n));
        }
        const double level = 2 * std::hypot(i, q) / double(window);
        // Too loud fails as well as too quiet. A window straddling a phase jump partly cancels and
        // lands here, so the jump shows at the next full-level window.
        if (std::abs(level - amplitude) > 0.05 * amplitude) {
            if (++below >= pause) lastPhase.reset();
            continue;
        }
        ++result.windows;
        const double phase = std::atan2(q, i);
        if (lastPhase) {
            // Wrapped to half a turn either way: 3.13 to -3.13 is a move of 0.023, not -6.26.
            const double moved = std::remainder(phase - *lastPhase, 2 * std::numbers::pi);
            // The limit is 3.6 degrees. One lost frame moves 1000 Hz at 48000 by 7.5 degrees, but
            // 400 Hz by only 3, which passes unseen.
            if (std::abs(moved) > 2 * std::numbers::pi / 100) {
                ++result.phaseBreaks;
                result.at.push_back(start);
            } else if (below > 0) {
                ++result.dropouts;
                result.at.push_back(start);
            }
        }
        lastPhase = phase;
        below = 0;
    }
    return result;
}

}  // namespace Signals
