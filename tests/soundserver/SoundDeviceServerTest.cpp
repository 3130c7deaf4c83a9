// The platform sound device on the private sound server of the test command: what it captures is
// handed on a notification block at a time, so that a block is not held up waiting for a piece.

#include "platform/SoundDevice.h"

#include "soundserver/SoundServerFixture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
