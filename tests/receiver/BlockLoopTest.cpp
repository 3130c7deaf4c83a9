// The block loop on a scripted sound card: which channel reaches which chain, the Q delay, the
// busy drop, the statistics rings, mute and recording, the playback path, the display feeds and
// the played blocks' wake-ups.

#include "receiver/BlockLoop.h"

#include "app/MainWindowService.h"
#include "app/Profiler.h"
#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "app/SetupRXState.h"
#include "app/SpectrumAnalyserService.h"
#include "app/WavFileService.h"
#include "dsp/FilterRoster.h"
#include "platform/VBError.h"
#include "receiver/FakeDisplay.h"
#include "receiver/FakeVFO.h"
#include "receiver/ReceivePath.h"
#include "receiver/RozadAV8.h"
#include "support/FakeClock.h"
#include "support/FakeMainWindow.h"
#include "support/FakeSoundDevice.h"
#include "support/FakeUserDialogs.h"
#include "support/Signals.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using namespace frmMainDSP;
constexpr int32_t N = 2048;

// What each chain call received, and what the chain does to the block.
struct ChainCall {
    bool iq;
    std::vector<int16_t> first, second;
};
std::vector<ChainCall> chainCalls;
std::function<void(int16_t* first)> chainWork;

template <bool IQ>
void RecordingChain(ReceivePath&, int16_t* first, int16_t* second, int32_t count) {
    EXPECT_EQ(count, N);
    chainCalls.push_back({IQ, {first, first + N}, {second, second + N}});
    if (chainWork) chainWork(first);
}

// A recorder that plays a tone and keeps what it records.
class FakeWavFile final : public WavFileService {
public:
    int32_t PlayerMode() const override { return mode; }
    int32_t GetNextSamples(int16_t* samples, int32_t count) override {
        const std::vector<int16_t> next = Signals::ToInt16(playing(size_t(count), played));
        std::copy(next.begin(), next.end(), samples);
        played += size_t(count);
        return 0;
    }
    int32_t AddSamples(const int16_t* samples, int32_t count) override {
        recorded.emplace_back(samples, samples + count);
        return 0;
    }
    bool IsPlaying() const override { return mode == WavPlayerMode::Playing; }

    int32_t mode = WavPlayerMode::Closed;
    std::function<std::vector<float>(size_t count, size_t start)> playing;
    size_t played = 0;
    std::vector<std::vector<int16_t>> recorded;
};

// A stereo block: `left` and `right` give the sample at each index.
std::vector<int16_t> Stereo(const std::function<int16_t(int32_t)>& left, const std::function<int16_t(int32_t)>& right) {
    std::vector<int16_t> block(2 * N);
    for (int32_t i = 0; i < N; ++i) {
        block[size_t(2 * i)] = left(i);
        block[size_t(2 * i + 1)] = right(i);
    }
    return block;
}
std::vector<int16_t> Stereo(int16_t left, int16_t right) {
    return Stereo([=](int32_t) { return left; }, [=](int32_t) { return right; });
}

bool AllEqual(const std::vector<int16_t>& values, int16_t value) {
    return std::all_of(values.begin(), values.end(), [&](int16_t v) { return v == value; });
}

