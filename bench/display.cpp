// One Display_S of a 2048-sample block as the redraw runs it with the display's start-up
// settings: both channels, logarithmic scale, linear-weighted averaging over 8 spectra; for a
// real pair of channels and for a complex block of the corrected IF. Microseconds per call.

#include "app/PublicVars.h"
#include "display/clsSpectrumAnalyser.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QtGlobal>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t N = 2048;

void Spectrum(benchmark::State& state, bool iq) {
    // The defaults of an empty settings store, never the user's settings.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    clsSpectrumAnalyser display;
    display.FSampling = 48000;
    display.Order = 11;
    display.init();
    display.IQMode(iq);
    PublicVars.ScopeSource = 4;
    std::vector<float> i(N), q(N);
    for (int32_t n = 0; n < N; ++n) {
        i[size_t(n)] = float(1000 * std::cos(0.13 * n) + 50 * std::sin(1.7 * n));
        q[size_t(n)] = float(1000 * std::sin(0.13 * n));
    }
    for (auto _ : state) {
        display.Display_S(i.data(), q.data());
        benchmark::DoNotOptimize(display.Trace1().data());
    }
}

void BM_DisplayRealAveraged(benchmark::State& state) { Spectrum(state, false); }
void BM_DisplayIQAveraged(benchmark::State& state) { Spectrum(state, true); }

BENCHMARK(BM_DisplayRealAveraged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisplayIQAveraged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
