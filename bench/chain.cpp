// The I/Q receive chain in USB and in AM on 60 s of a 48 kHz I/Q band (two SSB and two AM
// stations in noise), against an equivalent liquid-dsp chain on the same samples: an oscillator
// mixing the station to zero, a 2047-tap FFT band-pass (as long as ours), liquid's SSB or AM
// demodulator and its AGC. Reports CPU seconds per second of signal for both.

#include "app/PublicVars.h"
#include "app/SetupRXState.h"
#include "app/SpectrumAnalyserService.h"
#include "dsp/FilterRoster.h"
#include "dsp/LMSFilterPresets.h"
#include "dsp/clsLMSFilter_S.h"
#include "dsp/clsNoiseBlanker.h"
#include "receiver/ReceivePath.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <liquid/liquid.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using frmMainDSP::BlockSize;
constexpr double Rate = 48000;
constexpr int32_t Seconds = 60;
constexpr size_t Blocks = size_t(Seconds * Rate) / BlockSize;
constexpr double USBStation = 12000;   // Hz from the band centre: the upper half
constexpr double AMStation = -12000;   // the lower half
constexpr unsigned Taps = 2047;

// liquid's complex type is C's, laid out as std::complex.
liquid_float_complex* Liquid(std::complex<float>* p) { return reinterpret_cast<liquid_float_complex*>(p); }

// The band: I and Q as the sound card delivers them, and the same as complex samples.
struct Band {
    std::vector<int16_t> i, q;
    std::vector<std::complex<float>> iq;
};

const Band& TheBand()
{
    static const Band band = [] {
        Band b;
        const size_t n = Blocks * BlockSize;
        b.i.resize(n);
        b.q.resize(n);
        b.iq.resize(n);
        std::mt19937 generator(11);
        std::normal_distribution<double> noise(0.0, 150.0);
        const double w = 2 * std::numbers::pi / Rate;
        for (size_t k = 0; k < n; ++k) {
            std::complex<double> s;
            // SSB stations: two audio tones each, above (USB) or below (LSB) the carrier.
            for (const double f : {700.0, 1900.0}) s += 1500.0 * std::polar(1.0, w * (USBStation + f) * k);
            for (const double f : {500.0, 1300.0}) s += 1000.0 * std::polar(1.0, w * (-4000 - f) * k);
            // AM stations, 50 % at 1 kHz and 60 % at 400 Hz.
            s += 2500.0 * (1 + 0.5 * std::cos(w * 1000 * k)) * std::polar(1.0, w * AMStation * k);
            s += 1500.0 * (1 + 0.6 * std::cos(w * 400 * k)) * std::polar(1.0, w * 17000 * k);
            s += std::complex<double>(noise(generator), noise(generator));
            b.i[k] = int16_t(std::lround(s.real()));
            b.q[k] = int16_t(std::lround(s.imag()));
            b.iq[k] = {float(b.i[k]), float(b.q[k])};
        }
        return b;
    }();
    return band;
}

class NoDisplay : public SpectrumAnalyserService {
public:
    bool IQMode() const override { return false; }
    void IQMode(bool) override {}
    void LoadSamples_INT16(const int16_t*, const int16_t*) override {}
    void LoadSamples_S(const float*, const float*) override {}
    void UpdateShpScopeTune() override {}
    void LoadFilterCoeffs_T_S(const float*, int32_t) override {}
};

void Design(clsFFTFilter& filter, int32_t low, int32_t high, bool quadrature)
{
    filter.FLow = low;
    filter.FHigh = high;
    filter.QPhase = quadrature;
    filter.MakeFilter();
}

// Start-up's objects and the filters of the mode, the AGC on.
void SetUpOurs(frmMainDSP::ReceivePath& rx, int32_t mode, int32_t rit)
{
    ResetPublicVarsForTest();
    PublicVars.IFCentre = 12000;
    FilterSet& set = rx.Filters;
    CreateFilters(set, PublicVars.IFCentre);
    Design(*set.SSBFilterI, 300, 2700, false);
    Design(*set.SSBFilterQ, 300, 2700, true);
    Design(*set.AFFilter, 100, mode == 0 ? 4500 : 2700, false);
    Design(*set.IQAMFilterI, 7500, 16500, false);
    Design(*set.IQAMFilterQ, 7500, 16500, true);
    set.NotchFilter->MakeFilter();
    rx.NoiseBlanker = std::make_shared<clsNoiseBlanker>();
    rx.LMSNoiseReducer = std::make_shared<clsLMSFilter_S>();
    SetUpLMSNoiseReducer(*rx.LMSNoiseReducer);
    rx.LMSNotchFilter = std::make_shared<clsLMSFilter_S>();
    SetUpLMSNotchFilter(*rx.LMSNotchFilter);
    PublicVars.SpectrumAnalyser = std::make_shared<NoDisplay>();
    modSetupRX::VFOControl = true;
    PublicVars.DemodMode = mode;
    PublicVars.RITSetting = rit;
    PublicVars.NCOFrequency = 12000;
    PublicVars.AGCOn = true;
    rx.SetAGCDecay(1.0f);  // the decay slider at 10
    rx.SetAGCAttack(2);    // the attack slider at 20
}

