// The platform sound device on the test process's own sound server: what it captures is
// handed on a notification block at a time, so that a block is not held up waiting for a piece;
// playback notifications keep a card's time from the start, also on a sink that starts late; every
// notification says when the card passed it; and a trim of its playback leaves out or repeats
// single frames, spread out.

#include "platform/SoundDevice.h"

#include "soundserver/SoundServerFixture.h"
#include "support/Signals.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace {

using SoundDeviceOnServer = SoundServerTest;

constexpr int32_t Block = 2048 * 4;  // a stereo block's bytes
constexpr qint64 BlockUs = 2048 * 1000000LL / 48000;  // its time

// A playback device on `sink` as the card opens one: a buffer of 8 blocks with a notification at
// each block's end, at which the block just played is written again (with silence), after `noted`.
std::unique_ptr<SoundDevice> BlockPlayback(const ExtraSink& sink, std::function<void()> noted) {
    std::unique_ptr<SoundDevice> device = CreateSoundDevice();
    device->OpenPlayback(DeviceIndex(device->PlaybackDeviceNames(), sink.Description()), {2, 48000, 16}, 8 * Block);
    std::vector<SoundNotification> table;
    for (int32_t i = 0; i < 8; ++i) table.push_back({(i + 1) * Block - 1, i + 1});
    device->SetPlaybackNotifications(table);
    device->SetEventHandler([device = device.get(), noted = std::move(noted),
                             silence = std::vector<int16_t>(Block / 2)](int32_t id) {
        noted();
        device->WritePlayback((id - 1) * Block, silence);
    });
    return device;
}

