// Play after Stop, and Pause then Pause again, with the sound card on a simulated sound server:
// the file goes on with the first sample the listener has not heard, to the sample, at whatever
// frame of a block the play position stood, on an awake sink and on one that plays a new stream
// late. The block loop's part is played here without its filters (no delay of their own).

#include "RecorderFixture.h"
#include "receiver/BlockLoop.h"
#include "receiver/RozadAV8.h"
#include "support/ServerSoundDevice.h"

namespace RecorderTests {
namespace {

constexpr double BlockMs = 1000.0 * Block / 48000;

// File sample n: never 0, which is the silence around it.
int16_t Value(int64_t n) { return int16_t(n % 32767 + 1); }

class Resume : public RecorderFixture {
protected:
    void StartCard(ServerSoundDevice::Sink sink) {
        card.reset();  // its server's clock goes first
        auto owned = std::make_unique<ServerSoundDevice>(sink);
        server = owned.get();
        card = std::make_unique<RozadAV8>(std::move(owned));
        frmMainDSP::SetBlockGeometry(*card);
        QObject::connect(card.get(), &RozadAV8::DataReady, [this](std::span<int16_t>, std::span<int16_t>, int32_t) { NextBlock(); });
        const QString path = saveFolder.filePath(QStringLiteral("numbered.wav"));
        ASSERT_TRUE(WriteMonoWav(path, FileSamples, Value));
        ASSERT_GT(Open(path), 0);
    }

    // The block loop's part: a played file's next block (silence while it is paused) into the
    // output ring, which it waits for while full.
    void NextBlock() {
        RunDiskTimers(*wav);
        if (card->OutputFull()) return;
        std::vector<int16_t> block(Block, 0);
        wav->GetNextSamples(block.data(), Block);
        card->Output(block, block, Block, RozadAV8::BlockSource::File);
    }

    // The transport's Play and Stop: the receiver switched on and off around the player's.
    void Play() {
        wav->Play();
        ASSERT_TRUE(card->StartSound());
    }
    void Stop() {
        card->StopSound();
        wav->SoundStopped(card->UnheardFrames());
        wav->StopPlayer();
    }

    // The file's samples the listener has heard, each once and in turn from the first; the first
    // one out of its turn fails.
    int64_t HeardInTurn() const {
        int64_t count = 0;
        const std::vector<int16_t>& heard = server->Heard();
        for (size_t f = 0; f < heard.size(); ++f) {
            if (heard[f] == 0) continue;
            if (heard[f] != Value(count)) {
                ADD_FAILURE() << "heard frame " << f << " is file sample " << heard[f] - 1 << ", not " << count % 32767 << " (mod 32767)";
                return count;
            }
            ++count;
        }
        return count;
    }

    static constexpr int64_t FileSamples = 10 * 48000;
    ServerSoundDevice* server = nullptr;
    std::unique_ptr<RozadAV8> card;
};

struct Sink {
    const char* name;
    ServerSoundDevice::Sink sink;
};
const Sink Sinks[] = {{"an awake sink", {0, 5}},
                      {"a sink that plays a new stream 400 ms late", {400, 5}},
                      {"an awake sink the stop reaches 4.3 ms after it is asked", {0, 5, 4.3}},
                      {"a sink that plays late, the stop reaching it 4.3 ms after", {400, 5, 4.3}}};

// Stopped at frames spread over a block, and at its edges.
std::vector<double> StopsOverABlock(double from) {
    std::vector<double> stops;
    for (const double frames : {0.0, 1.0, 2047.0, 2048.0}) stops.push_back(from + frames * BlockMs / Block);
    for (int k = 1; k < 8; ++k) stops.push_back(from + k * BlockMs / 8 + 0.3);
    return stops;
}

TEST_F(Resume, PlayAfterStopGoesOnWithTheFirstSampleNotHeard) {
    for (const Sink& sink : Sinks) {
        for (const double stopMs : StopsOverABlock(1500)) {
            SCOPED_TRACE(std::string(sink.name) + ", stopped " + std::to_string(stopMs) + " ms after Play");
            StartCard(sink.sink);
            Play();
            server->Run(stopMs);
            Stop();
            const int64_t heard = HeardInTurn();
            ASSERT_GT(heard, 0);
            EXPECT_EQ(wav->numsamples(), heard) << "the read-out shows what was heard";
            server->Run(100);
            const auto resumed = ptrdiff_t(server->Handed().size());
            Play();
            server->Run(2500);  // a second on, past a late sink's start and the ring's delay
            Stop();
            const std::vector<int16_t>& handed = server->Handed();
            const auto next = std::find_if(handed.begin() + resumed, handed.end(), [](int16_t v) { return v != 0; });
            ASSERT_NE(next, handed.end());
            EXPECT_EQ(*next, Value(heard)) << "the first sample after Play";
            EXPECT_GT(HeardInTurn(), heard + 48000) << "and on from there";
            wav->CloseFile();
        }
    }
}

// Pause lets the sound card play out what it holds; Pause again goes on from there, and Stop
// while paused leaves the file where the listener heard it, the card still playing or not.
TEST_F(Resume, PauseThenPauseOrStopGoesOnWithTheFirstSampleNotHeard) {
    const struct {
        const char* name;
        double thenMs;  // after Pause
        bool stop;      // Stop then Play, else Pause again
    } cases[] = {
        {"Pause again once all is heard", 800, false},
        {"Pause again while the card plays what it holds", 60, false},
        {"Stop while the card plays what it holds", 60, true},
        {"Stop once all is heard", 800, true},
    };
    for (const Sink& sink : Sinks) {
        for (const auto& c : cases) {
            for (const double pauseMs : StopsOverABlock(1500)) {
                SCOPED_TRACE(std::string(sink.name) + ", " + c.name + ", paused " + std::to_string(pauseMs) + " ms after Play");
                StartCard(sink.sink);
                Play();
                server->Run(pauseMs);
                wav->Pause();
                server->Run(c.thenMs);
                if (c.stop) {
                    Stop();
                    server->Run(100);
                    Play();
                } else {
                    wav->Pause();
                }
                const int64_t before = HeardInTurn();
                server->Run(2500);  // a second on, past a late sink's start and the ring's delay
                EXPECT_GT(HeardInTurn(), before + 48000);
                Stop();
                wav->CloseFile();
            }
        }
    }
}

}  // namespace
}  // namespace RecorderTests