void RunOurs(benchmark::State& state, int32_t mode, int32_t rit)
{
    auto rx = std::make_unique<frmMainDSP::ReceivePath>();
    SetUpOurs(*rx, mode, rit);
    const Band& band = TheBand();
    // The block loop passes the right channel (Q) first.
    std::vector<int16_t> first(BlockSize), second(BlockSize);
    for (auto _ : state) {
        for (size_t b = 0; b < Blocks; ++b) {
            std::copy_n(band.q.begin() + b * BlockSize, BlockSize, first.begin());
            std::copy_n(band.i.begin() + b * BlockSize, BlockSize, second.begin());
            frmMainDSP::DoDSPIQ(*rx, first.data(), second.data(), BlockSize);
            benchmark::DoNotOptimize(first.data());
        }
    }
    ResetPublicVarsForTest();
}

// liquid-dsp: mix the station to zero, band-pass, demodulate, AGC; block by block.
void RunLiquid(benchmark::State& state, bool usb)
{
    const Band& band = TheBand();
    std::vector<float> lowPass(Taps);
    const float cutoff = usb ? 1200.0f / float(Rate) : 4500.0f / float(Rate);
    liquid_firdes_kaiser(Taps, cutoff, 60.0f, 0.0f, lowPass.data());
    std::vector<std::complex<float>> taps(Taps);
    // USB: the low-pass moved up to 300..2700 Hz; AM: as it is.
    const float shift = usb ? float(2 * std::numbers::pi * 1500 / Rate) : 0.0f;
    for (unsigned k = 0; k < Taps; ++k) taps[k] = lowPass[k] * std::polar(1.0f, shift * float(k));
    fftfilt_cccf filter = fftfilt_cccf_create(Liquid(taps.data()), Taps, BlockSize);
    nco_crcf oscillator = nco_crcf_create(LIQUID_NCO);
    nco_crcf_set_frequency(oscillator, float(2 * std::numbers::pi * (usb ? USBStation : AMStation) / Rate));
    ampmodem demodulator = ampmodem_create(0.5f, usb ? LIQUID_AMPMODEM_USB : LIQUID_AMPMODEM_DSB, usb ? 1 : 0);
    agc_rrrf agc = agc_rrrf_create();
    agc_rrrf_set_bandwidth(agc, 1e-3f);

    std::vector<std::complex<float>> mixed(BlockSize), filtered(BlockSize);
    std::vector<float> audio(BlockSize);
    for (auto _ : state) {
        for (size_t b = 0; b < Blocks; ++b) {
            auto* in = const_cast<std::complex<float>*>(band.iq.data() + b * BlockSize);
            nco_crcf_mix_block_down(oscillator, Liquid(in), Liquid(mixed.data()), BlockSize);
            fftfilt_cccf_execute(filter, Liquid(mixed.data()), Liquid(filtered.data()));
            ampmodem_demodulate_block(demodulator, Liquid(filtered.data()), BlockSize, audio.data());
            agc_rrrf_execute_block(agc, audio.data(), BlockSize, audio.data());
            benchmark::DoNotOptimize(audio.data());
        }
    }
    agc_rrrf_destroy(agc);
    ampmodem_destroy(demodulator);
    nco_crcf_destroy(oscillator);
    fftfilt_cccf_destroy(filter);
}

void OursUSB(benchmark::State& state) { RunOurs(state, 1, 36000); }
void LiquidUSB(benchmark::State& state) { RunLiquid(state, true); }
void OursAM(benchmark::State& state) { RunOurs(state, 0, 12000); }
void LiquidAM(benchmark::State& state) { RunLiquid(state, false); }
BENCHMARK(OursUSB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LiquidUSB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OursAM)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LiquidAM)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // CPU milliseconds per pass over the signal, shown as CPU seconds per second of signal.
    RatioReporter reporter(RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double signalMs = double(Blocks * BlockSize) / Rate * 1e3;
    reporter.PrintRatio("chain-usb", "OursUSB", "LiquidUSB", "CPU s per s of signal", signalMs, 5);
    reporter.PrintRatio("chain-am", "OursAM", "LiquidAM", "CPU s per s of signal", signalMs, 5);
    benchmark::Shutdown();
    return 0;
}
