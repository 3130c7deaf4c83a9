// One Display_S of a 2048-sample block as the redraw runs it with the display's start-up
// settings: both channels, logarithmic scale, linear-weighted averaging over 8 spectra; for a
// real pair of channels and for a complex block of the corrected IF. Microseconds per call.
// Then one whole frame into real pictures (background, traces, swap) at the size the display
// has in the main window, for the spectrum (log and linear), the oscilloscope and X-Y.

#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "display/ScopePicture.h"
#include "display/clsSpectrumAnalyser.h"

#include <benchmark/benchmark.h>

#include <QApplication>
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

// The picture's size in pixels: 9900 by 3240 twips of the main window's layout.
constexpr int PictureWidth = 660;
constexpr int PictureHeight = 216;

void Frame(benchmark::State& state, int32_t mode, bool log) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    modWheelMouse::ctlArray[lblFrameRateIndex].Value = 1;  // every frame renews the background
    ScopePicture pictures[2];
    for (ScopePicture& picture : pictures) picture.resize(PictureWidth, PictureHeight);
    clsSpectrumAnalyser display;
    display.FSampling = 48000;
    display.Order = 11;
    display.picDisplay0(&pictures[0]);
    display.picDisplay1(&pictures[1]);
    display.init();
    display.Active = true;
    display.mode(mode);
    display.LogMode(log);
    display.Chn1Enabled(true);
    display.Chn2Enabled(true);
    display.mode(mode);
    std::vector<float> i(N), q(N);
    for (int32_t n = 0; n < N; ++n) {
        i[size_t(n)] = float(8000 * std::cos(0.13 * n) + 500 * std::sin(1.7 * n));
        q[size_t(n)] = float(8000 * std::sin(0.13 * n));
    }
    for (auto _ : state) {
        display.Display_S(i.data(), q.data());
        benchmark::DoNotOptimize(pictures[0].Image().constBits());
    }
}

void BM_FrameSpectrumLog(benchmark::State& state) { Frame(state, 0, true); }
void BM_FrameSpectrumLinear(benchmark::State& state) { Frame(state, 0, false); }
void BM_FrameOscilloscope(benchmark::State& state) { Frame(state, 1, false); }
void BM_FrameXY(benchmark::State& state) { Frame(state, 2, false); }

BENCHMARK(BM_FrameSpectrumLog)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSpectrumLinear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOscilloscope)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameXY)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The pictures are widgets; they draw offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
