// Every block the card plays goes out once and in its turn. The card plays a steady 4800 Hz
// tone, 204.8 cycles a block, into a sink of its own: a block lost, played twice or played out of
// its turn (one from a lap of the playback buffer before) breaks the tone's phase in the sink's
// recorded output, where a tone with a whole number of cycles a block would hide it.

#include "platform/SoundDevice.h"
#include "receiver/BlockLoop.h"
#include "receiver/RozadAV8.h"

#include "soundserver/SoundServerFixture.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <memory>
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
    const std::vector<int16_t> heard = RecordedSamples(file);
    // Half a second of silence parts one switch-on from the next.
    return Signals::FindToneBreaks(heard.data(), heard.size(), 1, ToneHz, ToneLevel, Window, 50);
}

using SoundCardOnServer = SoundServerTest;

// One card of the test's, playing the tone into a sink of its own that its recorder reads.
struct Lane {
    explicit Lane(int number)
        : sink(QByteArray("rvz_order_out_" + QByteArray::number(number)).constData(),
               QByteArray("RovuvOZI_Order_Out_" + QByteArray::number(number)).constData(), 1),
          card([this] {
              std::unique_ptr<SoundDevice> made = CreateSoundDevice();
              device = made.get();
              return made;
          }()),
          out(dir.filePath(QStringLiteral("out.raw"))) {}
    const ExtraSink sink;
    SoundDevice* device = nullptr;  // the card's, for what it counted
    RozadAV8 card;
    ToneBlocks tone;
    std::vector<qint64> arrivals;  // of the capture in this switch-on, milliseconds
    const QTemporaryDir dir;
    const QString out;
};

// Where the server itself starved meanwhile (a tone played beside the cards broke), or a card ran
// dry on the capture PipeWire held back, the switch-ons are tried again, and after three such
// tries the test is skipped.
TEST_F(SoundCardOnServer, EverySwitchOnPlaysEachBlockOnceInItsTurn) {
    // Four cards at a time, each on its own sink, so that the 20 switch-ons take a quarter of
    // the time.
    constexpr int SwitchOns = 20;
    constexpr int Lanes = 4;
    struct Heard {
        Signals::ToneBreaks breaks;
        SoundDevice::GapCounts gaps;
    };
    std::vector<Heard> heard;
    const bool inTime = PlayedWithTheServerInTime([&] {
        heard.clear();
        dialogs.shown.clear();
        ServerWitness witness;
        std::vector<std::unique_ptr<Lane>> lanes;
        std::vector<std::unique_ptr<MonitorRecorder>> recorders;
        for (int number = 0; number < Lanes; ++number) {
            Lane& lane = *lanes.emplace_back(std::make_unique<Lane>(number));
            EXPECT_TRUE(lane.sink.Loaded());
            frmMainDSP::SetBlockGeometry(lane.card);
            UseTestDevices(lane.card);
            QStringList names;
            lane.card.GetPlayDeviceNames(names);
            lane.card.CurrentPlaybackDevice(DeviceIndex(names, lane.sink.Description()));
            EXPECT_GT(lane.card.CurrentPlaybackDevice(), 0);
            QObject::connect(&lane.card, &RozadAV8::DataReady, [&lane, this](std::span<int16_t>, std::span<int16_t>, int32_t n) {
                lane.arrivals.push_back(clock.elapsed());
                const std::span<const int16_t> block = lane.tone.Next();
                lane.card.Output(block, block, n);
            });
            // Read at the recorder's own pace, not a low latency: the sink runs as only the card
            // asks, and an idle null sink may finish a long block of its own (up to two seconds)
            // before it plays a new stream.
            recorders.push_back(std::make_unique<MonitorRecorder>(lane.sink.Monitor(), lane.out));
            EXPECT_TRUE(recorders.back()->Recording());
        }
        EXPECT_TRUE(witness.Started());
        QString ranDry;  // where a switch-on ran dry on the capture the server held back
        clock.start();
        for (int on = 0; on < SwitchOns / Lanes; ++on) {
            for (const auto& lane : lanes) EXPECT_TRUE(lane->card.StartSound());
            RunEventLoop(2500);
            for (const auto& lane : lanes) {
                if (QString dry = CardRanDryOnTheCapture(lane->card.UnderrunsHeard(), lane->arrivals); !dry.isEmpty()) ranDry = dry;
                lane->arrivals.clear();
                lane->card.StopSound();
            }
            RunEventLoop(600);
        }
        for (const auto& lane : lanes) lane->card.ReleaseDevices();
        for (const auto& recorder : recorders) recorder->Stop();
        // What the frame marks of each device's buffer tell, heard or not: the stream came to a
        // block not yet written, or a block was written over before it was played.
        for (const auto& lane : lanes) heard.push_back({Breaks(lane->out), lane->device->Gaps()});
        const QString starved = witness.Starved();
        return starved.isEmpty() ? ranDry : starved;
    });
    if (!inTime) GTEST_SKIP() << "the server itself starved, or held the capture back, in each of three tries";

    EXPECT_TRUE(dialogs.shown.empty()) << Shown();
    for (const Heard& lane : heard) {
        // The tone is heard once playback has started and its buffer's first silence played.
        ASSERT_GE(lane.breaks.windows, size_t(SwitchOns / Lanes * 20)) << "the tone was not heard";
        EXPECT_EQ(lane.breaks.phaseBreaks + lane.breaks.dropouts, 0u)
            << lane.breaks.phaseBreaks << " phase breaks and " << lane.breaks.dropouts << " dropouts in "
            << lane.breaks.windows << " windows";
        EXPECT_EQ(lane.gaps.playbackWaits, 0);
        EXPECT_EQ(lane.gaps.playbackOverwrites, 0);
    }
}

}  // namespace
