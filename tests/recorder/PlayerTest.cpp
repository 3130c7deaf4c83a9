// Playback: files of the recorder and of other programs, zero-stuffing, the end of the data,
// stopping, pausing and seeking, and playing the recording in progress.

#include "RecorderFixture.h"
#include "WavLayouts.h"
#include "support/SpecialFiles.h"

#include <QProcess>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace RecorderTests {
namespace {

constexpr int32_t Half = 32768;  // playback half at 48000 Hz, in samples

class Player : public RecorderFixture {
protected:
    // A 16-bit file of numbered samples at `rate`, with `trailer` behind the data.
    QString WriteFile(const QString& name, int32_t rate, int32_t samples, const QByteArray& trailer = {}) {
        QByteArray bytes = WavFormat::Header(rate, 16, 1, uint32_t(2 * samples));
        for (int32_t n = 0; n < samples; ++n) {
            const int16_t s = Numbered(n);
            bytes.append(char(s & 0xFF)).append(char(s >> 8));
        }
        bytes.append(trailer);
        const QString path = saveFolder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Records `blocks` blocks of the signal and saves them as `name`.
    QString RecordAndSave(const QString& name, int blocks, Signal signal = Numbered) {
        EXPECT_EQ(wav->OpenRecording(), 0);
        Record(*wav, 0, blocks, signal);
        AnswerSave(name);
        wav->Save();
        return Saved(name);
    }

    // The next block played.
    std::vector<int16_t> Next() {
        RunDiskTimers(*wav);
        std::vector<int16_t> block(Block, -1);
        wav->GetNextSamples(block.data(), Block);
        return block;
    }
};

TEST_F(Player, OneBlockFileWithoutTrailerPlaysOnce) {
    ASSERT_EQ(Open(WriteFile(QStringLiteral("one.wav"), 48000, Half)), 44 + 2 * Half);
    EXPECT_EQ(wav->PlayerMode(), WavPlayerMode::Stopped);
    EXPECT_EQ(wav->Play(), 44 + 2 * Half);
    const Played played = PlayToEnd(*wav);
    EXPECT_EQ(played.blocks.size(), size_t(Half / Block));
    EXPECT_EQ(played.ends, 1);
    EXPECT_EQ(wav->PlayerMode(), WavPlayerMode::Stopped);
    EXPECT_EQ(wav->FilePosition(), 45);
    for (size_t b = 0; b < played.blocks.size(); ++b) {
        for (int32_t i = 0; i < Block; ++i) ASSERT_EQ(played.blocks[b][size_t(i)], Numbered(int64_t(b) * Block + i));
    }
    std::vector<int16_t> block(Block, 9);
    EXPECT_EQ(wav->GetNextSamples(block.data(), Block), WavFileResult::NotPlaying);
    EXPECT_EQ(block, std::vector<int16_t>(Block, 0));
    EXPECT_EQ(played.ends, 1);
}

TEST_F(Player, PlayingStopsAtTheDataAndNeverPlaysTheTrailer) {
    const QString path = RecordAndSave(QStringLiteral("rec.wav"), 24);  // 1.5 halves
    int32_t tracks = -1;
    wav->Events.CatalogueLoaded = [&tracks](int32_t n) { tracks = n; };
    ASSERT_GT(Open(path), 0);
    EXPECT_EQ(tracks, 1);
    EXPECT_EQ(PublicVars.RecordingLog.size(), 2u);
    wav->Play();
    const Played played = PlayToEnd(*wav);
    ASSERT_EQ(played.blocks.size(), 24u);  // as long as the recording, ended half way through a half
    for (size_t b = 0; b < 24; ++b) {
        for (int32_t i = 0; i < Block; ++i) {
            const int16_t expected = Numbered(int64_t(b) * Block + i);
            ASSERT_EQ(played.blocks[b][size_t(i)], expected) << b << " " << i;
        }
    }
}

TEST_F(Player, LowerRatesAreZeroStuffed) {
    ASSERT_GT(Open(WriteFile(QStringLiteral("24k.wav"), 24000, 3 * Half / 2)), 0);
    EXPECT_EQ(wav->WavSamplingRate(), 24000);
    wav->Play();
    for (int b = 0; b < 3; ++b) {
        const std::vector<int16_t> block = Next();
        for (int32_t i = 0; i < Block; ++i) {
            ASSERT_EQ(block[size_t(i)], i % 2 == 0 ? Numbered(int64_t(b) * Block / 2 + i / 2) : 0) << b << " " << i;
        }
        EXPECT_EQ(wav->numsamples(), (b + 1) * Block / 2);
    }
}

TEST_F(Player, PlayAfterStopContinuesAndAfterTheEndRestarts) {
    ASSERT_GT(Open(WriteFile(QStringLiteral("three halves.wav"), 48000, 3 * Half)), 0);
    wav->Play();
    for (int b = 0; b < 20; ++b) Next();
    wav->StopPlayer();
    EXPECT_EQ(Next(), std::vector<int16_t>(Block, 0));  // silent while stopped
    wav->Play();
    EXPECT_EQ(Next()[0], Numbered(20 * Block));
    const Played rest = PlayToEnd(*wav);
    EXPECT_EQ(rest.blocks.size(), size_t(48 - 21));
    EXPECT_EQ(rest.ends, 1);
    wav->Play();
    EXPECT_EQ(Next()[5], Numbered(5));
}

// Stopped (the sound card switched off, then the player) before the card has played what it was
// handed, the file goes on with the first sample not heard: never past sound read ahead, never
// back past where this play began; after the end's silence alone, from the start. A lower rate's
// sample is heard with its own frame, the zeros stuffed after it following.
TEST_F(Player, PlayAfterStopGoesOnWithTheFirstSampleNotHeard) {
    const struct {
        const char* name;
        int32_t rate;
        int32_t samples;    // the file's
        bool looping;
        int handed;         // blocks handed out, then
        int paused;         // blocks handed out while paused
        int64_t unheard;    // frames not heard when the sound stopped
        int64_t next;       // the file sample played first after Play
    } cases[] = {
        {"all heard", 48000, 3 * Half, false, 20, 0, 0, 20 * Block},
        {"seven blocks not heard", 48000, 3 * Half, false, 20, 0, 7 * Block, 13 * Block},
        {"a block heard in part", 48000, 3 * Half, false, 20, 0, 7 * Block - 300, 13 * Block + 300},
        {"one frame not heard", 48000, 3 * Half, false, 20, 0, 1, 20 * Block - 1},
        {"more not heard than this play handed out", 48000, 3 * Half, false, 20, 0, 30 * Block, 0},
        {"at 24 kHz, a zero after a sample heard", 24000, 3 * Half, false, 20, 0, 7 * Block - 301, 13 * Block / 2 + 151},
        {"at 24 kHz, a sample heard", 24000, 3 * Half, false, 20, 0, 7 * Block - 300, 13 * Block / 2 + 150},
        {"paused with three blocks not heard", 48000, 3 * Half, false, 20, 5, 8 * Block, 17 * Block},
        {"paused, a block heard in part", 48000, 3 * Half, false, 20, 5, 6 * Block - 5, 19 * Block + 5},
        {"paused, all heard", 48000, 3 * Half, false, 20, 5, 4 * Block - 9, 20 * Block},
        {"looping, not heard from before the join", 48000, 3 * Block + 700, true, 5, 0, 2 * Block, 3 * Block},
        {"looping, the join heard in part", 48000, 3 * Block + 700, true, 5, 0, 2 * Block - 800, 100},
        {"the data's last blocks not heard", 48000, Half, false, Half / Block + 2, 0, 4 * Block, Half - 2 * Block},
        {"only the silence after the data not heard", 48000, Half, false, Half / Block + 2, 0, 2 * Block - 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(Open(WriteFile(QStringLiteral("stop.wav"), c.rate, c.samples)), 0);
        wav->Looping(c.looping);
        wav->Play();
        for (int b = 0; b < c.handed; ++b) Next();
        if (c.paused > 0) {
            wav->Pause();
            for (int b = 0; b < c.paused; ++b) EXPECT_EQ(Next(), std::vector<int16_t>(Block, 0));
        }
        wav->SoundStopped(c.unheard);
        wav->StopPlayer();
        EXPECT_EQ(wav->numsamples() % c.samples, c.next % c.samples) << "the read-out shows what was heard";
        wav->Play();
        EXPECT_EQ(Next()[0], Numbered(c.next));
        wav->CloseFile();
    }
}

// After its data a file goes on silent until the card has played it (FinishPlayback); stopped
// there, it plays again from its start. A looping file ends at once, to start again seamlessly.
TEST_F(Player, AfterTheDataSilenceUntilFinishedUnlessLooping) {
    ASSERT_GT(Open(WriteFile(QStringLiteral("one.wav"), 48000, Half)), 0);
    int ends = 0;
    wav->Events.PlayEnd = [&ends] { ++ends; };
    const auto playData = [&] {
        wav->Play();
        for (int b = 0; b < Half / Block; ++b) Next();
    };
    for (const bool stopThere : {false, true}) {
        SCOPED_TRACE(stopThere ? "stopped after the data" : "finished");
        ends = 0;
        playData();
        EXPECT_TRUE(wav->DataEnded());
        EXPECT_EQ(Next(), std::vector<int16_t>(Block, 0));
        EXPECT_EQ(wav->PlayerMode(), WavPlayerMode::Playing);
        EXPECT_EQ(ends, 0);
        if (stopThere) wav->StopPlayer();
        wav->FinishPlayback();  // after Stop the card's word comes too late: nothing to end
        EXPECT_EQ(ends, stopThere ? 0 : 1);
        EXPECT_FALSE(wav->DataEnded());
        EXPECT_EQ(wav->PlayerMode(), WavPlayerMode::Stopped);
        wav->Play();
        EXPECT_EQ(Next()[5], Numbered(5)) << "from the start";
        wav->StopPlayer();
        wav->FinishPlayback();
    }
    wav->Looping(true);
    ends = 0;
    playData();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(wav->DataEnded());
}

// A looping file goes from its last sample straight to its first, block after block, whatever its
// length: shorter than a block (joins inside one block), no whole number of blocks, longer than a
// ring half, zero-stuffed. Each join is told (the owner shows the first cue) while it plays on.
TEST_F(Player, ALoopingFilePlaysEverySampleInTurnAcrossItsJoins) {
    const struct {
        int32_t rate, samples;
    } cases[] = {{48000, 700}, {48000, 3 * Block + 700}, {48000, Half + 5 * Block + 300}, {24000, Half / 2 + 333}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.samples) + " samples at " + std::to_string(c.rate) + " Hz");
        ASSERT_GT(Open(WriteFile(QStringLiteral("loop.wav"), c.rate, c.samples)), 0);
        wav->Looping(true);
        int ends = 0;
        wav->Events.PlayEnd = [&ends] { ++ends; };
        wav->Play();
        const int32_t factor = 48000 / c.rate;
        int64_t n = 0;  // file samples heard
        while (n < 3 * int64_t(c.samples) + Block) {
            const std::vector<int16_t> block = Next();
            for (int32_t i = 0; i < Block; ++i) {
                if (i % factor != 0) {
                    ASSERT_EQ(block[size_t(i)], 0) << "zero-stuffed";
                    continue;
                }
                ASSERT_EQ(block[size_t(i)], Numbered(n % c.samples))
                    << "file sample " << n << ", join " << n / c.samples;
                ++n;
            }
            ASSERT_EQ(ends, n / c.samples);
            ASSERT_EQ(wav->PlayerMode(), WavPlayerMode::Playing);
        }
        EXPECT_EQ(wav->numsamples(), n % c.samples) << "counted from the last join";
        wav->Events.PlayEnd = nullptr;
        wav->CloseFile();
    }
}

TEST_F(Player, PauseTwiceReturnsToTheModeBefore) {
    ASSERT_GT(Open(WriteFile(QStringLiteral("p.wav"), 48000, Half)), 0);
    wav->Play();
    wav->Pause();
    EXPECT_EQ(wav->PlayerMode(), WavPlayerMode::Paused);
    EXPECT_TRUE(wav->IsPaused());
    wav->Pause();
    EXPECT_EQ(wav->PlayerMode(), WavPlayerMode::Playing);
    EXPECT_FALSE(wav->IsPaused());

    ASSERT_EQ(wav->OpenRecording(), 0);
    Record(*wav, 0, 2);
    wav->RecordPlayback();
    EXPECT_EQ(wav->PlayerMode(), WavPlayerMode::PlayingRecording);
    wav->Pause();
    wav->Pause();
    EXPECT_EQ(wav->PlayerMode(), WavPlayerMode::PlayingRecording);
}

TEST_F(Player, CloseFileWithNothingOpen) {
    wav->PlayerMode(WavPlayerMode::Stopped);
    EXPECT_EQ(wav->CloseFile(), 0);
    EXPECT_EQ(wav->PlayerMode(), WavPlayerMode::Closed);
    EXPECT_TRUE(wav->IsClosed());
    EXPECT_EQ(wav->Play(), 0);
}

TEST_F(Player, PlayFromSeeksByCatalogueRecordOnlyWhilePlaying) {
    Tune(70000000);
    ASSERT_EQ(wav->OpenRecording(), 0);
    int64_t next = Record(*wav, 0, 20);
    wav->NewLogRecord(70010000);
    next = Record(*wav, next, 20);
    AnswerSave(QStringLiteral("two tracks.wav"));
    wav->Save();
    ASSERT_GT(Open(Saved(QStringLiteral("two tracks.wav"))), 0);
    ASSERT_EQ(wav->TrackCount(), 2);
    const int32_t cue = PublicVars.RecordingLog[1].StartOffset;
    EXPECT_EQ(cue, 44 + 20 * Block * 2);

    wav->PlayFrom(1);  // stopped
    wav->Play();
    EXPECT_EQ(Next()[0], Numbered(0));
    wav->Pause();
    wav->PlayFrom(1);  // paused
    wav->Pause();
    EXPECT_EQ(Next()[0], Numbered(Block));

    // Seeking while the last half plays clears the end: the cue plays on to the end of the data.
    for (int b = 2; b < 34; ++b) Next();
    wav->PlayFrom(1);
    EXPECT_EQ(wav->numsamples(), 20 * Block);
    const Played played = PlayToEnd(*wav);
    ASSERT_GE(played.blocks.size(), 20u);
    for (size_t b = 0; b < 20; ++b) {
        EXPECT_EQ(played.blocks[b][0], Numbered((20 + int64_t(b)) * Block)) << b;
    }
}

TEST_F(Player, ForeignFileMadeBySoxPlaysAtItsRate) {
    const QString path = saveFolder.filePath(QStringLiteral("sox.wav"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("12000"),
                                                        QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-c"),
                                                        QStringLiteral("1"), path, QStringLiteral("synth"),
                                                        QStringLiteral("1"), QStringLiteral("sine"), QStringLiteral("500")}),
              0);
    const std::vector<int16_t> data = DataSamples(FileBytes(path));
    ASSERT_EQ(data.size(), 12000u);
    ASSERT_GT(Open(path), 0);
    EXPECT_EQ(wav->WavSamplingRate(), 12000);
    EXPECT_EQ(wav->TrackCount(), 0);
    wav->Play();
    const Played played = PlayToEnd(*wav);
    EXPECT_EQ(played.ends, 1);
    for (size_t k = 0; k < data.size(); ++k) {
        const size_t at = 4 * k;
        ASSERT_EQ(played.blocks[at / Block][at % Block], data[k]) << k;
        ASSERT_EQ(played.blocks[at / Block][at % Block + 1], 0) << k;
    }
}

