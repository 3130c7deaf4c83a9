// Every block the card plays goes out once and in its turn. The card plays a steady 4800 Hz
// tone, 204.8 cycles a block, into a sink of its own: a block lost, played twice or played out of
// its turn (one from a lap of the playback buffer before) breaks the tone's phase in the sink's
// recorded output, where a tone with a whole number of cycles a block would hide it.

#include "receiver/BlockLoop.h"
#include "receiver/RozadAV8.h"

#include "soundserver/SoundServerFixture.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <numbers>

namespace {

constexpr int32_t N = 2048;
constexpr double ToneHz = 4800;
constexpr double ToneLevel = 8000;
constexpr size_t Window = 480;  // 48 whole cycles of the tone

// The tone's next block, its phase running on from the blocks before.
class ToneBlocks {
public:
    std::span<const int16_t> Next() {
        for (size_t i = 0; i < block_.size(); ++i, ++n_) {
            block_[i] = int16_t(std::lround(ToneLevel * std::cos(2 * std::numbers::pi * ToneHz / 48000 * double(n_ % 10))));
        }
        return block_;
    }

private:
    std::vector<int16_t> block_ = std::vector<int16_t>(N);
    uint64_t n_ = 0;
};

void RunEventLoop(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

Signals::ToneBreaks Breaks(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    // Half a second of silence parts one switch-on from the next.
    return Signals::FindToneBreaks(reinterpret_cast<const int16_t*>(bytes.constData()), size_t(bytes.size()) / 2,
                                   1, ToneHz, ToneLevel, Window, 50);
}

using SoundCardOnServer = SoundServerTest;

TEST_F(SoundCardOnServer, EverySwitchOnPlaysEachBlockOnceInItsTurn) {
    constexpr const char* Sink = "rvz_order_out";
    constexpr const char* SinkName = "RovuvOZI_Order_Out";
    constexpr int SwitchOns = 20;
    ExtraSink sink(Sink, SinkName, 1);
    ASSERT_TRUE(sink.Loaded());
    RozadAV8 card;
    frmMainDSP::SetBlockGeometry(card);
    UseTestDevices(card);
    QStringList names;
    card.GetPlayDeviceNames(names);
    card.CurrentPlaybackDevice(DeviceIndex(names, SinkName));
    ASSERT_GT(card.CurrentPlaybackDevice(), 0);
    ToneBlocks tone;
    QObject::connect(&card, &RozadAV8::DataReady, [&](std::span<int16_t>, std::span<int16_t>, int32_t n) {
        const std::span<const int16_t> block = tone.Next();
        card.Output(block, block, n);
    });

    const QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.raw"));
    // Read at the recorder's own pace, not a low latency: the sink runs as only the card asks,
    // and an idle null sink may finish a long block of its own (up to two seconds) before it plays
    // a new stream.
    MonitorRecorder recorder(QString::fromUtf8(Sink) + ".monitor", out);
    ASSERT_TRUE(recorder.Started());
    for (int on = 0; on < SwitchOns; ++on) {
        ASSERT_TRUE(card.StartSound());
        RunEventLoop(2500);
        card.StopSound();
        RunEventLoop(600);
    }
    card.ReleaseDevices();
    recorder.Stop();

    EXPECT_TRUE(dialogs.shown.empty());
    const Signals::ToneBreaks breaks = Breaks(out);
    // The tone is heard once playback has started and its buffer's first silence played.
    ASSERT_GE(breaks.windows, size_t(SwitchOns * 20)) << "the tone was not heard";
    EXPECT_EQ(breaks.phaseBreaks + breaks.dropouts, 0u)
        << breaks.phaseBreaks << " phase breaks and " << breaks.dropouts << " dropouts in " << breaks.windows << " windows";
}

}  // namespace
