// The platform sound device on the private sound server of the test command: what it captures is
// handed on a notification block at a time, so that a block is not held up waiting for a piece;
// playback notifications keep a card's time from the start, also on a sink that starts late; every
// notification says when the card passed it; and a trim of its playback leaves out or repeats
// single frames, spread out.

#include "platform/SoundDevice.h"

#include "soundserver/SoundServerFixture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using SoundDeviceOnServer = SoundServerTest;

TEST_F(SoundDeviceOnServer, HandsTheCaptureOnABlockAtATime) {
    // A notification every 10 ms of 48 kHz stereo.
    constexpr int32_t Piece = 480 * 4;
    constexpr int32_t Pieces = 40;
    const std::unique_ptr<SoundDevice> device = CreateSoundDevice();
    device->OpenCapture(DeviceIndex(device->CaptureDeviceNames(), TestSourceName), {2, 48000, 16},
                        Piece * Pieces);
    std::vector<SoundNotification> table;
    for (int32_t i = 0; i < Pieces; ++i) table.push_back({(i + 1) * Piece - 1, i + 1});
    device->SetCaptureNotifications(table);

    // The notifications handed on before the event loop turns again make one batch: one piece of
    // capture read from the server.
    QObject context;
    std::vector<int> batches;
    int batch = 0;
    int delivered = 0;
    device->SetEventHandler([&](int32_t) {
        ++delivered;
        if (batch++ > 0) return;
        QMetaObject::invokeMethod(
            &context,
            [&] {
                batches.push_back(batch);
                batch = 0;
            },
            Qt::QueuedConnection);
    });
    device->StartCapture();
    WaitFor([&] { return delivered >= 200; }, 20000);
    device->Close();

    ASSERT_GE(delivered, 200);
    // Block-sized pieces come one notification at a time (50 ms ones came as batches of five);
    // a busy machine may still join a few.
    std::sort(batches.begin(), batches.end());
    EXPECT_LE(batches[batches.size() / 2], 1) << "median notifications per piece";
}

// On a sink that nothing else plays to, the server may finish a long block of the sink's own
// (up to two seconds) before it plays a new stream. The playback notifications keep a card's time
// from the start all the same: one a block, none bunched, none held back.
TEST_F(SoundDeviceOnServer, PlaybackNotificationsKeepTimeFromTheStartOnAnIdleSink) {
    constexpr int32_t Block = 2048 * 4;
    constexpr qint64 BlockUs = 2048 * 1000000LL / 48000;
    const ExtraSink sink("rvz_idle_sink", "RovuvOZI_Idle_Sink", 2);
    ASSERT_TRUE(sink.Loaded());
    const std::unique_ptr<SoundDevice> device = CreateSoundDevice();
    device->OpenPlayback(DeviceIndex(device->PlaybackDeviceNames(), "RovuvOZI_Idle_Sink"), {2, 48000, 16}, 8 * Block);
    std::vector<SoundNotification> table;
    for (int32_t i = 0; i < 8; ++i) table.push_back({(i + 1) * Block - 1, i + 1});
    device->SetPlaybackNotifications(table);
    QElapsedTimer clock;
    std::vector<qint64> times;
    device->SetEventHandler([&](int32_t) { times.push_back(clock.nsecsElapsed() / 1000); });
    clock.start();
    device->StartPlayback();
    WaitFor([&] { return times.size() >= 100; }, 15000);
    device->Close();

    ASSERT_GE(times.size(), 100u);
    // Each one's time less k blocks: as even as the event loop's turns.
    qint64 least = times[0];
    qint64 most = times[0];
    for (size_t k = 0; k < times.size(); ++k) {
        least = std::min(least, times[k] - qint64(k) * BlockUs);
        most = std::max(most, times[k] - qint64(k) * BlockUs);
    }
    EXPECT_LT(most - least, 100000) << "microseconds between the earliest and latest notification";
}