TEST_F(Player, FilesThePlayerCannotPlayAreRefused) {
    const QString stereo = saveFolder.filePath(QStringLiteral("stereo.wav"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"),
                                                        QStringLiteral("-c"), QStringLiteral("2"), stereo,
                                                        QStringLiteral("synth"), QStringLiteral("0.1"), QStringLiteral("sine"),
                                                        QStringLiteral("440")}),
              0);
    EXPECT_EQ(Open(stereo), WavFileResult::NotPlayable);
    EXPECT_EQ(wav->PlayerMode(), WavPlayerMode::Closed);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].prompt.startsWith(QStringLiteral("Unable to play ") + stereo));
    EXPECT_EQ(wav->Play(), 0);
    EXPECT_GT(Open(saveFolder.filePath(QStringLiteral("missing.wav"))), 0);  // the system's error number
    EXPECT_EQ(wav->PlayerMode(), WavPlayerMode::Closed);
}

// Mono PCM files laid out as converters write them play, 16 and 8 bits, sample for sample.
TEST_F(Player, TheLayoutsOfOtherProgramsPlay) {
    constexpr int32_t Samples = 3000;
    for (const int32_t bits : {16, 8}) {
        QByteArray samples;
        for (int32_t n = 0; n < Samples; ++n) {
            const int16_t s = Numbered(n * 256);
            if (bits == 8) samples.append(char(uint8_t((s >> 8) + 128)));
            else samples.append(char(s & 0xFF)).append(char(s >> 8));
        }
        for (const WavLayouts::Layout layout : WavLayouts::Layouts) {
            SCOPED_TRACE(std::string(WavLayouts::Name(layout)) + ", " + std::to_string(bits) + " bits");
            const QString path = saveFolder.filePath(QStringLiteral("converted.wav"));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(WavLayouts::File(layout, 12000, bits, samples));
            file.close();
            dialogs.shown.clear();
            ASSERT_GT(Open(path), 0);
            EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().prompt.toStdString();
            EXPECT_EQ(wav->WavSamplingRate(), 12000);
            EXPECT_EQ(wav->FileBytesPerSample(), bits / 8);
            wav->Play();
            const Played played = PlayToEnd(*wav);
            EXPECT_EQ(played.ends, 1);
            EXPECT_EQ(wav->numsamples(), Samples) << "no byte of another chunk played";
            ASSERT_GE(played.blocks.size(), size_t(4 * Samples / Block));
            for (int32_t n = 0; n < Samples; ++n) {
                const int16_t s = Numbered(n * 256);
                const int16_t expected = bits == 8 ? int16_t(s & ~0xFF) : s;
                ASSERT_EQ(played.blocks[size_t(4 * n / Block)][size_t(4 * n % Block)], expected) << n;
            }
            wav->CloseFile();
        }
    }
}

