// One 512-sample block through the LMS filter at its largest preset (512 taps, delay 128), for
// both algorithms; and algorithm A against the same filter written as one library call per
// step (shift, multiply-accumulate, copy, two scalings, addition), as the vector library offers.

#include "dsp/LMSFilterPresets.h"
#include "dsp/clsLMSFilter_S.h"
#include "vectorlib/DorurLib.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t Block = 512;
constexpr int32_t Taps = 512;
constexpr int32_t Delay = 128;

std::vector<float> Audio()
{
    std::mt19937 generator(3);
    std::normal_distribution<float> noise(0.0f, 700.0f);
    std::vector<float> out(Block);
    for (int32_t k = 0; k < Block; ++k) out[k] = 1000.0f * std::cos(0.5236f * k) + noise(generator);
    return out;
}

void Filter(benchmark::State& state, int32_t algorithm)
{
    clsLMSFilter_S filter;
    SetUpLMSNoiseReducer(filter);
    filter.Algorithm(algorithm);
    filter.Active(true);
    const std::vector<float> in = Audio();
    std::vector<float> block(Block);
    for (auto _ : state) {
        block = in;
        filter.Filter(block.data(), Block);
        benchmark::DoNotOptimize(block.data());
    }
}

void BM_LMSAlgorithmA(benchmark::State& state) { Filter(state, 0); }
void BM_LMSAlgorithmB(benchmark::State& state) { Filter(state, 1); }

// Algorithm A as a sequence of library calls per sample, noise-reducer output, no output gain.
void BM_LMSAlgorithmAStepwise(benchmark::State& state)
{
    std::vector<float> line(Taps + Delay + 1), weights(Taps, 1.0f), work(Taps);
    const std::vector<float> in = Audio();
    std::vector<float> block(Block);
    const double mu = 0.02;
    const float keep = 0.99999f;
    for (auto _ : state) {
        block = in;
        for (int32_t i = 0; i < Block; ++i) {
            const float x = block[i];
            ShiftRight_S_1(line.data(), 1, Taps + Delay);
            line[0] = x;
            double y = MAC_S_2(line.data() + Delay, weights.data(), Taps);
            if (!std::isfinite(y)) y = 0;
            double e = x - y / 32768;
            if (e > 1e35) e = 1e30;
            if (std::fabs(e) < 1e-35) e = 1e-30;
            block[i] = static_cast<float>(y / 8192);
            Copy_S(line.data() + Delay, work.data(), Taps);
            Mpy_S_1(static_cast<float>(e * mu / 32768), work.data(), Taps);
            Mpy_S_1(keep, weights.data(), Taps);
            Add_S_2(work.data(), weights.data(), Taps);
        }
        benchmark::DoNotOptimize(block.data());
    }
}

BENCHMARK(BM_LMSAlgorithmA);
BENCHMARK(BM_LMSAlgorithmB);
BENCHMARK(BM_LMSAlgorithmAStepwise);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("lms_algorithm_a", "BM_LMSAlgorithmA", "BM_LMSAlgorithmAStepwise",
                        "ns per 512-sample block", 1.0, 0);
    benchmark::Shutdown();
}
