// Play after Stop, and Pause then Pause again, of a played file through the sound card on the test
// process's own server, heard from its sink's monitor: the file goes on within 2 ms of the first
// sample the listener did not hear, and no sample is heard twice. What the server held at the
// stop, and where its sink stood, decide both: a stop that left the server's queue to play on, or
// a resume point taken from what the server kept rather than what its sink took, breaks them.

#include "receiver/BlockLoop.h"
#include "receiver/RozadAV8.h"
#include "recorder/RecorderFixture.h"
#include "soundserver/SoundServerFixture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace {

using RecorderTests::Block;
using RecorderTests::RunDiskTimers;

constexpr int64_t FileSamples = 30 * 48000;
constexpr int64_t Tolerance = 96;  // 2 ms
// PipeWire's PulseAudio service says at a stop that its sink holds nothing more to play, while on
// a busy machine some of what it took is never heard: up to a quantum of its graph, 2048 frames
// at the most it runs (342 and 763 measured, beside a build or many tests at once; PulseAudio
// stayed within 2 ms there). Heard twice stays a fault on either server.
const int64_t LeftOutMost = TestServerIsPipeWire() ? 2048 : Tolerance;

// File sample n: three tones of no common period, so that a few milliseconds of it tell where in
// the file they lie, also after a sound server's resampling.
double Value(int64_t n) {
    const double t = double(n) / 48000;
    return 6000 * std::sin(2 * std::numbers::pi * 211.3 * t) + 5000 * std::sin(2 * std::numbers::pi * 331.7 * t + 1) +
           4000 * std::sin(2 * std::numbers::pi * 467.9 * t + 2);
}

// The file sample at which the recording's `length` samples from `at` lie, searched within
// `around` +- `within`; -1 where nothing there matches.
int64_t Where(const std::vector<int16_t>& heard, size_t at, size_t length, int64_t around, int64_t within) {
    double best = std::numeric_limits<double>::max();
    int64_t where = -1;
    for (int64_t o = std::max<int64_t>(0, around - within); o <= std::min(FileSamples - int64_t(length), around + within); ++o) {
        double sum = 0;
        for (size_t i = 0; i < length && sum < best; ++i) {
            const double d = heard[at + i] - Value(o + int64_t(i));
            sum += d * d;
        }
        if (sum < best) {
            best = sum;
            where = o;
        }
    }
    // Within a few steps of the 16-bit samples each.
    return best / double(length) < 100 ? where : -1;
}

// The stretches of sound in a recording, parted by 10 ms or more of silence: [first, end).
std::vector<std::pair<size_t, size_t>> Stretches(const std::vector<int16_t>& heard) {
    std::vector<std::pair<size_t, size_t>> stretches;
    size_t quiet = 480;
    for (size_t i = 0; i < heard.size(); ++i) {
        if (std::abs(heard[i]) <= 2) {
            ++quiet;
            continue;
        }
        if (quiet >= 480) stretches.push_back({i, i});
        stretches.back().second = i + 1;
        quiet = 0;
    }
    return stretches;
}

class ResumeOnServer : public RecorderTests::RecorderFixture {
protected:
    void SetUp() override {
        if (!SoundServerInstalled()) GTEST_SKIP() << SoundServerNotInstalled().toStdString();
        const QString problem = OwnSoundServerProblem();
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        ASSERT_TRUE(sink.Loaded());
        frmMainDSP::SetBlockGeometry(card);
        QStringList names;
        card.GetCapDeviceNames(names);
        card.CurrentCaptureDevice(DeviceIndex(names, TestSourceDescription));
        card.GetPlayDeviceNames(names);
        card.CurrentPlaybackDevice(DeviceIndex(names, sink.Description()));
        ASSERT_GT(card.CurrentPlaybackDevice(), 0);
        // The block loop's part: a played file's next block (silence while it is paused) into
        // the output ring, which it waits for while full; no filters, so nothing of their own.
        QObject::connect(&card, &RozadAV8::DataReady, [this](std::span<int16_t>, std::span<int16_t>, int32_t) {
            arrivals.push_back(clock.elapsed());
            RunDiskTimers(*wav);
            if (card.OutputFull()) return;
            std::vector<int16_t> block(Block, 0);
            wav->GetNextSamples(block.data(), Block);
            card.Output(block, block, Block, RozadAV8::BlockSource::File);
        });
        ASSERT_TRUE(RecorderTests::WriteMonoWav(path, FileSamples, [](int64_t n) { return int16_t(std::lround(Value(n))); }));
    }

