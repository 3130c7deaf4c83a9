// The sound card playing alone into a sink of its own, as on a desktop (no other reader keeps the
// sink's latency low): a tone played into the test sink from outside goes through the card for
// half a minute, and the sink's output, recorded from outside too, holds no stretch of silence
// while its input holds none. Lost blocks came out as runs of exactly one block of zeros.

#include "receiver/BlockLoop.h"
#include "receiver/RozadAV8.h"

#include "soundserver/SoundServerFixture.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using SoundCardOnServer = SoundServerTest;

TEST_F(SoundCardOnServer, PlaysHalfAMinuteWithoutAGap) {
    std::vector<size_t> gaps;
    size_t blocks = 0;
    // A busy machine may starve the server, which breaks the input played into it from outside
    // the program: then nothing can be said, and the half minute is tried again.
    const bool inTime = PlayedWithTheServerInTime([&] {
        dialogs.shown.clear();
        const ExtraSink sink("rvz_test_out", "RovuvOZI_Test_Out", 1);
        EXPECT_TRUE(sink.Loaded());
        RozadAV8 card;
        frmMainDSP::SetBlockGeometry(card);
        UseTestDevices(card);
        QStringList names;
        card.GetPlayDeviceNames(names);
        card.CurrentPlaybackDevice(DeviceIndex(names, sink.Description()));
        EXPECT_GT(card.CurrentPlaybackDevice(), 0);
        std::vector<qint64> arrivals;
        QObject::connect(&card, &RozadAV8::DataReady, [&](std::span<int16_t> c1, std::span<int16_t>, int32_t n) {
            arrivals.push_back(clock.elapsed());
            card.Output(c1, c1, n);
        });

        const QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.raw"));
        const QString out = dir.filePath(QStringLiteral("out.raw"));
        // A tone that is never silent for more than a sample.
        const std::vector<int16_t> tone = Signals::ToInt16(Signals::Tone(1000, 8000, 48000 * 40));
        MonitorRecorder input(TestSinkMonitor, in);  // from before the tone, so that all of it is witnessed
        EXPECT_TRUE(input.Recording());
        SinkPlayer player(tone, 1, TestSink);
        EXPECT_TRUE(player.Started());
        MonitorRecorder output(sink.Monitor(), out);
        EXPECT_TRUE(output.Started());

        clock.start();
        EXPECT_TRUE(card.StartSound());
        // The message loop runs for the half minute as the program's does, asleep between blocks.
        QEventLoop loop;
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        card.StopSound();
        card.ReleaseDevices();
        input.Stop();
        output.Stop();
        blocks = arrivals.size();
        gaps = ZeroRuns(out, 256);
        const size_t inputGaps = ZeroRuns(in, 256).size();
        return inputGaps > 0 ? QStringLiteral("the server itself starved: the input played into it had %1 gaps").arg(inputGaps)
                             : QString();
    });
    if (!inTime) GTEST_SKIP() << "the server itself starved in each of three tries";

    EXPECT_TRUE(dialogs.shown.empty()) << Shown();
    EXPECT_GE(blocks, 650u);
    EXPECT_TRUE(gaps.empty()) << gaps.size() << " silent runs, the first " << gaps.front() << " samples long";
}

}  // namespace