// A FIFO named like a WAV file is refused at once, with the file and the cause named: nothing
// waits for a writer. (Should the player wait all the same, a writer comes after a while, so that
// the test ends and fails.)
TEST_F(Player, AFifoIsRefusedAtOnce) {
    const QString path = saveFolder.filePath(QStringLiteral("x.wav"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    std::mutex mutex;
    std::condition_variable opened;
    bool returned = false;
    bool writerNeeded = false;
    std::thread writer([&] {
        std::unique_lock lock(mutex);
        if (opened.wait_for(lock, std::chrono::seconds(10), [&] { return returned; })) return;
        writerNeeded = true;
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
        if (fd >= 0) ::close(fd);
    });
    const int64_t result = Open(path);
    {
        const std::lock_guard lock(mutex);
        returned = true;
    }
    opened.notify_one();
    writer.join();
    EXPECT_FALSE(writerNeeded) << "the player waited for a writer";
    EXPECT_EQ(result, RecordingFile::IsFifo);
    EXPECT_FALSE(wav->FileOpen());
    EXPECT_EQ(wav->Play(), 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].prompt.toStdString(),
              "Unable to play " + path.toStdString() + "\nIt is a FIFO (named pipe), not a regular file.");

    // A folder, a socket and a file that is not there name their causes too.
    dialogs.shown.clear();
    const QString socket = saveFolder.filePath(QStringLiteral("socket.wav"));
    const BoundSocket bound(socket);
    ASSERT_TRUE(bound.Bound());
    EXPECT_EQ(Open(saveFolder.path()), RecordingFile::IsFolder);
    EXPECT_EQ(Open(socket), RecordingFile::IsSocket);
    EXPECT_EQ(Open(saveFolder.filePath(QStringLiteral("missing.wav"))), ENOENT);
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[0].prompt.toStdString(),
              "Unable to play " + saveFolder.path().toStdString() + "\nIt is a folder, not a regular file.");
    EXPECT_EQ(dialogs.shown[1].prompt.toStdString(), "Unable to play " + socket.toStdString() + "\nIt is a socket, not a regular file.");
    EXPECT_EQ(dialogs.shown[2].prompt.toStdString(),
              "Unable to play " + saveFolder.filePath(QStringLiteral("missing.wav")).toStdString() + "\nNo such file or directory.");
}