class BlockLoop : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPublicVarsForTest();
        rx.Loop.RealChain = rx.Loop.IQChain = PassThroughChain;
        chainCalls.clear();
        chainWork = nullptr;
        PublicVars.DSPProfiler = std::make_shared<Profiler>();
        window.wavFile = &wavFile;
        SetMainWindow(&window);

        auto owned = std::make_unique<FakeSoundDevice>();
        device = owned.get();
        card = std::make_unique<RozadAV8>(std::move(owned));
        SetBlockGeometry(*card);
        ConnectSoundCard(rx, *card, tmrPerfStats, [this] { wakeUps.push_back(CurrentClock().NowTicks()); });
        ASSERT_TRUE(card->StartSound());
    }

    void TearDown() override {
        card.reset();
        SetMainWindow(nullptr);
        ResetPublicVarsForTest();
    }

    void RecordChains() {
        rx.Loop.RealChain = RecordingChain<false>;
        rx.Loop.IQChain = RecordingChain<true>;
    }

    // One captured block, and once playback runs one played block.
    void Feed(const std::vector<int16_t>& block) {
        ASSERT_TRUE(device->CaptureBlock(block));
        if (device->playing) {
            ASSERT_TRUE(device->PlayBlock());
        }
    }

    // The blocks the loop sent out, in order (after the silence written at the start).
    std::vector<std::vector<int16_t>> SentOut() const {
        std::vector<std::vector<int16_t>> blocks;
        for (size_t i = 8; i < device->writes.size(); ++i) blocks.push_back(device->writes[i].samples);
        return blocks;
    }

    FakeUserDialogs dialogs;
    FakeWavFile wavFile;
    FakeMainWindow window;
    std::unique_ptr<ReceivePath> path = std::make_unique<ReceivePath>();  // outlives the card
    ReceivePath& rx = *path;
    FakeSoundDevice* device = nullptr;
    std::unique_ptr<RozadAV8> card;
    QTimer tmrPerfStats;
    std::vector<int64_t> wakeUps;  // the clock at each played block's wake-up
};

TEST_F(BlockLoop, ReceiverKindAndChannelOrderPickTheChainAndItsInputs) {
    struct Case {
        bool iqMode, flipIQ;
        bool iqChain;
        int16_t first, second;
    };
    const int16_t left = 100, right = -200;
    for (const Case& c : {Case{false, false, false, left, right}, Case{false, true, false, right, left},
                          Case{true, false, true, right, left}, Case{true, true, true, left, right}}) {
        SCOPED_TRACE(testing::Message() << "IQMode " << c.iqMode << " FlipIQ " << c.flipIQ);
        RecordChains();
        chainCalls.clear();
        PublicVars.IQMode = c.iqMode;
        PublicVars.FlipIQ = c.flipIQ;
        Feed(Stereo(left, right));
        ASSERT_EQ(chainCalls.size(), 1u);
        EXPECT_EQ(chainCalls[0].iq, c.iqChain);
        EXPECT_TRUE(AllEqual(chainCalls[0].first, c.first));
        EXPECT_TRUE(AllEqual(chainCalls[0].second, c.second));
    }
}

TEST_F(BlockLoop, PassThroughChainSendsTheChainsFirstInputOut) {
    PublicVars.FlipIQ = true;  // the single-channel chain takes the right channel
    for (int16_t k = 1; k <= 10; ++k) Feed(Stereo(k, int16_t(-k)));
    const auto out = SentOut();
    ASSERT_EQ(out.size(), 4u);
    for (size_t i = 0; i < out.size(); ++i) EXPECT_TRUE(AllEqual(out[i], int16_t(-1 - int16_t(i)))) << i;
}

TEST_F(BlockLoop, PhaseBitCorrectionDelaysQByOneSampleAcrossBlocks) {
    RecordChains();
    PublicVars.IQMode = true;
    PublicVars.FlipIQ = true;  // first input left, second input right
    PublicVars.PhaseBitCorrection = true;
    const auto ramp = [](int32_t i) { return int16_t(i + 1); };
    Feed(Stereo([](int32_t) { return int16_t(5); }, [](int32_t i) { return int16_t(i == N - 1 ? 7 : 3); }));
    Feed(Stereo(ramp, ramp));
    Feed(Stereo(ramp, ramp));
    ASSERT_EQ(chainCalls.size(), 3u);
    EXPECT_EQ(chainCalls[0].second[0], 0);  // nothing before the first block
    EXPECT_EQ(chainCalls[0].second[1], 3);
    const std::vector<int16_t>& q = chainCalls[1].second;
    EXPECT_EQ(q[0], 7);
    for (int32_t i = 1; i < N; ++i) ASSERT_EQ(q[size_t(i)], i) << i;
    EXPECT_EQ(chainCalls[2].second[0], 2048);
    // I is not delayed.
    for (int32_t i = 0; i < N; ++i) ASSERT_EQ(chainCalls[1].first[size_t(i)], i + 1) << i;

    // Off, or on a single-channel receiver: no delay.
    for (bool iqMode : {true, false}) {
        PublicVars.IQMode = iqMode;
        PublicVars.PhaseBitCorrection = iqMode ? false : true;
        Feed(Stereo(ramp, ramp));
        EXPECT_EQ(chainCalls.back().second[0], 1);
    }
}

