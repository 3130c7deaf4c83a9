// One 2048-sample block through clsFFTFilter::Filter_FFT_S_1 against a plain FFTW overlap-add of
// the same sizes (4096-point real transforms, 2047 taps), on the same signal.
#include "dsp/AlignedVector.h"
#include "dsp/clsFFTFilter.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>

namespace {

// Measures what one block costs in the project's FFT filter and in a hand-written FFTW equivalent,
// and prints the ratio. Both take the same input and the same band-pass: the reference reads its
// taps out of the filter object that the other benchmark runs. Plans and the frequency response
// are prepared before the timed loops.
constexpr int32_t N = 2048;

AlignedVector<float> Input()
{
    AlignedVector<float> x(N);
    for (int32_t k = 0; k < N; ++k)
        x[k] = static_cast<float>(0.5 * std::sin(0.05 * k) + 0.3 * std::cos(0.7 * k));
    return x;
}

clsFFTFilter& AudioFilter()
{
    // Designed once, on first use, and then shared, so design time stays out of the loops and both
    // benchmarks have one response. The band edges and gain option are set before MakeFilter.
    static clsFFTFilter f = [] {
        clsFFTFilter g;
        g.SegmentSize = 2 * N;
        g.FSampling = 48000;
        g.init(N);
        g.FLow = 100;
        g.FHigh = 4500;
        g.NormaliseGain = true;
        g.MakeFilter();
        return g;
    }();
    return f;
}

void Ours(benchmark::State& state)
{
    clsFFTFilter& f = AudioFilter();
    const auto input = Input();
    AlignedVector<float> block(2 * N + 1);
    for (auto _ : state) {
        // The filter overwrites its block, so each pass starts from a fresh copy; the reference
        // makes the same copy to keep the costs comparable.
        std::copy(input.begin(), input.end(), block.begin());
        f.Filter_FFT_S_1(block.data());
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
}

// The textbook overlap-add: r2c, product over N + 1 bins with the prescaled response, c2r, add
// the previous tail, keep the new one.
void Reference(benchmark::State& state)
{
    const int32_t m = 2 * N, bins = N + 1;
    float* time = fftwf_alloc_real(m);
    auto* spectrum = reinterpret_cast<std::complex<float>*>(fftwf_alloc_complex(bins));
    auto* resp = reinterpret_cast<std::complex<float>*>(fftwf_alloc_complex(bins));
    auto* fftwSpectrum = reinterpret_cast<fftwf_complex*>(spectrum);
    const fftwf_plan forward = fftwf_plan_dft_r2c_1d(m, time, fftwSpectrum, FFTW_MEASURE);
    const fftwf_plan inverse = fftwf_plan_dft_c2r_1d(m, fftwSpectrum, time, FFTW_MEASURE);

    // Planning with FFTW_MEASURE scribbles over its arrays, so the taps are loaded only now, into
    // a cleared buffer that leaves them zero-padded.
    std::fill(time, time + m, 0.0f);
    AudioFilter().GetFilterCoeffs_T_S(time);
    fftwf_execute(forward);
    // FFTW's transforms are unnormalised: forward then inverse multiplies by m = 4096. Dividing
    // here once spares a scaling in the loop.
    for (int32_t k = 0; k < bins; ++k) resp[k] = spectrum[k] / static_cast<float>(m);

    const auto input = Input();
    // Convolving 2048 samples with 2047 taps gives 4094 values, which fit in 4096 without wrapping
    // round. The 2046 beyond the block are the tail, hence N - 2.
    AlignedVector<float> block(2 * N + 1), tail(N - 2, 0.0f);
    for (auto _ : state) {
        std::copy(input.begin(), input.end(), block.begin());
        std::copy(block.begin(), block.begin() + N, time);
        std::fill(time + N, time + m, 0.0f);
        fftwf_execute(forward);
        for (int32_t k = 0; k < bins; ++k) spectrum[k] *= resp[k];
        // The complex-to-real transform destroys the spectrum, which the next forward transform
        // rebuilds.
        fftwf_execute(inverse);
        for (int32_t k = 0; k < N - 2; ++k) block[k] = time[k] + tail[k];
        // The old tail ends two samples before the block does, so these last two are copied
        // without an addition.
        std::copy(time + N - 2, time + N, block.begin() + N - 2);
        std::copy(time + N, time + 2 * N - 2, tail.begin());
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
    fftwf_free(time);
    fftwf_free(spectrum);
    fftwf_free(resp);
}

BENCHMARK(Ours)->Name("fftfilter-2048/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(Reference)->Name("fftfilter-2048/fftw")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The keys are the names given with Name(), not the function names.
    reporter.PrintRatio("fftfilter-2048", "fftfilter-2048/ours", "fftfilter-2048/fftw", "us");
    benchmark::Shutdown();
    return 0;
}