TEST_F(Player, ReadErrorEndsPlaybackVisibly) {
    const QString path = WriteFile(QStringLiteral("shrinking.wav"), 48000, 3 * Half);
    ASSERT_GT(Open(path), 0);
    ASSERT_TRUE(QFile::resize(path, 44 + 3 * Half));  // 1.5 halves of the 3 the header promises
    int ends = 0;
    wav->Events.PlayEnd = [&ends] { ++ends; };
    wav->Play();
    Next();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(wav->PlayEnd());
    EXPECT_EQ(wav->PlayerMode(), WavPlayerMode::Stopped);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].prompt.startsWith(QStringLiteral("Playback stopped: unable to read ")));
    EXPECT_EQ(wav->Play(), 0);  // the file counts as closed
}

TEST_F(Player, InterruptedRecordingPlaysToTheEndOfTheFile) {
    // Data size 0: what a recording killed before its first write leaves; here with samples behind.
    const QString path = WriteFile(QStringLiteral("zero.wav"), 48000, Half / 2);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(40);
    file.write(QByteArray(4, '\0'));
    file.close();
    ASSERT_GT(Open(path), 0);
    wav->Play();
    const Played played = PlayToEnd(*wav);
    ASSERT_EQ(played.blocks.size(), size_t(Half / 2 / Block));
    EXPECT_EQ(played.blocks[7][Block - 1], Numbered(8 * Block - 1));
}