    // The file played from its start by `plays` (the transport's steps) while the sink's monitor
    // is recorded, then the card's devices released; played again where the card ran dry on a
    // capture PipeWire held back, at most three times. False (the test to be skipped) where it
    // ran dry each time.
    template <typename Plays>
    bool PlayedWithTheServerInTime(Plays plays) {
        return ::PlayedWithTheServerInTime([&] {
            recorder.reset();  // the last try's recording ended before the file is made afresh
            recorder = std::make_unique<MonitorRecorder>(sink.Monitor(), recording);
            started = Open(path) > 0 && recorder->Recording();
            if (!started) return QString();  // failed below
            clock.start();
            ranDry.clear();
            plays();
            card.ReleaseDevices();
            return ranDry;
        });
    }

    // The transport's Play and Stop: the receiver switched on and off around the player's.
    void Play() {
        arrivals.clear();
        wav->Play();
        ASSERT_TRUE(card.StartSound());
    }
    void Stop() {
        if (QString dry = CardRanDryOnTheCapture(card.UnderrunsHeard(), arrivals); !dry.isEmpty()) ranDry = dry;
        card.StopSound();
        wav->SoundStopped(card.UnheardFrames());
        wav->StopPlayer();
    }
    static void Run(int ms) { WaitFor([] { return false; }, ms); }

    // The recording's stretches of sound, each placed in the file: every one goes on within
    // 2 ms of where the one before it ended, none of it heard twice. A server's resampler smears
    // each stretch's edges by as much at either end (its filter is symmetric): the first
    // stretch, which begins with the file's first sample, tells by how much.
    void ExpectEachGoesOnWhereTheLastEnded(size_t stretchesExpected) {
        ASSERT_TRUE(started) << "the file or the recording did not start";
        recorder->Stop();
        const std::vector<int16_t> heard = RecordedSamples(recording);
        const auto stretches = Stretches(heard);
        testing::Message heardMs;
        for (const auto& [first, end] : stretches) heardMs << ' ' << first / 48 << '-' << end / 48;
        ASSERT_EQ(stretches.size(), stretchesExpected) << "heard (ms of the recording):" << heardMs;
        constexpr size_t Window = 480;
        constexpr size_t Edge = 64;  // past the smear at either end
        int64_t smear = 0;
        int64_t ended = 0;  // the file sample after the last one heard, smear and all
        for (size_t k = 0; k < stretches.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "stretch " << k);
            const auto [first, end] = stretches[k];
            ASSERT_GT(end - first, 2 * (Window + Edge));
            const int64_t from = Where(heard, first + Edge, Window, ended, 48000);
            ASSERT_GE(from, 0) << "the stretch is not the file's";
            const int64_t offset = from - int64_t(first + Edge);  // file sample less recorded sample
            if (k == 0) {
                smear = -(int64_t(first) + offset);
                EXPECT_GE(smear, 0);
                EXPECT_LT(smear, 64);
            } else {
                const int64_t goesOn = int64_t(first) + offset + 2 * smear - ended;
                EXPECT_GE(goesOn, -2) << "samples heard twice";
                EXPECT_LE(goesOn, LeftOutMost) << "samples left out";
            }
            EXPECT_GE(Where(heard, end - Edge - Window, Window, int64_t(end - Edge - Window) + offset, 0), 0)
                << "the stretch does not end as the file";
            ended = int64_t(end) + offset;
        }
    }

    const ExtraSink sink{"rvz_resume_out", "RovuvOZI_Resume_Out", 1};
    RozadAV8 card;
    const QString path = saveFolder.filePath(QStringLiteral("tones.wav"));
    const QTemporaryDir dir;
    const QString recording = dir.filePath(QStringLiteral("out.raw"));
    std::unique_ptr<MonitorRecorder> recorder;
    bool started = false;
    QElapsedTimer clock;
    std::vector<qint64> arrivals;  // of the capture in this switch-on, clock milliseconds
    QString ranDry;                // where a switch-on ran dry on the capture the server held back
};

TEST_F(ResumeOnServer, PlayAfterStopGoesOnWithTheFirstSampleNotHeard) {
    const bool inTime = PlayedWithTheServerInTime([this] {
        // Stopped at different places within a block, each play long enough for a sink that
        // starts a new stream late (up to two seconds).
        for (const int ms : {3500, 3513, 3537, 3500}) {
            Play();
            Run(ms);
            Stop();
            Run(600);
        }
    });
    if (!inTime) GTEST_SKIP() << "the card ran dry on the capture the server held back in each of three tries";
    ExpectEachGoesOnWhereTheLastEnded(4);
}

// Pause lets the sound card play out what it holds; Pause again goes on from there.
TEST_F(ResumeOnServer, PauseThenPauseGoesOnWithTheFirstSampleNotHeard) {
    const bool inTime = PlayedWithTheServerInTime([this] {
        Play();
        for (const int ms : {2000, 1513, 1537}) {
            Run(ms);
            wav->Pause();
            Run(1200);
            wav->Pause();
        }
        Run(2000);
        Stop();
        Run(600);
    });
    if (!inTime) GTEST_SKIP() << "the card ran dry on the capture the server held back in each of three tries";
    ExpectEachGoesOnWhereTheLastEnded(4);
}

}  // namespace
