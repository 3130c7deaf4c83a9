// The FFT classes against FFTW called directly on the same data: a 2048-point complex FFT
// (clsFFT.FFT_S_2 against a split-array FFTW plan) and a 4096-point real FFT
// (clsFFTReal.FFT_Real_S_2 against FFTW's real-to-complex plan).
#include "dsp/clsFFT.h"
#include "dsp/clsFFTReal.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Times single transforms with the project's classes and with FFTW, then prints how many times
// longer ours take. Each benchmark fills its own Buffers from one fixed seed, so both sides of a
// pair transform identical samples, and it does all set-up before the timed loop. The reporter
// collects times by benchmark name during the run, so the ratios can only be printed after it.
struct Buffers {
    explicit Buffers(int n)
    {
        for (float** p : {&in, &inQ, &outRe, &outIm}) *p = fftwf_alloc_real(static_cast<size_t>(n) + 1);
        std::mt19937 gen(1);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        for (int k = 0; k < n; ++k) {
            in[k] = u(gen);
            inQ[k] = u(gen);
        }
    }
    ~Buffers()
    {
        for (float* p : {in, inQ, outRe, outIm}) fftwf_free(p);
    }
    float *in = nullptr, *inQ = nullptr, *outRe = nullptr, *outIm = nullptr;
};

void ComplexOurs(benchmark::State& state)
{
    Buffers b(2048);
    clsFFT fft;
    fft.FFTInit(2048);
    for (auto _ : state) {
        fft.FFT_S_2(b.in, b.inQ, b.outRe, b.outIm);
        benchmark::DoNotOptimize(b.outRe[1]);
    }
}

void ComplexFftw(benchmark::State& state)
{
    Buffers b(2048);
    fftwf_iodim dim{2048, 1, 1};
    std::vector<float> ri(b.in, b.in + 2048), ii(b.inQ, b.inQ + 2048);
    // Rank 1 with no outer loop dimensions means a single transform; dim gives length 2048 with
    // input and output strides of 1. A split plan has no sign argument: it runs forward, and
    // swapping the real and imaginary pointers would give the inverse.
    fftwf_plan plan = fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, b.in, b.inQ, b.outRe,
                                                b.outIm, FFTW_MEASURE);
    std::copy(ri.begin(), ri.end(), b.in);  // planning may overwrite the input
    std::copy(ii.begin(), ii.end(), b.inQ);
    for (auto _ : state) {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(b.outRe[1]);
    }
    fftwf_destroy_plan(plan);
}

void RealOurs(benchmark::State& state)
{
    Buffers b(4096);
    clsFFTReal fft;
    fft.FFTInit(4096);
    for (auto _ : state) {
        fft.FFT_Real_S_2(b.in, b.outRe, b.outIm);
        benchmark::DoNotOptimize(b.outRe[1]);
    }
}

void RealFftw(benchmark::State& state)
{
    Buffers b(4096);
    // A real input's spectrum is conjugate-symmetric, so FFTW stores only bins 0 to 2048, which is
    // 2049 values.
    fftwf_complex* out = fftwf_alloc_complex(4096 / 2 + 1);
    std::vector<float> saved(b.in, b.in + 4096);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(4096, b.in, out, FFTW_MEASURE);
    std::copy(saved.begin(), saved.end(), b.in);
    for (auto _ : state) {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out[1][0]);
    }
    fftwf_destroy_plan(plan);
    fftwf_free(out);
}

BENCHMARK(ComplexOurs);
BENCHMARK(ComplexFftw);
BENCHMARK(RealOurs);
BENCHMARK(RealFftw);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Both names must match the registered benchmarks exactly; if a command-line filter leaves one
    // out, no line is printed. Times of 5000 and 4000 ns print as 1.250 (5000 vs 4000, ns).
    reporter.PrintRatio("fft-complex-2048", "ComplexOurs", "ComplexFftw", "ns", 1.0, 0);
    reporter.PrintRatio("fft-real-4096", "RealOurs", "RealFftw", "ns", 1.0, 0);
    benchmark::Shutdown();
    return 0;
}