TEST_F(Player, PlayingTheRecordingInProgressLeavesItUntouched) {
    ASSERT_EQ(wav->OpenRecording(), 0);
    int64_t next = Record(*wav, 0, 30);  // 22 blocks written, 8 waiting
    // The file's length: the data and the catalogue behind it.
    const int64_t length = 44 + 30 * Block * 2 + WavFormat::TagSize + WavFormat::CatalogueBytes(PublicVars.RecordingLog).size();
    EXPECT_EQ(wav->RecordPlayback(), length);
    EXPECT_EQ(wav->PlayRecording(), length);
    const Played played = PlayToEnd(*wav);
    ASSERT_EQ(played.blocks.size(), 30u);
    EXPECT_EQ(played.blocks[29][Block - 1], Numbered(30 * Block - 1));
    EXPECT_EQ(wav->PlayerMode(), WavPlayerMode::Stopped);
    EXPECT_TRUE(wav->IsRecording());

    wav->PlayerMode(WavPlayerMode::Recording);  // the Record button resumes
    next = Record(*wav, next, 10);
    AnswerSave(QStringLiteral("resumed.wav"));
    wav->Save();
    const std::vector<int16_t> samples = DataSamples(FileBytes(Saved(QStringLiteral("resumed.wav"))));
    ASSERT_EQ(int64_t(samples.size()), next);
    for (int64_t n = 0; n < next; ++n) ASSERT_EQ(samples[size_t(n)], Numbered(n)) << n;
}