TEST_F(BlockLoop, HandlerPumpsNearTheEndOfItsBudgetAndDropsTheBlockThatArrivesThen) {
    FakeClock clock(0, 0);
    PublicVars.PerfStatsOn = true;
    int16_t next = 1;
    int pumps = 0;
    // A chain taking 40 ms (load 0.9375) for block 2 and 37.9 ms (0.888) for the others.
    chainWork = [&](int16_t* first) { clock.Advance(first[0] == 2 ? 400'000 : 379'000); };
    rx.Loop.RealChain = RecordingChain<false>;
    // The pass of the event loop delivers the next captured block in the middle of the handler.
    const auto previous = SetPumpMessages([&] {
        ++pumps;
        ++next;
        ASSERT_TRUE(device->CaptureBlock(Stereo(next, next)));
    });
    for (; next <= 12; ++next) Feed(Stereo(next, next));
    SetPumpMessages(previous);

    EXPECT_EQ(pumps, 1);
    // Block 3 was dropped: never processed, never sent out.
    std::vector<int16_t> processed;
    for (const ChainCall& call : chainCalls) processed.push_back(call.first[0]);
    EXPECT_EQ(processed, (std::vector<int16_t>{1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    std::vector<int16_t> sent;
    for (const auto& block : SentOut()) sent.push_back(block[0]);
    EXPECT_EQ(sent, (std::vector<int16_t>{1, 2, 4, 5, 6, 7}));
    EXPECT_FALSE(rx.Loop.RealBlockBusy);
    EXPECT_EQ(rx.Loop.BlockTimeRing[0], 37900);
    EXPECT_EQ(rx.Loop.BlockTimeRing[1], 40000);
    EXPECT_EQ(rx.Loop.BlockTimeIndex, 11);
}

TEST_F(BlockLoop, StatisticsRingsHoldInputAndOutputPeaksAndWrapAfter47Blocks) {
    RecordChains();
    chainWork = [](int16_t* first) { std::fill(first, first + N, int16_t(first[1] / 2)); };
    // Peak is the largest value, not the largest magnitude.
    const auto block = [](int16_t k) {
        return Stereo([k](int32_t i) { return int16_t(i == 0 ? -30000 : 100 * k); }, [](int32_t) { return int16_t(0); });
    };
    Feed(block(1));
    EXPECT_EQ(rx.Loop.InPeakIndex, 0) << "statistics off";
    EXPECT_EQ(rx.Loop.InPeakRing[0], 0);

    PublicVars.PerfStatsOn = true;
    for (int16_t k = 1; k <= 48; ++k) Feed(block(k));
    EXPECT_EQ(rx.Loop.InPeakRing[0], 4800);
    EXPECT_EQ(rx.Loop.InPeakRing[1], 200);
    EXPECT_EQ(rx.Loop.InPeakRing[46], 4700);
    EXPECT_EQ(rx.Loop.InPeakRing[47], 0);
    EXPECT_EQ(rx.Loop.OutPeakRing[0], 2400);
    EXPECT_EQ(rx.Loop.OutPeakRing[46], 2350);
    EXPECT_EQ(rx.Loop.InPeakIndex, 1);
    EXPECT_EQ(rx.Loop.OutPeakIndex, 1);
    EXPECT_EQ(rx.Loop.BlockTimeIndex, 1);
    EXPECT_EQ(rx.Loop.BlockTimeRing[47], 0);

    // Off again: the rings keep their contents and resume where they stopped.
    PublicVars.PerfStatsOn = false;
    Feed(block(60));
    PublicVars.PerfStatsOn = true;
    Feed(block(61));
    EXPECT_EQ(rx.Loop.InPeakRing[0], 4800);
    EXPECT_EQ(rx.Loop.InPeakRing[1], 6100);
}

TEST_F(BlockLoop, MuteSilencesTheSoundCardButNotTheRecording) {
    struct Case {
        bool muteAf, muteOnDRM;
        int32_t demodMode;
        bool muted;
    };
    wavFile.mode = WavPlayerMode::Recording;
    for (int16_t k = 1; k <= 7; ++k) Feed(Stereo(k, k));
    int16_t k = 100;
    for (const Case& c : {Case{false, false, 3, false}, Case{true, false, 1, true}, Case{false, true, 3, true},
                          Case{false, true, 1, false}, Case{true, true, 3, true}}) {
        SCOPED_TRACE(testing::Message() << "MuteAf " << c.muteAf << " MuteAFOnDRM " << c.muteOnDRM << " mode "
                                        << c.demodMode);
        PublicVars.MuteAf = c.muteAf;
        PublicVars.DRM.MuteAFOnDRM = c.muteOnDRM;
        PublicVars.DemodMode = c.demodMode;
        card->OutputAttenuation(0);  // as the chains set it for every block
        wavFile.recorded.clear();
        ASSERT_TRUE(device->CaptureBlock(Stereo(++k, 0)));
        EXPECT_EQ(card->OutputAttenuation(), c.muted ? -100 : 0);
        ASSERT_TRUE(device->PlayBlock());
        EXPECT_EQ(device->volume, c.muted ? -10000 : 0);
        ASSERT_EQ(wavFile.recorded.size(), 1u);
        EXPECT_TRUE(AllEqual(wavFile.recorded[0], k));
    }
    // Not recording: nothing is handed to the recorder.
    wavFile.mode = WavPlayerMode::Stopped;
    wavFile.recorded.clear();
    Feed(Stereo(1, 1));
    EXPECT_TRUE(wavFile.recorded.empty());
}

class BlockLoopPlayback : public BlockLoop {
protected:
    void SetUp() override {
        BlockLoop::SetUp();
        FilterSet filters;
        CreateFilters(filters, 12000);
        rx.Filters.AFFilter = filters.AFFilter;  // 100 to 4500 Hz
        rx.Filters.NotchFilter = filters.NotchFilter;
        rx.Filters.NotchFilter->FLow = 900;
        rx.Filters.NotchFilter->FHigh = 1100;
        rx.Filters.NotchFilter->BandReject = true;
        rx.Filters.NotchFilter->MakeFilter();
        wavFile.playing = [](size_t count, size_t start) {
            std::vector<float> mix = Signals::Tone(1000, 4000, count, start);
            const std::vector<float> high = Signals::Tone(8000, 4000, count, start);
            for (size_t i = 0; i < count; ++i) mix[i] += high[i];
            return mix;
        };
        RecordChains();
    }

    // The amplitudes at 1 kHz and 8 kHz of the last block sent out.
    std::pair<double, double> LastOutLevels() {
        const std::vector<int16_t> last = SentOut().back();
        const std::vector<float> audio(last.begin(), last.end());
        return {Signals::GoertzelAmplitude(audio, 1000), Signals::GoertzelAmplitude(audio, 8000)};
    }
};

TEST_F(BlockLoopPlayback, RecordingSkipsTheChainsThroughAudioFilterNotchAndLevel) {
    struct Case {
        int32_t playerMode;
        bool iqMode, notchActive;
        int32_t notchType;
        bool notched;
    };
    for (const Case& c : {Case{WavPlayerMode::Playing, false, false, 0, false},
                          Case{WavPlayerMode::PlayingRecording, true, false, 0, false},
                          Case{WavPlayerMode::Playing, false, true, 0, true},
                          Case{WavPlayerMode::Playing, true, true, 1, false}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.playerMode << " IQ " << c.iqMode << " notch "
                                        << c.notchActive << " type " << c.notchType);
        wavFile.mode = c.playerMode;
        PublicVars.IQMode = c.iqMode;
        rx.Filters.NotchFilter->Active = c.notchActive;
        PublicVars.NotchType = c.notchType;
        for (int i = 0; i < 12; ++i) Feed(Stereo(30000, 30000));
        EXPECT_TRUE(chainCalls.empty());
        const auto [at1k, at8k] = LastOutLevels();
        if (c.notched) {
            EXPECT_LT(at1k, 40);
        } else {
            EXPECT_NEAR(at1k, 4000, 100);
        }
        EXPECT_LT(at8k, 40);
    }
}

// A played file waits for a sound card that starts late: while the output ring is full its next
// block is not taken, and once playback starts every block taken is played, none let go.
TEST_F(BlockLoop, APlayedFileWaitsWhileTheOutputRingIsFull) {
    wavFile.mode = WavPlayerMode::Playing;
    wavFile.playing = [](size_t count, size_t) { return std::vector<float>(count, 1000.0f); };
    for (int b = 0; b < 30; ++b) ASSERT_TRUE(device->CaptureBlock(Stereo(0, 0)));
    EXPECT_EQ(card->OutputBlocks(), RozadAV8::OutSlots);
    EXPECT_EQ(wavFile.played, size_t(RozadAV8::OutSlots) * N) << "the file read only as far as the ring holds";
    for (int b = 0; b < 40; ++b) Feed(Stereo(0, 0));
    EXPECT_EQ(card->LostBlocks() + card->LetGoUnheard(), 0);
    EXPECT_EQ(card->UnderrunsHeard(), 0);
    EXPECT_EQ(wavFile.played, size_t(card->OutputBlocks()) * N);
    EXPECT_EQ(SentOut().size(), 40u) << "every block played in its turn";
}

TEST_F(BlockLoopPlayback, RecordingFeedsTheSignalMeterAndTheDisplay) {
    auto display = std::make_shared<FakeDisplay>();
    display->Active = true;
    PublicVars.SpectrumAnalyser = display;
    PublicVars.VFO = std::make_shared<FakeVFO>();
    wavFile.mode = WavPlayerMode::Playing;
    wavFile.playing = [](size_t count, size_t start) { return Signals::Tone(1000, 4000, count, start); };
    for (int i = 0; i < 4; ++i) Feed(Stereo(30000, 30000));

    // The display shows the recording, not the antenna.
    ASSERT_EQ(display->loads.size(), 4u);
    EXPECT_EQ(display->loads.back().first[0], 4000);  // the tone continues at a block boundary: cos 0
    EXPECT_EQ(display->loads.back().second[0], 30000);
    // Entry 0: √2 x the mean magnitude of the filtered block, 2/π x √2 x 4000 for a tone.
    EXPECT_NEAR(rx.Levels.RmsRing[0], 2.0 / M_PI * std::sqrt(2.0) * 4000, 40);
}

TEST_F(BlockLoop, DisplayIsFedBeforeAndAfterTheChain) {
    struct Case {
        bool iq, vfoControl, active;
        int32_t scopeSource;
        std::vector<std::pair<int16_t, int16_t>> loads;  // first samples of the blocks loaded
        int32_t fOffset;
        bool reverse, iqModeAfter;
    };
    const int16_t left = 100, right = -200;  // the chain adds 1 to the first input
    const std::vector<Case> cases = {
        // The high-side LO inverts the real IF: drawn as the axis counts, unreversed.
        {false, true, true, 0, {{left, right}}, 6'988'000, false, false},
        {true, true, true, 0, {{right, left}}, 6'988'000, false, false},
        {true, false, true, 0, {{right, left}}, 6'986'500, false, false},
        {false, true, true, 3, {{left + 1, right}}, -1, true, false},
        {true, true, true, 3, {{right + 1, right + 1}}, -1, true, false},
        {false, true, true, 1, {}, -1, false, false},
        {true, true, true, 1, {}, -1, false, true},
        {false, true, false, 0, {}, -1, false, false},  // the real handler sets IQMode even then
        {true, true, false, 0, {}, -1, false, true},
    };
    PublicVars.VFO = std::make_shared<FakeVFO>();
    PublicVars.BFOOffset = 1500;
    PublicVars.HiSideLo = true;
    PublicVars.RITSetting = 12000;  // the lower half of an I/Q span
    RecordChains();
    chainWork = [](int16_t* first) { std::transform(first, first + N, first, [](int16_t v) { return int16_t(v + 1); }); };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "IQ " << c.iq << " VFOControl " << c.vfoControl << " active " << c.active
                                        << " source " << c.scopeSource);
        auto display = std::make_shared<FakeDisplay>();
        display->Active = c.active;
        display->FStart = 1000;
        display->FEnd = 25000;
        display->FOffset = -1;
        PublicVars.SpectrumAnalyser = display;
        PublicVars.IQMode = c.iq;
        modSetupRX::VFOControl = c.vfoControl;
        PublicVars.ScopeSource = c.scopeSource;
        Feed(Stereo(left, right));
        ASSERT_EQ(display->loads.size(), c.loads.size());
        for (size_t i = 0; i < c.loads.size(); ++i) {
            EXPECT_EQ(display->loads[i].first[0], c.loads[i].first);
            EXPECT_EQ(display->loads[i].second[0], c.loads[i].second);
        }
        EXPECT_EQ(display->FOffset, c.fOffset);
        EXPECT_EQ(display->ReverseSpectrum, c.reverse);
        EXPECT_EQ(display->IQMode(), c.iqModeAfter);
    }
    modSetupRX::VFOControl = false;
}

TEST_F(BlockLoop, FailingStepsAreSkippedAndTheBlockStillGoesOut) {
    // No display, VFO or profiler: each step that needs one fails. The single-channel handler
    // skips them even in development mode.
    PublicVars.DSPProfiler.reset();
    PublicVars.ScopeSource = 0;
    PublicVars.RunningInIDE = true;
    for (int16_t k = 1; k <= 6; ++k) Feed(Stereo(k, 0));
    EXPECT_FALSE(rx.Loop.RealBlockBusy);

    // The I/Q handler skips them outside development mode; in it the error ends the handler.
    PublicVars.IQMode = true;
    PublicVars.RunningInIDE = false;
    Feed(Stereo(0, 7));
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(device->PlayBlock());
    const auto out = SentOut();
    ASSERT_EQ(out.size(), 8u);
    for (int16_t k = 1; k <= 7; ++k) EXPECT_TRUE(AllEqual(out[size_t(k - 1)], k)) << k;
    std::vector<int16_t> first(N, 5), second(N, 5);
    PublicVars.RunningInIDE = true;
    EXPECT_THROW(ProcessBlockIQ(rx, first.data(), second.data(), N), NoObjectError);
    EXPECT_FALSE(rx.Loop.IQBlockBusy);
}

// The played blocks' wake-ups on the test clock, which the fixture moves to each armed one before
// letting it run: the fixture's wakeUps are their times.
class PlayedBlockWakeUps : public BlockLoop {
protected:
    static constexpr int64_t Ms = Clock::TicksPerSecond / 1000;
    static constexpr int64_t Period = int64_t(BlockPeriod * Clock::TicksPerSecond);

    void SetUp() override {
        BlockLoop::SetUp();
        Playing();
        wakeUps.clear();
    }

    // Playback runs once the ring holds its first blocks, and after playback was still for a
    // while (a stall, to the card) from the next captured block on.
    void Playing() {
        while (!device->playing) ASSERT_TRUE(device->CaptureBlock(Stereo(1, 1)));
    }

    void Play(int blocks) {
        for (int k = 0; k < blocks; ++k) {
            Playing();
            ASSERT_TRUE(device->PlayBlock());
        }
    }

    // Moves the clock to each armed wake-up in turn (`most` of them) and lets it run, `late` after
    // it was due: the timer, its delay passed on the clock, is not waited for again in real time.
    void RunWakeUps(int64_t late = 0, int most = 1000) {
        for (int k = 0; k < most && tmrPerfStats.isActive(); ++k) {
            const size_t before = wakeUps.size();
            clock.Advance(tmrPerfStats.interval() * Ms + late);
            tmrPerfStats.start(0);
            ASSERT_TRUE(WaitFor([&] { return wakeUps.size() > before; }, 1000));
            ASSERT_EQ(wakeUps.size(), before + 1);
        }
    }

    FakeClock clock{1'000'000'000};
};

// Groups of blocks played at once, each group as many block periods after the last as it holds.
TEST_F(PlayedBlockWakeUps, OnePerBlockSpreadEvenlyHoweverTheServerGroupsItsPulls) {
    for (const std::vector<int>& groups : {std::vector<int>{1, 1, 1}, {2, 2, 2}, {3, 3}, {2, 1, 3, 2}, {4, 4}}) {
        SCOPED_TRACE(testing::Message() << "groups of " << testing::PrintToString(groups));
        wakeUps.clear();
        int blocks = 0;
        int64_t arrival = clock.now;
        for (int group : groups) {
            ASSERT_GE(arrival, clock.now);
            clock.now = arrival;
            Play(group);
            RunWakeUps();
            blocks += group;
            arrival += group * Period;
        }
        ASSERT_EQ(int(wakeUps.size()), blocks);
        // Evenly: a block period apart, give or take a tenth.
        for (size_t k = 1; k < wakeUps.size(); ++k) {
            EXPECT_NEAR(double(wakeUps[k] - wakeUps[k - 1]), double(Period), Period / 10.0) << k;
        }
        // The next pattern starts afresh.
        clock.now = arrival + 10 * Period;
    }
}

// Once the desktop thread was held: a late wake-up spaces the rest from its own time instead of
// bringing them in a burst, more blocks than the playback buffer holds are not all owed, and
// switching off (the timer stopped from outside) cancels those owed.
TEST_F(PlayedBlockWakeUps, AfterAHeldThreadNoBurstNoBacklogAndStoppingCancels) {
    Play(3);
    RunWakeUps(20 * Period);
    ASSERT_EQ(wakeUps.size(), 3u);
    for (size_t k = 1; k < wakeUps.size(); ++k) {
        EXPECT_GE(wakeUps[k] - wakeUps[k - 1], 20 * Period + Period * 9 / 10) << k;
    }

    wakeUps.clear();
    clock.Advance(10 * Period);
    Play(12);
    RunWakeUps();
    EXPECT_EQ(int(wakeUps.size()), MostPlayedBlocksOwed);

    wakeUps.clear();
    clock.Advance(10 * Period);
    Play(3);
    RunWakeUps(0, 1);
    ASSERT_TRUE(tmrPerfStats.isActive());
    tmrPerfStats.stop();
    clock.Advance(10 * Period);
    Play(1);
    RunWakeUps();
    EXPECT_EQ(wakeUps.size(), 2u);
}

// The sound back by itself after a lost server forgets what the receive path held of the stream
// before the loss, as a switch-on does: none of it (the filters' tails) is played into the new one.
TEST_F(BlockLoop, TheSoundBackAfterALostServerForgetsTheStreamBefore) {
    const std::vector<float> station(BlockSize, 0.5f);
    for (int i = 0; i < 2; ++i) rx.IFStage.Unfiltered.Push(station.data(), 0);
    device->serverLost = "unix:/run/user/1000/pulse/native (Connection terminated)";
    ASSERT_TRUE(WaitFor([&] { return !device->capturing; }, 5000));
    ASSERT_TRUE(WaitFor([&] { return device->capturing; }, 5000));
    EXPECT_TRUE(std::ranges::all_of(rx.IFStage.Unfiltered.Samples, [](float v) { return v == 0.0f; }));
}

TEST_F(BlockLoop, SoundCardPointerFollowsTheCard) {
    EXPECT_EQ(rx.SoundCard, card.get());
    card.reset();
    EXPECT_EQ(rx.SoundCard, nullptr);
}

}  // namespace
