// Tone generation, the quarter-rate mixer, the table oscillator, the Hilbert FIR, decimation and
// the call-back.
#include "vectorlib/DorurLib.h"

#include <cmath>
#include <vector>

namespace {

constexpr double TwoPi = 6.28318530717958647692;

// State that InitDDS sets up and MakeFreq advances. phase stays below 2^phaseBits, and the other
// settings count only once ready is true.
struct TableOscillator {
    bool ready = false;
    int32_t phaseBits = 0, tableBits = 0, blockLength = 0;
    uint32_t phase = 0;
    std::vector<float> sine;  // 2^tableBits entries and a quarter more, so cos is sine[i + quarter]
};

// There is one oscillator for the whole process, so a new InitDDS changes the tone for every user
// of MakeFreq and restarts its phase.
TableOscillator& Oscillator()
{
    static TableOscillator osc;
    return osc;
}

}  // namespace

extern "C" {

void GenFreq_S(double* phase, double increment, float* out1, float* out2, int32_t n)
{
    double start = std::isfinite(*phase) ? std::fmod(*phase, TwoPi) : 0.0;
    if (!std::isfinite(increment)) increment = 0.0;
    // A rotating phasor in double keeps the error far below float resolution over any block.
    double zr = std::cos(start), zi = std::sin(start);
    const double wr = std::cos(increment), wi = std::sin(increment);
    for (int32_t k = 0; k < n; ++k) {
        out1[k] = static_cast<float>(zr);
        out2[k] = static_cast<float>(zi);
        // Rotates the phasor by one increment using the angle-sum formulas. t holds the new cosine
        // back because the sine update still needs the old one.
        const double t = zr * wr - zi * wi;
        zi = zr * wi + zi * wr;
        zr = t;
    }
    // The next phase comes from the increment, not from the phasor, so the phasor's rounding error
    // ends with the block. Start 0, increment pi/2 and n = 5 give 5 pi/2, which wraps to pi/2.
    double next = std::fmod(start + std::fmod(increment * (n > 0 ? n : 0), TwoPi), TwoPi);
    // fmod keeps the sign of its argument, so a negative increment can leave a negative phase
    // here.
    if (next < 0.0) next += TwoPi;
    *phase = next;
}

void MixerIQ_S_S_1(const float* in, float* outI, float* outQ, int32_t n)
{
    static constexpr float Sine[4] = {0.0f, 1.0f, 0.0f, -1.0f};
    static constexpr float Cosine[4] = {1.0f, 0.0f, -1.0f, 0.0f};
    // The pattern repeats every four samples, so consecutive blocks join without a phase jump only
    // when n is a multiple of 4.
    for (int32_t k = 0; k < n; ++k) {
        const float x = in[k];
        outI[k] = x * Sine[k & 3];
        outQ[k] = x * Cosine[k & 3];
    }
}

int32_t InitDDS(int32_t phaseBits, int32_t tableBits, int32_t blockLength)
{
    TableOscillator& osc = Oscillator();
    // All checks come before the first write, so a rejected call leaves an earlier setup working.
    if (phaseBits < 1 || phaseBits > 31 || tableBits < 2 || tableBits > phaseBits ||
        tableBits > 24 || blockLength < 1)
        return -1;
    const int32_t size = 1 << tableBits;
    osc.sine.resize(static_cast<size_t>(size + size / 4));
    // The modulo makes the extra quarter an exact copy of the table's start. With tableBits = 2
    // the entries are 0, 1, 0, -1, 0 up to rounding.
    for (int32_t i = 0; i < size + size / 4; ++i)
        osc.sine[i] = static_cast<float>(std::sin(TwoPi * (i % size) / size));
    osc.phaseBits = phaseBits;
    osc.tableBits = tableBits;
    osc.blockLength = blockLength;
    osc.phase = 0;
    osc.ready = true;
    return 0;
}

int32_t MakeFreq(int32_t phaseStep, float* first, float* second)
{
    TableOscillator& osc = Oscillator();
    if (!osc.ready) return -1;
    const uint32_t mask = (1u << osc.phaseBits) - 1u;
    const int32_t shift = osc.phaseBits - osc.tableBits;
    const int32_t quarter = (1 << osc.tableBits) / 4;
    for (int32_t k = 0; k < osc.blockLength; ++k) {
        // Unsigned wrap-around lets a negative step run the phase backwards: with 8 phase bits,
        // phase 0 and step -1 give 255.
        osc.phase = (osc.phase + static_cast<uint32_t>(phaseStep)) & mask;
        const uint32_t index = osc.phase >> shift;
        first[k] = osc.sine[index];
        second[k] = osc.sine[index + quarter];
    }
    return 0;
}

void sHilbert(const float* history, const float* coeffs, float* out, int32_t nzeros, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) {
        double sum = 0.0;
        // With nzeros = 3, output 0 uses history[3], [2] and [1]; history[0] is never read.
        // history must hold nzeros + n samples.
        for (int32_t i = 0; i < nzeros; ++i) sum += static_cast<double>(coeffs[i]) * history[k + nzeros - i];
        out[k] = static_cast<float>(sum);
    }
}

void Decimate_S_2(int32_t factor, const float* src, float* dst, int32_t n)
{
    if (factor <= 0) return;
    // No filtering happens here, so the input must already be band-limited. n = 10 and factor 4
    // give src[0] and src[4]; the incomplete last group is dropped.
    for (int32_t k = 0; k < n / factor; ++k) dst[k] = src[k * factor];
}

void CallBack(DorurRoutine routine)
{
    if (routine) routine();
}

}  // extern "C"