TEST_F(Player, TenSecondsOfToneComeBackZeroStuffed) {
    wav->Decimator(2);
    constexpr int blocks = 235;  // 10.03 s
    ASSERT_GT(Open(RecordAndSave(QStringLiteral("tone.wav"), blocks, Tone)), 0);
    EXPECT_EQ(wav->WavSamplingRate(), 24000);
    wav->Play();
    const Played played = PlayToEnd(*wav);
    EXPECT_EQ(played.ends, 1);
    ASSERT_GE(played.blocks.size(), size_t(blocks));
    // The tone as recorded: delayed by the recorder's low-pass, from its first block on.
    for (size_t b = 1; b < played.blocks.size(); ++b) {
        for (int32_t i = 0; i < Block; ++i) {
            const int64_t n = int64_t(b) * Block + i;
            const int16_t expected = b < blocks && i % 2 == 0 ? Tone(n - FilterDelay) : 0;
            ASSERT_NEAR(played.blocks[b][size_t(i)], expected, 20) << b << " " << i;
        }
    }
}

TEST_F(Player, EightBitRecordingPlaysBackWithinItsSteps) {
    wav->BitsPerSample(8);
    ASSERT_GT(Open(RecordAndSave(QStringLiteral("eight.wav"), 16, Tone)), 0);
    wav->Play();
    const Played played = PlayToEnd(*wav);
    ASSERT_EQ(played.blocks.size(), 16u);
    for (size_t b = 0; b < 16; ++b) {
        for (int32_t i = 0; i < Block; ++i) {
            const int64_t n = int64_t(b) * Block + i;
            ASSERT_LT(std::abs(played.blocks[b][size_t(i)] - Tone(n)), 256) << n;
        }
    }
}

}  // namespace
}  // namespace RecorderTests
