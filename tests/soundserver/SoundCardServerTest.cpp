// The sound card on the test process's own sound server: a tone played into the null
// sink from outside comes back in whole blocks at the block rate, without a gap, and the blocks
// sent out reach the playback device, also after the card has been stopped and started again;
// a server that stops answering holds none of the card's waits.

#include "receiver/BlockLoop.h"
#include "receiver/RozadAV8.h"

#include "soundserver/SoundServerFixture.h"
#include "support/EndsWithin.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>


namespace {

constexpr int32_t N = 2048;

using SoundCardOnServer = SoundServerTest;

// PipeWire may hold the loop's capture back, most often on a busy machine: for a second, and then
// nothing can be said and the play is tried again; or for less, long enough that the card runs
// dry (0.5 to 1 s, up to four underruns, even on an idle machine), and then all is judged but the
// notice that the sound breaks up.
TEST_F(SoundCardOnServer, CapturesTheToneInWholeBlocksAndPlaysBlocksOut) {
    const bool inTime = PlayedWithTheServerInTime([&] {
        dialogs.shown.clear();
        RozadAV8 card;
        frmMainDSP::SetBlockGeometry(card);
        UseTestDevices(card);

        // Each block's left channel is kept; a 2 kHz tone goes out, to be heard back in the capture.
        std::vector<std::vector<float>> blocks;
        std::vector<qint64> arrivals;
        int blocksOut = 0;
        const std::vector<int16_t> marker = Signals::ToInt16(Signals::Tone(2000, 4000, 48000 * 15));
        QObject::connect(&card, &RozadAV8::DataReady, [&](std::span<int16_t> c1, std::span<int16_t>, int32_t n) {
            EXPECT_EQ(n, N);
            arrivals.push_back(clock.elapsed());
            blocks.emplace_back(c1.begin(), c1.end());
            const std::span<const int16_t> out = std::span(marker).subspan((blocks.size() - 1) * N % (marker.size() - N), N);
            card.Output(out, out, N);
        });
        QObject::connect(&card, &RozadAV8::DataOut, [&](std::span<const int16_t>, int32_t, int32_t) { ++blocksOut; });

        const std::vector<int16_t> tone = Signals::ToInt16(Signals::Tone(1000, 8000, 48000 * 14));
        SinkPlayer player(tone, 1, TestSink);
        EXPECT_TRUE(player.Started());

        EXPECT_TRUE(RunCard(card, arrivals));
        if (const QString held = CaptureHeldBack(arrivals, clock.elapsed()); !held.isEmpty()) return held;

        ExpectNothingShownButTheServers(card, arrivals);
        EXPECT_GE(blocks.size(), 64u);
        if (blocks.size() < 64) return QString();
        // The blocks come at the capture's rate, and no block was lost: as many arrived as the
        // capture time holds. Both to within a server's pieces: PipeWire hands the capture over
        // up to eight blocks at a time, so the span of the 64 arrivals may be a piece off (eight
        // blocks in 63 move the rate by 3 a second).
        const bool pipeWire = TestServerIsPipeWire();
        EXPECT_NEAR(BlockRate(arrivals), 23.4375, pipeWire ? 3.0 : 1.2);
        const double expected = double(arrivals.back() - arrivals.front()) / 1000.0 * 23.4375;
        EXPECT_GE(double(arrivals.size() - 1), expected - (pipeWire ? 8 : 2));

        // Once the tone is there it is in every block and runs on across the block boundaries (a
        // block lost or overwritten inside the program would break its phase there). The player
        // is another process on a loaded machine: allow it a rare hiccup of its own.
        const auto level = [](const float* samples) { return Signals::GoertzelAmplitude(samples, N / 2, 1000); };
        size_t first = 0;
        while (first < blocks.size() && level(blocks[first].data()) < 6000) ++first;
        EXPECT_LT(first, blocks.size() / 2) << "tone not found";
        std::vector<float> seam(N);
        int broken = 0;
        for (size_t k = first + 1; k + 1 < blocks.size(); ++k) {
            std::copy(blocks[k].begin() + N / 2, blocks[k].end(), seam.begin());
            std::copy(blocks[k + 1].begin(), blocks[k + 1].begin() + N / 2, seam.begin() + N / 2);
            if (level(blocks[k].data()) < 6000 || Signals::GoertzelAmplitude(seam.data(), N, 1000) < 6000) ++broken;
        }
        EXPECT_LE(broken, 3);

        // The blocks sent out were played: the 2 kHz tone comes back at the end.
        EXPECT_GT(blocksOut, int(blocks.size()) - 7 - 8);
        EXPECT_GT(LevelComingBack(blocks.size(), [&](size_t k) { return Signals::GoertzelAmplitude(blocks[k], 2000); }), 3000);
        return QString();
    });
    if (!inTime) GTEST_SKIP() << "the server held the capture back in each of three tries";
}

// Switching the receiver off and on stops and starts the card: each start plays out again, the
// playback device taking block after block (a device that, every second or third start, took a
// few frames and then no more left the receiver silent with its display frozen).
TEST_F(SoundCardOnServer, EveryStartAfterAStopPlaysOut) {
    RozadAV8 card;
    frmMainDSP::SetBlockGeometry(card);
    UseTestDevices(card);
    int blocksOut = 0;
    QObject::connect(&card, &RozadAV8::DataOut, [&](std::span<const int16_t>, int32_t, int32_t) { ++blocksOut; });
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(card.StartSound());
        const int before = blocksOut;
        // Half a second of blocks played, given up to five seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return blocksOut >= before + 12; }, 5000)) << blocksOut - before << " played";
        card.StopSound();
    }
    card.ReleaseDevices();
    EXPECT_TRUE(dialogs.shown.empty()) << Shown();
}