TEST_F(SoundDeviceOnServer, HandsTheCaptureOnABlockAtATime) {
    // A notification every 10 ms of 48 kHz stereo.
    constexpr int32_t Piece = 480 * 4;
    constexpr int32_t Pieces = 40;
    const std::unique_ptr<SoundDevice> device = CreateSoundDevice();
    device->OpenCapture(DeviceIndex(device->CaptureDeviceNames(), TestSourceDescription), {2, 48000, 16},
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

// The desktop thread held up for longer than the capture buffer lasts (two blocks, as the card's)
// while a tone is captured: each block read at its notification is the block the notification
// passed, as captured, however much the server has handed over since (PipeWire hands a monitor
// over in pieces of several blocks at any time). Read from the buffer as it then stood, a block
// came out with the capture of a later one in it, the tone broken at its edges.
TEST_F(SoundDeviceOnServer, ABlockReadLateIsTheBlockItsNotificationPassed) {
    constexpr int32_t Frames = 2048;
    const std::unique_ptr<SoundDevice> device = CreateSoundDevice();
    device->OpenCapture(DeviceIndex(device->CaptureDeviceNames(), TestSourceDescription), {2, 48000, 16}, 2 * Block);
    device->SetCaptureNotifications({{Block - 1, 1}, {2 * Block - 1, 2}});
    std::vector<std::vector<float>> blocks;  // the left channel of each
    std::vector<int16_t> block(Block / 2);
    device->SetEventHandler([&](int32_t id) {
        device->ReadCapture((id - 1) * Block, block);
        std::vector<float>& left = blocks.emplace_back(Frames);
        for (int32_t i = 0; i < Frames; ++i) left[size_t(i)] = block[size_t(2 * i)];
        if (blocks.size() % 8 == 0) QThread::msleep(150);  // three and a half blocks
    });
    const std::vector<int16_t> tone = Signals::ToInt16(Signals::Tone(1000, 8000, 48000 * 12));
    SinkPlayer player(tone, 1, TestSink);
    ASSERT_TRUE(player.Started());
    device->StartCapture();
    WaitFor([&] { return blocks.size() >= 160; }, 20000);
    device->Close();

    ASSERT_GE(blocks.size(), 160u);
    const auto level = [](const float* samples, size_t n) { return Signals::GoertzelAmplitude(samples, n, 1000); };
    size_t first = 0;
    while (first < blocks.size() && level(blocks[first].data(), Frames / 2) < 6000) ++first;
    ASSERT_LT(first, blocks.size() / 2) << "tone not found";
    // Across each boundary the tone runs on; the player is another process on a loaded machine:
    // allow it a rare hiccup of its own.
    std::vector<float> seam(Frames);
    int broken = 0;
    for (size_t k = first; k + 1 < blocks.size(); ++k) {
        std::copy(blocks[k].begin() + Frames / 2, blocks[k].end(), seam.begin());
        std::copy(blocks[k + 1].begin(), blocks[k + 1].begin() + Frames / 2, seam.begin() + Frames / 2);
        if (level(seam.data(), Frames) < 6000) ++broken;
    }
    EXPECT_LE(broken, 2) << "of " << blocks.size() - first << " boundaries";
}

// On a sink that nothing else plays to, the server may finish a long block of the sink's own
// (up to two seconds) before it plays a new stream. Playback waits for it: no notification
// passes what the server has taken (a block written then would be written over before it was
// played); once it plays, they come one a block, none bunched, none held back so long that the
// block it frees would be due before it is written again (a lap of the buffer less that block:
// the card's own promise, whatever else the machine runs).
TEST_F(SoundDeviceOnServer, PlaybackNotificationsWaitForAnIdleSinkThenKeepTime) {
    const ExtraSink sink("rvz_idle_sink", "RovuvOZI_Idle_Sink", 2);
    ASSERT_TRUE(sink.Loaded());
    QElapsedTimer clock;
    std::vector<qint64> times;
    const std::unique_ptr<SoundDevice> device = BlockPlayback(sink, [&] { times.push_back(clock.nsecsElapsed() / 1000); });
    clock.start();
    device->StartPlayback(BlockSource::Live);
    WaitFor([&] { return times.size() >= 150; }, 15000);
    const SoundDevice::GapCounts gaps = device->Gaps();
    device->Close();

    ASSERT_GE(times.size(), 150u);
    EXPECT_EQ(gaps.playbackOverwrites + gaps.playbackWaits, 0);
    // From the second lap of the buffer on, each one's time less k blocks: as even as the event
    // loop's turns.
    qint64 least = INT64_MAX;
    qint64 most = INT64_MIN;
    for (size_t k = 50; k < times.size(); ++k) {
        least = std::min(least, times[k] - qint64(k) * BlockUs);
        most = std::max(most, times[k] - qint64(k) * BlockUs);
    }
    EXPECT_LT(most - least, 7 * BlockUs) << "microseconds between the earliest and latest notification";
}

// Off and on again, as the card switches: the buffer filled with silence, a stream begun, and off
// halfway into a block; on again, the card plays from that block's start. The silence the buffer
// was filled with is written over at each block's turn: no block is written over before it is
// played, and none is counted as lost.
TEST_F(SoundDeviceOnServer, ASwitchOnInsideABlockWritesNoBlockOver) {
    const ExtraSink sink("rvz_switch_sink", "RovuvOZI_Switch_Sink", 2);
    ASSERT_TRUE(sink.Loaded());
    QElapsedTimer clock;
    clock.start();
    const auto now = [&] { return clock.nsecsElapsed() / 1000; };
    std::vector<qint64> passed;  // when the card passed each notification, microseconds
    const std::unique_ptr<SoundDevice> device =
        BlockPlayback(sink, [&] { passed.push_back(now() - device->NotificationAgeTicks() / 10); });
    const std::vector<int16_t> silence(Block / 2);
    for (int on = 0; on < 3; ++on) {
        SCOPED_TRACE(on);
        for (int32_t i = 0; i < 8; ++i) device->WritePlayback(i * Block, silence);
        const size_t before = passed.size();
        device->StartPlayback(BlockSource::Live);
        WaitFor([&] { return passed.size() >= before + 20; }, 10000);
        ASSERT_GE(passed.size(), before + 20);
        // Off halfway into a block, as the card's last notification tells (one passed but not
        // yet handed over shows as more than a block): a busy machine may take a few tries.
        qint64 into = 0;
        for (int tries = 0; tries < 20 && !(into > BlockUs / 4 && into < 3 * BlockUs / 4); ++tries) {
            const size_t seen = passed.size();
            WaitFor([&] { return passed.size() > seen; }, 1000);
            const qint64 halfway = passed.back() + BlockUs / 2;
            WaitFor([&] { return now() >= halfway; }, int(std::max<qint64>(halfway - now(), 0) / 1000) + 1);
            into = now() - passed.back();
        }
        EXPECT_GT(into, BlockUs / 4) << "microseconds into the block at the switch-off";
        EXPECT_LT(into, 3 * BlockUs / 4) << "microseconds into the block at the switch-off";
        device->StopPlayback();
    }
    const SoundDevice::GapCounts gaps = device->Gaps();
    device->Close();
    EXPECT_EQ(gaps.playbackOverwrites, 0);
}

// Each notification says how long ago the card passed it. Capture and playback running together,
// the handler holding the event loop up for 100 ms once five blocks' time has passed since its last
// hold-up (by time, not at every fifth block: a bunch of capture, as PipeWire hands over after a
// start, held it up again and again and starved the playback): the notifications arrive some
// 60 ms unevenly, but the times they were passed step by a block each, as a card's, each well
// within half a block of its turn, so that no notification is taken for its neighbour's.
TEST_F(SoundDeviceOnServer, NotificationsSayWhenTheCardPassedThem) {
    constexpr int32_t Played = 100;  // playback's identifiers from here on
    const bool inTime = PlayedWithTheServerInTime([&] {
        const std::unique_ptr<SoundDevice> device = CreateSoundDevice();
        device->OpenCapture(DeviceIndex(device->CaptureDeviceNames(), TestSourceDescription), {2, 48000, 16}, 4 * Block);
        device->OpenPlayback(DeviceIndex(device->PlaybackDeviceNames(), TestSinkDescription), {2, 48000, 16}, 8 * Block);
        std::vector<SoundNotification> capture, playback;
        for (int32_t i = 0; i < 4; ++i) capture.push_back({(i + 1) * Block - 1, i + 1});
        for (int32_t i = 0; i < 8; ++i) playback.push_back({(i + 1) * Block - 1, Played + i + 1});
        device->SetCaptureNotifications(capture);
        device->SetPlaybackNotifications(playback);
        const std::vector<int16_t> silence(Block / 2);
        QElapsedTimer clock;
        struct Times {
            std::vector<qint64> arrived, passed;  // microseconds
        } captured, played;
        qint64 heldUntil = 0;
        device->SetEventHandler([&](int32_t id) {
            const qint64 now = clock.nsecsElapsed() / 1000;
            Times& times = id > Played ? played : captured;
            times.arrived.push_back(now);
            times.passed.push_back(now - device->NotificationAgeTicks() / 10);
            // Each block played is written again, as a card's user does, so that playback goes on.
            if (id > Played) device->WritePlayback(playback[size_t(id - Played - 1)].position + 1 - Block, silence);
            if (id <= Played && now - heldUntil >= 5 * BlockUs) {
                QThread::msleep(100);
                heldUntil = clock.nsecsElapsed() / 1000;
            }
        });
        clock.start();
        device->StartCapture();
        device->StartPlayback(BlockSource::Live);
        WaitFor([&] { return captured.arrived.size() >= 150 && played.arrived.size() >= 150; }, 20000);
        const int64_t waits = device->Gaps().playbackWaits;
        device->Close();
        std::vector<qint64> captureMs;
        for (const qint64 us : captured.arrived) captureMs.push_back(us / 1000);
        if (const QString held = CaptureHeldBack(captureMs, clock.elapsed()); !held.isEmpty()) return held;
        EXPECT_EQ(waits, 0) << "playback came to blocks not yet written";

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
            EXPECT_GE(times.arrived.size(), 150u);
            if (times.arrived.size() < 150) continue;
            EXPECT_GE(spread(times.arrived), 40000) << "the hold-ups";
            EXPECT_LT(spread(times.passed), BlockUs / 2);
        }
        return QString();
    });
    if (!inTime) GTEST_SKIP() << "the server held the capture back in each of three tries";
}

// The server stopped for eight seconds while its source captures on: once it goes on, it hands
// the capture of those seconds over in a rush, faster than it was captured (or leaves them out,
// where its clock skipped them). Each notification still says when its block was captured, a
// block after the one before (where left out, once, a gap): timed as they arrived, a rush's blocks
// looked seconds younger than they were, and the output ring held them that much too long. A
// backlog longer than the blocks the device keeps is not the server's loss.
TEST_F(SoundDeviceOnServer, CaptureAfterAStoppedServerIsTimedWhenItWasCaptured) {
    const std::unique_ptr<SoundDevice> device = CreateSoundDevice();
    device->OpenCapture(DeviceIndex(device->CaptureDeviceNames(), TestSourceDescription), {2, 48000, 16}, 4 * Block);
    std::vector<SoundNotification> capture;
    for (int32_t i = 0; i < 4; ++i) capture.push_back({(i + 1) * Block - 1, i + 1});
    device->SetCaptureNotifications(capture);
    QElapsedTimer clock;
    std::vector<qint64> passed;  // microseconds
    std::vector<int16_t> block(Block / 2);
    device->SetEventHandler([&](int32_t id) {
        passed.push_back(clock.nsecsElapsed() / 1000 - device->NotificationAgeTicks() / 10);
        device->ReadCapture((id - 1) * Block, block);
    });
    clock.start();
    device->StartCapture();
    WaitFor([&] { return passed.size() >= 24; }, 10000);
    {
        const FrozenSoundServer frozen;
        QThread::sleep(8);
    }
    const size_t before = passed.size();
    WaitFor([&] { return passed.size() >= before + 150; }, 20000);
    device->Close();

    ASSERT_GE(passed.size(), before + 150);
    int offStep = 0;
    int gaps = 0;
    for (size_t k = 1; k < passed.size(); ++k) {
        const qint64 step = passed[k] - passed[k - 1];
        if (step >= 1000000) {
            ++gaps;
        } else if (std::abs(step - BlockUs) >= BlockUs / 2) {
            ++offStep;
        }
    }
    EXPECT_EQ(offStep, 0) << "of " << passed.size() << " notifications, " << passed.size() - before << " after the stop";
    EXPECT_LE(gaps, 1);
    // The backlog can outgrow the blocks the device keeps, but the server threw nothing away.
    EXPECT_EQ(device->Gaps().captureBytesLost, 0) << device->Gaps().captureOverwrites << " blocks written over before they were read";
}

// A tone written block by block as each block is played, the sink's monitor captured through
// the test source: the rate asked of the playback is the rate heard, without a gap.
TEST_F(SoundDeviceOnServer, PlaysAtTheRateAskedWithoutAGap) {
    const bool inTime = PlayedWithTheServerInTime([&] {
        constexpr int32_t Played = 100;  // playback's identifiers from here on
        constexpr double Hz = 1000;
        const std::unique_ptr<SoundDevice> device = CreateSoundDevice();
        device->OpenPlayback(DeviceIndex(device->PlaybackDeviceNames(), TestSinkDescription), {2, 48000, 16}, 8 * Block);
        device->OpenCapture(DeviceIndex(device->CaptureDeviceNames(), TestSourceDescription), {2, 48000, 16}, 8 * Block);
        std::vector<SoundNotification> capture, playback;
        for (int32_t i = 0; i < 8; ++i) {
            capture.push_back({(i + 1) * Block - 1, i + 1});
            playback.push_back({(i + 1) * Block - 1, Played + i + 1});
        }
        device->SetCaptureNotifications(capture);
        device->SetPlaybackNotifications(playback);
        std::vector<int16_t> heard;  // the left channel
        std::vector<qint64> arrivals;  // of the capture, milliseconds
        std::vector<int16_t> block(Block / 2);
        uint64_t written = 0;
        device->SetEventHandler([&](int32_t id) {
            if (id > Played) {
                for (size_t i = 0; i < block.size(); i += 2, ++written) {
                    block[i] = block[i + 1] = int16_t(std::lround(8000 * std::sin(2 * M_PI * Hz / 48000 * double(written % 48))));
                }
                device->WritePlayback(playback[size_t(id - Played - 1)].position + 1 - Block, block);
                return;
            }
            arrivals.push_back(clock.elapsed());
            device->ReadCapture((id - 1) * Block, block);
            for (size_t i = 0; i < block.size(); i += 2) heard.push_back(block[i]);
        });
        clock.start();
        device->StartCapture();
        device->StartPlayback(BlockSource::Live);
        constexpr int32_t Faster = 48480;  // one percent
        // The tone's cycles a second in the capture from `from` to `to`: the median over fifths of a
        // second, each timed between its first and last rising zero crossing, so that a capture gap
        // of the busy machine's moves one of them only.
        const auto heardHz = [&](size_t from, size_t to) {
            std::vector<double> rates;
            for (size_t start = from; start + 9600 <= to; start += 9600) {
                std::vector<size_t> rising;
                for (size_t i = start + 1; i < start + 9600; ++i) {
                    if (heard[i - 1] < 0 && heard[i] >= 0) rising.push_back(i);
                }
                if (rising.size() >= 2) rates.push_back(double(rising.size() - 1) * 48000 / double(rising.back() - rising.front()));
            }
            if (rates.empty()) return 0.0;
            std::nth_element(rates.begin(), rates.begin() + ptrdiff_t(rates.size() / 2), rates.end());
            return rates[rates.size() / 2];
        };
        WaitFor([&] { return heard.size() >= 48000 * 3; }, 20000);
        const size_t changed = heard.size();
        device->SetPlaybackRate(Faster);
        // The new rate is heard once what the server held at the old one has played.
        const size_t from = changed + 48000;
        WaitFor([&] { return heard.size() >= from + 48000 * 2; }, 20000);
        const SoundDevice::GapCounts gaps = device->Gaps();
        device->Close();
        if (const QString held = CaptureHeldBack(arrivals, clock.elapsed()); !held.isEmpty()) return held;

        EXPECT_NEAR(heardHz(48000, changed), Hz, 0.5);
        EXPECT_NEAR(heardHz(from, heard.size()), Hz * Faster / 48000, 0.5);
        EXPECT_EQ(gaps.playbackWaits + gaps.playbackOverwrites + gaps.playbackUnderflows, 0);
        return QString();
    });
    if (!inTime) GTEST_SKIP() << "the server held the capture back in each of three tries";
}

}  // namespace