// Each notification says how long ago the card passed it. Capture and playback running together,
// the handler holding the event loop up for 100 ms at every fifth capture block: the notifications
// arrive some 60 ms unevenly, but the times they were passed step by a block each, as a card's.
TEST_F(SoundDeviceOnServer, NotificationsSayWhenTheCardPassedThem) {
    constexpr int32_t Block = 2048 * 4;
    constexpr qint64 BlockUs = 2048 * 1000000LL / 48000;
    constexpr int32_t Played = 100;  // playback's identifiers from here on
    const std::unique_ptr<SoundDevice> device = CreateSoundDevice();
    device->OpenCapture(DeviceIndex(device->CaptureDeviceNames(), TestSourceName), {2, 48000, 16}, 4 * Block);
    device->OpenPlayback(DeviceIndex(device->PlaybackDeviceNames(), TestSinkName), {2, 48000, 16}, 8 * Block);
    std::vector<SoundNotification> capture, playback;
    for (int32_t i = 0; i < 4; ++i) capture.push_back({(i + 1) * Block - 1, i + 1});
    for (int32_t i = 0; i < 8; ++i) playback.push_back({(i + 1) * Block - 1, Played + i + 1});
    device->SetCaptureNotifications(capture);
    device->SetPlaybackNotifications(playback);
    QElapsedTimer clock;
    struct Times {
        std::vector<qint64> arrived, passed;  // microseconds
    } captured, played;
    device->SetEventHandler([&](int32_t id) {
        const qint64 now = clock.nsecsElapsed() / 1000;
        Times& times = id > Played ? played : captured;
        times.arrived.push_back(now);
        times.passed.push_back(now - device->NotificationAgeTicks() / 10);
        if (id <= Played && captured.arrived.size() % 5 == 0) QThread::msleep(100);
    });
    clock.start();
    device->StartCapture();
    device->StartPlayback();
    WaitFor([&] { return captured.arrived.size() >= 150 && played.arrived.size() >= 150; }, 20000);
    device->Close();

    // Each time less k blocks: the spread of those from the second second on.
    const auto spread = [&](const std::vector<qint64>& times) {
        qint64 least = INT64_MAX;
        qint64 most = INT64_MIN;
        for (size_t k = 48; k < times.size(); ++k) {
            least = std::min(least, times[k] - qint64(k) * BlockUs);
            most = std::max(most, times[k] - qint64(k) * BlockUs);
        }
        return most - least;
    };
    for (const auto& [name, times] : {std::pair{"capture", captured}, std::pair{"playback", played}}) {
        SCOPED_TRACE(name);
        ASSERT_GE(times.arrived.size(), 150u);
        EXPECT_GE(spread(times.arrived), 40000) << "the hold-ups";
        EXPECT_LT(spread(times.passed), 10000);
    }
}

// The playback buffer holds a ramp, each frame its own index; the device plays it into the test
// sink trimmed by so many frames, and captures the sink's monitor through the test source. The
// ramp as heard steps by one but where a frame was left out (two) or played twice (none).
TEST_F(SoundDeviceOnServer, TrimsPlaybackAFrameAtATime) {
    constexpr int32_t Frames = 8 * 2048;
    constexpr int32_t Block = 2048 * 4;
    for (const int32_t trim : {40, -40}) {
        SCOPED_TRACE(trim);
        const std::unique_ptr<SoundDevice> device = CreateSoundDevice();
        device->OpenPlayback(DeviceIndex(device->PlaybackDeviceNames(), TestSinkName), {2, 48000, 16}, Frames * 4);
        device->OpenCapture(DeviceIndex(device->CaptureDeviceNames(), TestSourceName), {2, 48000, 16}, Frames * 4);
        std::vector<int16_t> ramp(2 * Frames);
        for (int32_t i = 0; i < Frames; ++i) ramp[2 * i] = ramp[2 * i + 1] = int16_t(i + 1);
        device->WritePlayback(0, ramp);
        std::vector<SoundNotification> table;
        for (int32_t i = 0; i < 8; ++i) table.push_back({(i + 1) * Block - 1, i + 1});
        device->SetCaptureNotifications(table);

        // The left channel as heard, a block at a time.
        std::vector<int16_t> heard;
        std::vector<int16_t> block(Block / 2);
        device->SetEventHandler([&](int32_t id) {
            device->ReadCapture((id - 1) * Block, block);
            for (size_t i = 0; i < block.size(); i += 2) heard.push_back(block[i]);
        });
        device->StartCapture();
        device->StartPlayback();
        // Once the start has been heard (which passes over what the server's latency took, and
        // after a second sets what is heard where a card would be).
        const auto rampHeard = [&] { return heard.end() - std::find_if(heard.begin(), heard.end(), [](int16_t v) { return v != 0; }); };
        WaitFor([&] { return rampHeard() > 4 * Frames; }, 20000);
        const size_t trimmedFrom = heard.size();
        device->TrimPlayback(trim);
        // Long enough for the trim to be done at one frame in 480, and heard.
        WaitFor([&] { return heard.size() >= trimmedFrom + size_t(480 * 40 + 2 * Frames); }, 20000);
        device->Close();

        int steps[3] = {0, 0, 0};  // by 0, 1 and 2
        int others = 0;
        for (size_t i = trimmedFrom; i < heard.size(); ++i) {
            const int step = (heard[i] - heard[i - 1] + Frames) % Frames;
            if (step <= 2) {
                ++steps[step];
            } else {
                ++others;
            }
        }
        EXPECT_GT(steps[1], 2 * Frames);
        EXPECT_EQ(steps[0], trim < 0 ? -trim : 0);
        EXPECT_EQ(steps[2], trim > 0 ? trim : 0);
        EXPECT_EQ(others, 0);
    }
}

}  // namespace
