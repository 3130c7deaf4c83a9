// The block loop on the test process's own sound server, with the pass-through chain: a
// tone played into the left channel of the null sink from outside comes through in whole blocks
// at the block rate, none dropped, and what the loop plays comes back on the right channel.

#include "receiver/ReceivePath.h"

#include "app/Profiler.h"
#include "app/PublicVars.h"
#include "receiver/FakeDisplay.h"
#include "receiver/RozadAV8.h"
#include "soundserver/SoundServerFixture.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr int32_t N = 2048;

double Level(const std::vector<int16_t>& block) {
    const std::vector<float> samples(block.begin(), block.end());
    return Signals::GoertzelAmplitude(samples, 1000);
}

using BlockLoopOnServer = SoundServerTest;

// A busy machine may starve the server, which breaks the tone played into it from outside the
// program, or have PipeWire hold the loop's capture back for a second: then nothing can be said,
// and the play is tried again. Held back for less, so that the card runs dry, all is judged but
// the notice that the sound breaks up.
TEST_F(BlockLoopOnServer, DeliversEveryBlockWithTheToneAndPlaysItOut) {
    const bool inTime = PlayedWithTheServerInTime([&] {
        dialogs.shown.clear();
        ResetPublicVarsForTest();
        const auto path = std::make_unique<frmMainDSP::ReceivePath>();  // outlives the card
        frmMainDSP::ReceivePath& rx = *path;
        rx.Loop.RealChain = rx.Loop.IQChain = frmMainDSP::PassThroughChain;
        PublicVars.DSPProfiler = std::make_shared<Profiler>();
        PublicVars.PerfStatsOn = true;
        // The display after the chain sees the audio going out and the right channel beside it.
        auto display = std::make_shared<FakeDisplay>();
        display->Active = true;
        PublicVars.SpectrumAnalyser = display;
        PublicVars.ScopeSource = 3;

        RozadAV8 card;
        frmMainDSP::SetBlockGeometry(card);
        UseTestDevices(card);
        // The played audio comes back from the sink's monitor into both channels: 20 dB down, so
        // that the loop through the sink dies out.
        card.OutputAttenuation(-2000);
        QTimer tmrPerfStats;
        int postBlocks = 0;
        std::vector<qint64> arrivals;
        QObject::connect(&card, &RozadAV8::DataReady, [&](std::span<int16_t>, std::span<int16_t>, int32_t n) {
            EXPECT_EQ(n, N);
            arrivals.push_back(clock.elapsed());
        });
        frmMainDSP::ConnectSoundCard(rx, card, tmrPerfStats, [&] { ++postBlocks; });

        // What the sink carried, recorded from outside the program too, from before the tone.
        const QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.raw"));
        MonitorRecorder input(TestSinkMonitor, in);
        EXPECT_TRUE(input.Recording());
        // The tone in the left channel only.
        const std::vector<int16_t> tone = Signals::ToInt16(Signals::Tone(1000, 8000, 48000 * 14));
        std::vector<int16_t> stereo(2 * tone.size(), 0);
        for (size_t i = 0; i < tone.size(); ++i) stereo[2 * i] = tone[i];
        SinkPlayer player(stereo, 2, TestSink);
        EXPECT_TRUE(player.Started());

        // Twice as long on PipeWire, whose loop through the sink is slower to bring the played
        // audio back (once, on a busy machine, not within 64 blocks).
        EXPECT_TRUE(RunCard(card, arrivals, TestServerIsPipeWire() ? 128 : 64));
        const qint64 ended = clock.elapsed();
        input.Stop();
        PublicVars.SpectrumAnalyser.reset();
        ResetPublicVarsForTest();
        if (const size_t inputGaps = ZeroRuns(in, 256).size(); inputGaps > 0) {
            return QStringLiteral("the server itself starved: the input played into it had %1 gaps").arg(inputGaps);
        }
        if (const QString held = CaptureHeldBack(arrivals, ended); !held.isEmpty()) return held;

        ExpectNothingShownButTheServers(card, arrivals);
        EXPECT_GE(arrivals.size(), 64u);
        if (arrivals.size() < 64) return QString();
        EXPECT_NEAR(BlockRate(arrivals), 23.4375, 1.2);
        // Every block went through the handler, and its time was measured.
        EXPECT_EQ(display->loads.size(), arrivals.size());
        EXPECT_EQ(rx.Loop.BlockTimeIndex, int32_t(arrivals.size() % frmMainDSP::StatsRingLength));

        // Once the tone is there it is in every block, its phase running on across every
        // boundary: a dropped block would break it there.
        const auto& loads = display->loads;
        size_t first = 0;
        while (first < loads.size() && Level(loads[first].first) < 6000) ++first;
        EXPECT_LT(first, loads.size() / 2) << "tone not found";
        for (size_t k = first + 1; k + 1 < loads.size(); ++k) {
            EXPECT_GT(Level(loads[k].first), 6000) << "block " << k;
            std::vector<int16_t> seam(loads[k].first.begin() + N / 2, loads[k].first.end());
            seam.insert(seam.end(), loads[k + 1].first.begin(), loads[k + 1].first.begin() + N / 2);
            EXPECT_GT(Level(seam), 6000) << "between blocks " << k << " and " << k + 1;
        }

        // The blocks were played: each playback notification armed the post-block timer, and
        // the tone the loop sent out comes back, 20 dB down, on the right channel.
        EXPECT_GT(postBlocks, int(arrivals.size()) - 7 - 8);
        EXPECT_GT(LevelComingBack(loads.size(), [&](size_t k) { return Level(loads[k].second); }), 400);
        return QString();
    });
    if (!inTime) GTEST_SKIP() << "the server itself starved, or held the capture back, in each of three tries";
}

}  // namespace
