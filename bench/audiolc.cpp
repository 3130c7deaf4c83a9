// The audio stage's LMS step and output level on one 2048-sample block, with both LMS filters
// active at their largest presets (noise reducer 512 taps, delay 128, algorithm B; notch 49 taps,
// algorithm A), and with neither active, so the difference is the LMS step's cost.

#include "app/PublicVars.h"
#include "dsp/FilterRoster.h"
#include "dsp/LMSFilterPresets.h"
#include "dsp/clsLMSFilter_S.h"
#include "receiver/ReceivePath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using frmMainDSP::BlockSize;

std::vector<float> Audio()
{
    std::mt19937 generator(7);
    std::normal_distribution<float> noise(0.0f, 700.0f);
    std::vector<float> out(BlockSize);
    for (int32_t k = 0; k < BlockSize; ++k) out[k] = 3000.0f * std::cos(0.1309f * k) + noise(generator);
    return out;
}

void SetUpStage(frmMainDSP::ReceivePath& rx, bool lmsOn)
{
    FilterSet set;
    CreateFilters(set, 12000);
    rx.Filters.LMSFilter = set.LMSFilter;
    rx.LMSNoiseReducer = std::make_shared<clsLMSFilter_S>();
    SetUpLMSNoiseReducer(*rx.LMSNoiseReducer);
    rx.LMSNotchFilter = std::make_shared<clsLMSFilter_S>();
    SetUpLMSNotchFilter(*rx.LMSNotchFilter);
    rx.LMSNoiseReducer->Active(lmsOn);
    rx.LMSNotchFilter->Active(lmsOn);
    PublicVars.OutputAttenuation = 1.5f;
}

void RunAudioLC(benchmark::State& state, bool lmsOn)
{
    auto rx = std::make_unique<frmMainDSP::ReceivePath>();
    SetUpStage(*rx, lmsOn);
    const std::vector<float> in = Audio();
    float* audio = rx->AudioBuf.data();
    for (auto _ : state) {
        std::copy(in.begin(), in.end(), audio);
        frmMainDSP::AudioLC(*rx, audio);
        benchmark::DoNotOptimize(audio);
    }
    ResetPublicVarsForTest();
}

void BM_AudioLCBothLMS(benchmark::State& state) { RunAudioLC(state, true); }
void BM_AudioLCNoLMS(benchmark::State& state) { RunAudioLC(state, false); }

}  // namespace

BENCHMARK(BM_AudioLCBothLMS)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AudioLCNoLMS)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