// A sound server that stops answering (stopped: it keeps its connections and answers nothing)
// holds up no stop, no close and no change of devices of a playing card: each ends within the
// bound of the card's waits, and the card says once that the server did not answer. Once it
// answers again, the card starts and plays as before.
TEST_F(SoundCardOnServer, AServerThatStopsAnsweringHoldsUpNoStopCloseOrChange) {
    int blocksOut = 0;
    const auto playingCard = [&] {
        auto card = std::make_unique<RozadAV8>();
        frmMainDSP::SetBlockGeometry(*card);
        UseTestDevices(*card);
        QObject::connect(card.get(), &RozadAV8::DataOut, [&](std::span<const int16_t>, int32_t, int32_t) { ++blocksOut; });
        const int before = blocksOut;
        EXPECT_TRUE(card->StartSound());
        EXPECT_TRUE(QTest::qWaitFor([&] { return blocksOut >= before + 12; }, 5000)) << blocksOut - before << " played";
        return card;
    };
    const auto saidSo = [&] {
        return std::count_if(dialogs.shown.begin(), dialogs.shown.end(), [](const FakeUserDialogs::Shown& shown) {
            return shown.prompt.contains(QStringLiteral("did not answer within 1.5 s"));
        });
    };
    struct Case {
        const char* what;
        std::function<void(std::unique_ptr<RozadAV8>&)> run;
    };
    const Case cases[] = {
        {"a stop", [](std::unique_ptr<RozadAV8>& card) { card->StopSound(); }},
        {"a close", [](std::unique_ptr<RozadAV8>& card) {
             card->StopSound();
             card->ReleaseDevices();
             card.reset();
         }},
        {"a change of devices", [](std::unique_ptr<RozadAV8>& card) {
             card->StopSound();
             card->ReleaseDevices();
             EXPECT_FALSE(card->PrepareDevices());
             EXPECT_FALSE(card->StartSound());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RozadAV8> card = playingCard();
        const auto told = saidSo();
        {
            const FrozenSoundServer frozen;
            const EndsWithin bound(std::chrono::seconds(30), std::string(c.what) + " on a server that does not answer");
            QElapsedTimer taken;
            taken.start();
            c.run(card);
            // The bound, 1.5 s, and a busy machine's slack.
            EXPECT_LT(taken.elapsed(), 4000);
        }
        EXPECT_EQ(saidSo(), told + 1);
    }
    const std::unique_ptr<RozadAV8> card = playingCard();
    card->StopSound();
    card->ReleaseDevices();
    EXPECT_EQ(saidSo(), 3) << dialogs.shown.size() << " shown in all";
}

}  // namespace
