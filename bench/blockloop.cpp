// The block loop's own cost per block, with the pass-through chain: the handler alone on a
// captured block (single-channel and I/Q, statistics on, the display fed before the chain), and
// a whole block through the scripted sound card (capture split, handler, output ring, playback
// notification arming the two timers).

#include "app/Profiler.h"
#include "app/PublicVars.h"
#include "app/SpectrumAnalyserService.h"
#include "receiver/FakeVFO.h"
#include "receiver/ReceivePath.h"
#include "receiver/RozadAV8.h"
#include "support/FakeSoundDevice.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t N = 2048;

// A display that copies the blocks it is given, as the real one does.
class CopyingDisplay final : public SpectrumAnalyserService {
public:
    bool IQMode() const override { return iqMode_; }
    void IQMode(bool value) override { iqMode_ = value; }
    void LoadSamples_INT16(const int16_t* first, const int16_t* second) override {
        std::copy_n(first, N, first_.begin());
        std::copy_n(second, N, second_.begin());
    }
    void LoadSamples_S(const float*, const float*) override {}
    void UpdateShpScopeTune() override {}
    void LoadFilterCoeffs_T_S(const float*, int32_t) override {}

private:
    bool iqMode_ = false;
    std::array<int16_t, N> first_{}, second_{};
};

// The main window's sound card and shared objects, sound started and past its start-up delay.
struct Receiver {
    explicit Receiver(bool iqMode) {
        ResetPublicVarsForTest();
        path->Loop.RealChain = path->Loop.IQChain = frmMainDSP::PassThroughChain;
        PublicVars.DSPProfiler = std::make_shared<Profiler>();
        auto display = std::make_shared<CopyingDisplay>();
        display->Active = true;
        display->FEnd = 24000;
        PublicVars.SpectrumAnalyser = display;
        PublicVars.VFO = std::make_shared<FakeVFO>();
        PublicVars.PerfStatsOn = true;
        PublicVars.IQMode = iqMode;
        PublicVars.PhaseBitCorrection = iqMode;

        auto owned = std::make_unique<FakeSoundDevice>();
        device = owned.get();
        card = std::make_unique<RozadAV8>(std::move(owned));
        frmMainDSP::SetBlockGeometry(*card);
        frmMainDSP::ConnectSoundCard(*path, *card, tmrPerfStats, nullptr);
        card->StartSound();
        for (int32_t i = 0; i < N; ++i) {
            const float phase = 2.0f * float(M_PI) * 1000.0f * float(i) / 48000.0f;
            capture[size_t(2 * i)] = int16_t(8000 * std::cos(phase));
            capture[size_t(2 * i + 1)] = int16_t(8000 * std::sin(phase));
        }
        for (int k = 0; k < 8; ++k) device->CaptureBlock(capture);
    }
    ~Receiver() {
        card.reset();
        ResetPublicVarsForTest();
    }

    std::unique_ptr<frmMainDSP::ReceivePath> path = std::make_unique<frmMainDSP::ReceivePath>();
    QTimer tmrPerfStats;
    FakeSoundDevice* device = nullptr;
    std::unique_ptr<RozadAV8> card;
    std::vector<int16_t> capture = std::vector<int16_t>(2 * N);
};

void Handler(benchmark::State& state, bool iqMode) {
    Receiver receiver(iqMode);
    std::vector<int16_t> left(N), right(N), channel1(N), channel2(N);
    for (int32_t i = 0; i < N; ++i) {
        left[size_t(i)] = receiver.capture[size_t(2 * i)];
        right[size_t(i)] = receiver.capture[size_t(2 * i + 1)];
    }
    for (auto _ : state) {
        channel1 = left;  // the chain works in place
        channel2 = right;
        frmMainDSP::SoundCard_DataReady(*receiver.path, channel1, channel2, N);
        benchmark::DoNotOptimize(channel1.data());
    }
}

void WholeBlock(benchmark::State& state, bool iqMode) {
    Receiver receiver(iqMode);
    for (auto _ : state) {
        receiver.device->CaptureBlock(receiver.capture);
        receiver.device->PlayBlock();
        QCoreApplication::processEvents();
        receiver.device->played.clear();
        receiver.device->writes.clear();
    }
}

BENCHMARK_CAPTURE(Handler, real, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Handler, iq, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WholeBlock, real, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WholeBlock, iq, true)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
