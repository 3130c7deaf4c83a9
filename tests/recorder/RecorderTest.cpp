// Recording: the file written, its catalogue, the half-second writes, saving and the settings.

#include "RecorderFixture.h"

#include "platform/SettingsStore.h"
#include "support/FileSizeLimit.h"
#include "support/Signals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace RecorderTests {
namespace {

// Drives a WAV recorder through its public calls and checks the bytes it leaves on disk. Most
// tests open a recording, feed it blocks of 2048 samples, let the disk timers run, close or save,
// and then read the temporary or saved file back. The expected values lean on a fixed layout: a
// 44-byte header with the RIFF size at offset 4 and the data size at 40, then the samples, then a
// tagged catalogue of tuning records which neither size counts. Samples wait in memory until 11
// blocks have gathered, so block counts are chosen to fall on or off that boundary. Message boxes
// and file dialogs are answered from queues, which have to be filled before the call that asks.
class Recorder : public RecorderFixture {};

// Capture sample n of a 200 Hz tone, well inside the pass band of every lower rate.
int16_t SlowTone(int64_t n) { return int16_t(std::lround(12000.0 * std::sin(2.0 * M_PI * 200.0 * double(n) / 48000.0))); }

// The refused call must leave the running recording untouched. The closing size of 5 blocks, 20480
// bytes, shows that the 3 blocks before the refusal were neither dropped nor started afresh.
TEST_F(Recorder, SecondOpenRecordingIsRefusedAndRecordingGoesOn) {
    ASSERT_EQ(wav->OpenRecording(), 0);
    // Record returns the number of the next sample, and passing that back in keeps the numbering
    // unbroken across calls.
    const int64_t next = Record(*wav, 0, 3);
    EXPECT_EQ(wav->OpenRecording(), WavFileResult::AlreadyRecording);
    EXPECT_EQ(wav->PlayerMode(), WavPlayerMode::Recording);
    Record(*wav, next, 2);
    ASSERT_EQ(wav->CloseRecording(), 0);
    EXPECT_EQ(Le32(FileBytes(TempFile()), 40), 5u * Block * 2);
}

TEST_F(Recorder, SavedRecordingHoldsEverySampleHandedOver) {
    ASSERT_EQ(wav->OpenRecording(), 0);
    // 71 is 6 times 11 plus 5, so the last 5 blocks are still waiting in memory when Save is
    // called and reach the file only if Save writes them out first.
    const int64_t handedOver = Record(*wav, 0, 71);  // 3.03 s
    AnswerSave(QStringLiteral("three seconds.wav"));
    wav->Save();
    EXPECT_EQ(wav->StatusOfMedia(), WavMediaStatus::Saved);
    EXPECT_FALSE(QFile::exists(TempFile()));
    const std::vector<int16_t> samples = DataSamples(FileBytes(Saved(QStringLiteral("three seconds.wav"))));
    ASSERT_EQ(int64_t(samples.size()), handedOver);
    // Each sample carries its own number, so a lost, repeated or swapped block shows at the first
    // index it touches. ASSERT stops there instead of reporting up to 145408 mismatches.
    for (int64_t n = 0; n < handedOver; ++n) ASSERT_EQ(samples[size_t(n)], Numbered(n)) << n;
    EXPECT_EQ(wav->LastDirectory(), saveFolder.path());
    EXPECT_EQ(wav->SaveFileName(), Saved(QStringLiteral("three seconds.wav")));
}

// Follows the file block by block over 40 blocks. Only blocks 11, 22 and 33 may change it; between
// those the header has to keep describing exactly what the last write left.
TEST_F(Recorder, HalfASecondNeverWaits) {
    ASSERT_EQ(wav->OpenRecording(), 0);
    std::vector<int16_t> block(Block, 7);
    for (int b = 1; b <= 40; ++b) {
        wav->AddSamples(block.data(), Block);
        // 11 blocks (0.47 s) are the most that may wait: the write is armed before a twelfth.
        EXPECT_EQ(tmrRecorderWrite.Enabled(), b % 11 == 0) << b;
        // Runs on each pass, armed or not, and after the check of Enabled, because running the
        // timers is what disarms the write.
        RunDiskTimers(*wav);
        const QByteArray bytes = FileBytes(TempFile());
        // Integer division rounds down to whole writes: after block 25 it gives 2 * 11 * 2048 * 2
        // = 90112 bytes, with 3 blocks still in memory.
        const int64_t written = (b / 11) * 11 * Block * 2;
        // Each write is followed by the catalogue as it stands.
        const QByteArray catalogue = QByteArray(WavFormat::Tag, WavFormat::TagSize) + WavFormat::CatalogueBytes(PublicVars.RecordingLog);
        // Comparing the whole tail also proves that the next write overwrites the old catalogue
        // and that nothing of it is left behind. Before the first write the file ends with its
        // header, so the tail is empty.
        EXPECT_EQ(bytes.mid(44 + written), written == 0 ? QByteArray() : catalogue) << b;
        EXPECT_EQ(Le32(bytes, 40), written) << b;
        // 36 is the 44-byte header less the 8 bytes that a RIFF size leaves out.
        EXPECT_EQ(Le32(bytes, 4), written + 36) << b;
    }
}

// Other tests fire the disk timers by hand; here the event loop has to do it, which proves that
// the timer is really started and connected.
TEST_F(Recorder, TheRealWriteTimerWritesWhatWaits) {
    ASSERT_EQ(wav->OpenRecording(), 0);
    std::vector<int16_t> block(Block, 7);
    for (int b = 0; b < 11; ++b) wav->AddSamples(block.data(), Block);
    ASSERT_TRUE(tmrRecorderWrite.timer.isActive());
    // Bounds the wait, so a timer that never fires fails the size check below after ten seconds
    // instead of hanging the run.
    const QDeadlineTimer deadline(10000);
    while (tmrRecorderWrite.Enabled() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(Le32(FileBytes(TempFile()), 40), 11u * Block * 2);
}

// 16 divides a block of 2048 evenly but the filter reaches across block edges, so its state has to
// survive each write. A filter restarted at a write would show as a jump in the tone.
TEST_F(Recorder, DecimationKeepsEverySixteenthSampleAcrossWrites) {
    wav->Decimator(16);
    ASSERT_EQ(wav->OpenRecording(), 0);
    // 50 blocks are 4 writes and 6 blocks left over. The format is changed while those 6 still
    // wait, the moment at which a setter acting at once would spoil them.
    int64_t handedOver = Record(*wav, 0, 50, SlowTone);  // written every 11 blocks
    // The format stays the recording's own until it closes.
    wav->Decimator(1);
    wav->BitsPerSample(8);
    handedOver = Record(*wav, handedOver, 50, SlowTone);
    ASSERT_EQ(wav->CloseRecording(), 0);
    const QByteArray bytes = FileBytes(TempFile());
    // 48000 / 16: the header keeps the rate in force when the recording was opened, not the one
    // set since.
    EXPECT_EQ(Le32(bytes, 24), 3000u);
    EXPECT_EQ(uint8_t(bytes[34]), 16);
    const std::vector<int16_t> samples = DataSamples(bytes);
    // 100 blocks of 2048 samples divided by 16 make 12800. A sample lost or doubled at a write or
    // at the second Record call would change this count.
    ASSERT_EQ(int64_t(samples.size()), handedOver / 16);
    // Within the filter's pass-band ripple; a sample from beside the right one would lie up to
    // 157 away.
    for (size_t k = Block / 16; k < samples.size(); ++k) {
        ASSERT_NEAR(samples[k], SlowTone(int64_t(k) * 16 - FilterDelay), 20) << k;
    }
}

// A tone under each lower rate's Nyquist frequency is recorded at its level; one as far above it
// would fold back onto the same frequency, and is gone.
TEST_F(Recorder, LowerRatesKeepWhatLiesUnderTheirNyquistFrequencyOnly) {
    constexpr double Amplitude = 16384;
    constexpr int Blocks = 32;  // 1.37 s: a second of the file measured past its first block
    for (const int32_t decimator : {1, 2, 4, 8, 16}) {
        const int32_t rate = 48000 / decimator;
        // 90 % of the Nyquist frequency. At 12000 Hz this is 5400 Hz, and its partner at 6600 Hz
        // would fold back to 12000 - 6600 = 5400 Hz, so both tones are measured at the same place.
        const double under = 0.9 * rate / 2;
        for (const double tone : {under, rate - under}) {
            // At the full rate the partner would be 48000 - 21600 = 26400 Hz, which the 48 kHz
            // input cannot carry itself, so there is nothing to filter.
            if (tone >= 24000) continue;
            SCOPED_TRACE(std::to_string(rate) + " Hz, tone at " + std::to_string(tone) + " Hz");
            wav->Decimator(decimator);
            // The answer is queued only when the question will be asked. On the first pass nothing
            // is unsaved, and an unused answer would stay in the queue for a later box.
            if (wav->UnsavedRecording()) dialogs.msgBoxAnswers.push_back(MsgBoxResult::No);  // the last one goes
            ASSERT_EQ(wav->OpenRecording(), 0);
            const std::vector<int16_t> input = Signals::ToInt16(Signals::Tone(tone, Amplitude, size_t(Blocks) * Block));
            for (int b = 0; b < Blocks; ++b) ASSERT_EQ(wav->AddSamples(input.data() + ptrdiff_t(b) * Block, Block), 0);
            ASSERT_EQ(wav->CloseRecording(), 0);
            const std::vector<int16_t> file = DataSamples(FileBytes(TempFile()));
            // Holds only because 65536 input samples divide evenly by each decimator, down to 4096
            // samples at 16.
            ASSERT_EQ(file.size(), size_t(Blocks) * Block / size_t(decimator));
            // A second of whole cycles: the level at `under` is exact, whatever else is there.
            const std::vector<float> second(file.begin() + Block / decimator, file.begin() + Block / decimator + rate);
            // The level is taken at `under` for both tones: for the lower one this is the tone
            // itself, for the higher one its alias.
            const double level = Signals::Db(Signals::GoertzelAmplitude(second, under, rate) / Amplitude);
            std::printf("%5d Hz, tone at %7.1f Hz: %7.1f dB at %7.1f Hz in the file\n", rate, tone, level, under);
            // Comparing doubles with == is sound here, since tone is a plain copy of under when
            // the loop takes the first entry.
            if (tone == under) EXPECT_NEAR(level, 0.0, 0.01) << "kept";
            else EXPECT_LT(level, -70.0) << "not folded back";
        }
    }
}

// Eight bits together with decimation: the sizes, the level and the catalogue's offsets all have
// to follow the one-byte sample.
TEST_F(Recorder, EightBitRecordingIsUnsignedPcm) {
    wav->BitsPerSample(8);
    wav->Decimator(2);
    ASSERT_EQ(wav->OpenRecording(), 0);
    Record(*wav, 0, 20, Tone);
    ASSERT_EQ(wav->CloseRecording(), 0);
    const QByteArray bytes = FileBytes(TempFile());
    EXPECT_EQ(Le32(bytes, 28) & 0xFFFF, 24000u);       // byte rate
    EXPECT_EQ(uint8_t(bytes[32]), 1);                  // block align
    EXPECT_EQ(uint8_t(bytes[34]), 8);                  // bits per sample
    EXPECT_EQ(Le32(bytes, 40), 20u * Block / 2);       // one byte a sample
    for (int64_t k = Block / 2; k < 20 * Block / 2; ++k) {
        // The arithmetic shift rounds down and 128 is the unsigned zero level, while the recorder
        // rounds to nearest. The two can differ by one step, which the tolerance of 1 allows
        // besides the filter's ripple.
        const int expected = (Tone(2 * k - FilterDelay) >> 8) + 128;
        ASSERT_NEAR(uint8_t(bytes[qsizetype(44 + k)]), expected, 1) << k;
    }
    // The catalogue's offsets count bytes of this size.
    const std::vector<LogRecord> log = WavFormat::ReadCatalogue(bytes.mid(44 + 20 * Block / 2));
    ASSERT_EQ(log.size(), 1u);
    // The last record ends one past the offset that follows the data: 44 + 20480 + 1 = 20525.
    // Sixteen-bit offsets would count 40960 bytes instead.
    EXPECT_EQ(log[0].EndOffset, 44 + 20 * Block / 2 + 1);
}

// 8-bit samples are the 16-bit ones rounded to the nearest step, the top saturating: no half
// step of DC, and a 16-bit -1 is silence, not a whole step down.
TEST_F(Recorder, EightBitSamplesAreRounded) {
    // The values sit on either side of the rounding edges. Adding half a step and shifting gives
    // (-129 + 128) >> 8 = -1, written as 127, but (-128 + 128) >> 8 = 0, written as 128. At the
    // top (32640 + 128) >> 8 = 128 would become 256, which has to be held at 255 and not wrap to
    // 0.
    const struct {
        int16_t sample;
        uint8_t written;
    } cases[] = {{-32768, 0}, {-32640, 1}, {-129, 127}, {-128, 128}, {-1, 128}, {0, 128},
                 {127, 128},  {128, 129},  {32639, 255}, {32640, 255}, {32767, 255}};
    wav->BitsPerSample(8);
    ASSERT_EQ(wav->OpenRecording(), 0);
    // Each value fills a whole block, so case k occupies bytes k * 2048 to k * 2048 + 2047 of the
    // data, and checking the first and last of them catches a shift in either direction.
    for (const auto& c : cases) {
        const std::vector<int16_t> block(Block, c.sample);
        ASSERT_EQ(wav->AddSamples(block.data(), Block), 0);
    }
    ASSERT_EQ(wav->CloseRecording(), 0);
    const QByteArray bytes = FileBytes(TempFile());
    ASSERT_EQ(Le32(bytes, 40), std::size(cases) * Block);
    for (size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(uint8_t(bytes[qsizetype(44 + k * Block)]), cases[k].written) << cases[k].sample;
        EXPECT_EQ(uint8_t(bytes[qsizetype(44 + (k + 1) * Block - 1)]), cases[k].written) << cases[k].sample;
    }
}

// Needs sox and python3 on the path; where either cannot be started, waitForFinished returns false
// and the test fails. Both readers have to accept the catalogue behind the data without counting
// it as sound.
TEST_F(Recorder, StandardToolsReadTheRecording) {
    const struct {
        int bits;
        int decimator;
        const char* encoding;
    } cases[] = {{16, 1, "Signed Integer PCM"}, {16, 4, "Signed Integer PCM"}, {8, 2, "Unsigned Integer PCM"}};
    QStringList paths;
    QStringList expected;  // channels, bits, rate and frames, as Python's wave module reads them
    for (const auto& c : cases) {
        wav->BitsPerSample(c.bits);
        wav->Decimator(c.decimator);
        ASSERT_EQ(wav->OpenRecording(), 0);
        const int64_t handedOver = Record(*wav, 0, 30, Tone);
        wav->NewLogRecord(71234560);  // a catalogue with two records behind the data
        Record(*wav, handedOver, 5, Tone);
        const QString name = QStringLiteral("tools%1-%2.wav").arg(c.bits).arg(c.decimator);
        AnswerSave(name);
        wav->Save();
        paths << Saved(name);
        // 35 is the 30 blocks before the retune and the 5 after it. With a decimator of 4 this
        // makes 17920 frames.
        const QString frames = QString::number(35 * Block / c.decimator);
        const QString rate = QString::number(48000 / c.decimator);
        expected << QStringLiteral("1 %1 %2 %3").arg(c.bits).arg(rate, frames);

        QProcess sox;
        sox.start(QStringLiteral("sox"), {QStringLiteral("--i"), paths.back()});
        ASSERT_TRUE(sox.waitForFinished(60000));
        EXPECT_EQ(sox.exitCode(), 0);
        const QString info = QString::fromUtf8(sox.readAllStandardOutput());
        // The line end in these patterns matters: without it "1" would also match 16 channels, and
        // a rate would match any longer number that begins with it.
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Channels\\s*: 1\n")))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Sample Rate\\s*: ") + rate + QStringLiteral("\n")))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Precision\\s*: %1-bit\n").arg(c.bits)))) << info.toStdString();
        // The leading "= " pins the start of the number, so that a longer count ending in the same
        // digits does not pass.
        EXPECT_TRUE(info.contains(QStringLiteral("= ") + frames + QStringLiteral(" samples"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QString::fromLatin1(c.encoding))) << info.toStdString();
    }

    QProcess python;
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral("-c"),
                             QStringLiteral("import wave, sys\n"
                                            "for path in sys.argv[1:]:\n"
                                            "    w = wave.open(path)\n"
                                            "    print(w.getnchannels(), w.getsampwidth() * 8, w.getframerate(), w.getnframes())")} +
                     paths);
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Python prints one line per path in the order given, so the whole list can be compared at
    // once, and a missing or extra line fails too.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(QChar('\n')), expected);
}

// The frequency is set before the recording opens, so the single record has to take it from there
// and span the whole data.
TEST_F(Recorder, NeverRetunedRecordingHasOneRecord) {
    Tune(71234560);
    ASSERT_EQ(wav->OpenRecording(), 0);
    Record(*wav, 0, 13);
    ASSERT_EQ(wav->CloseRecording(), 0);
    const QByteArray bytes = FileBytes(TempFile());
    const uint32_t dataSize = Le32(bytes, 40);
    EXPECT_EQ(dataSize, 13u * Block * 2);
    // 5 bytes of tag and 124 of catalogue make up the trailer. With 53248 bytes of data the file
    // is 53421 long, and 53421 - 129 - 8 = 53284, which is the data size plus 36.
    EXPECT_EQ(Le32(bytes, 4), uint32_t(bytes.size()) - 5 - 124 - 8);  // RIFF size: length less trailer, less 8
    const std::vector<LogRecord> log = WavFormat::ReadCatalogue(bytes.mid(44 + dataSize));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Frequency, 71234560);
    EXPECT_EQ(log[0].StartOffset, 44);
    EXPECT_EQ(log[0].EndOffset, int32_t(dataSize) + 45);
    // Allows a minute either way, so a slow run or a date stored to the second does not fail.
    EXPECT_LE(std::abs(log[0].LogDate.secsTo(QDateTime::currentDateTime())), 60);
}

// Frequencies are in tenths of a hertz, so the threshold of 100 Hz is a difference of 1000. It is
// measured from the latest record, not from where the recording began.
TEST_F(Recorder, RetuningStartsARecordFromAHundredHertzAway) {
    Tune(100000000);
    ASSERT_EQ(wav->OpenRecording(), 0);
    int64_t next = Record(*wav, 0, 2);
    wav->NewLogRecord(100000999);  // 99.9 Hz: none
    next = Record(*wav, next, 2);
    wav->NewLogRecord(100001000);  // 100 Hz: one, where the next sample goes
    next = Record(*wav, next, 2);
    wav->NewLogRecord(100001999);
    // Only 1 above the refused call before it, but 1000 above the last record. Measuring from the
    // refused frequency would give no third record.
    wav->NewLogRecord(100002000);  // 100 Hz from the last record
    EXPECT_EQ(wav->LogCount(), 3);
    ASSERT_EQ(PublicVars.RecordingLog.size(), 4u);  // and the blank one
    // The offset counts samples handed over, not samples written: with 4 blocks taken, fewer than
    // 11, nothing has reached the disk yet, but the record already starts at 44 + 16384 = 16428.
    EXPECT_EQ(PublicVars.RecordingLog[1].StartOffset, 44 + 4 * Block * 2);
    // A record ends where the next one starts; only the last record gets the extra 1.
    EXPECT_EQ(PublicVars.RecordingLog[0].EndOffset, 44 + 4 * Block * 2);
    ASSERT_EQ(wav->CloseRecording(), 0);
    const QByteArray bytes = FileBytes(TempFile());
    const std::vector<LogRecord> log = WavFormat::ReadCatalogue(bytes.mid(44 + Le32(bytes, 40)));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].Frequency, 100002000);
    // No samples followed the last retune, so this record starts at the very end of the data. It
    // is kept all the same, and the extra 1 still puts its end behind its start.
    EXPECT_EQ(log[2].StartOffset, 44 + 6 * Block * 2);
    EXPECT_EQ(log[2].EndOffset, 44 + 6 * Block * 2 + 1);
}

// With nothing to save no dialog opens, but an empty last directory is still replaced by the
// program's folder.
TEST_F(Recorder, SaveWithoutUnsavedRecordingOnlyFillsLastDirectory) {
    wav->LastDirectory(QString());
    wav->Save();
    EXPECT_EQ(wav->LastDirectory(), programFolder.path());
    EXPECT_TRUE(dialogs.fileRequests.empty());
    EXPECT_EQ(wav->StatusOfMedia(), WavMediaStatus::Nothing);
}

TEST_F(Recorder, SaveDialogAndTheNameChosen) {
    const struct {
        const char* chosen;
        const char* savedAs;
    } cases[] = {{"a.wav", "a.wav"}, {"b", "b.wav"}, {"C.WAV", "C.WAV"}, {"d.wav.txt", "d.wav.txt.wav"}};
    for (const auto& c : cases) {
        ASSERT_EQ(wav->OpenRecording(), 0);
        Record(*wav, 0, 1);
        AnswerSave(QString::fromLatin1(c.chosen));
        wav->Save();
        EXPECT_TRUE(QFile::exists(Saved(QString::fromLatin1(c.savedAs)))) << c.chosen;
        const FileDialogRequest& request = dialogs.fileRequests.back();
        EXPECT_TRUE(request.save);
        EXPECT_EQ(request.title, QStringLiteral("Select Filename to Save Recording"));
        EXPECT_EQ(request.fileName, QStringLiteral("untitled.wav"));
        EXPECT_EQ(request.filters, QStringList{QStringLiteral("Sound Files (*.wav)")});
        EXPECT_EQ(request.defaultSuffix, QStringLiteral("wav"));  // a typed "rec10" becomes "rec10.wav"
        EXPECT_TRUE(request.overwritePrompt);
    }
}

TEST_F(Recorder, CancelledSaveKeepsTheRecordingAndReplacesNothing) {
    QFile existing(Saved(QStringLiteral("untitled.wav")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    ASSERT_EQ(wav->OpenRecording(), 0);
    // 12 blocks are one write of 11 and one still waiting. The size of 12 blocks checked below
    // shows that Save closes the recording and writes the rest before it asks for a name, so
    // cancelling loses nothing.
    Record(*wav, 0, 12);
    // No answer has been queued, which the dialogs take as Cancel.
    wav->Save();  // the dialog is cancelled
    EXPECT_EQ(FileBytes(Saved(QStringLiteral("untitled.wav"))), QByteArray("keep me"));
    EXPECT_EQ(wav->StatusOfMedia(), WavMediaStatus::Recording);
    EXPECT_TRUE(wav->UnsavedRecording());
    EXPECT_EQ(Le32(FileBytes(TempFile()), 40), 12u * Block * 2);
    // A later save still finds it.
    AnswerSave(QStringLiteral("later.wav"));
    wav->Save();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(Le32(FileBytes(Saved(QStringLiteral("later.wav"))), 40), 12u * Block * 2);
}

// Goes through the answers one after another on the same recording. Each one that ends in
// Cancelled has to leave the file byte for byte as it was, or the next step would start from
// something else.
TEST_F(Recorder, RecordAsksBeforeAnUnsavedRecordingGoes) {
    ASSERT_EQ(wav->OpenRecording(), 0);
    Record(*wav, 0, 12);
    ASSERT_EQ(wav->CloseRecording(), 0);
    const QByteArray first = FileBytes(TempFile());

    dialogs.msgBoxAnswers.push_back(MsgBoxResult::Cancel);
    EXPECT_EQ(wav->OpenRecording(), WavFileResult::Cancelled);
    EXPECT_EQ(FileBytes(TempFile()), first);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].style, MsgBoxStyle::YesNoCancel | MsgBoxStyle::Question);

    dialogs.msgBoxAnswers.push_back(MsgBoxResult::Yes);  // save, but the dialog is cancelled
    EXPECT_EQ(wav->OpenRecording(), WavFileResult::Cancelled);
    EXPECT_EQ(FileBytes(TempFile()), first);

    // A successful save empties the temporary file's place, after which the same call goes on to
    // start the new recording.
    dialogs.msgBoxAnswers.push_back(MsgBoxResult::Yes);
    AnswerSave(QStringLiteral("kept.wav"));
    EXPECT_EQ(wav->OpenRecording(), 0);
    EXPECT_EQ(FileBytes(Saved(QStringLiteral("kept.wav"))), first);
    // Closed without a sample, yet it still counts as unsaved: the next call asks again, which
    // makes the fourth box.
    ASSERT_EQ(wav->CloseRecording(), 0);

    dialogs.msgBoxAnswers.push_back(MsgBoxResult::No);  // discard
    EXPECT_EQ(wav->OpenRecording(), 0);
    EXPECT_EQ(dialogs.shown.size(), 4u);
    EXPECT_EQ(Le32(FileBytes(TempFile()), 40), 0u);
}

// Pausing stops new samples but not the write already armed. The refused twelfth block must not
// appear in the file, so the size stays at 11 blocks.
TEST_F(Recorder, HalfWaitingDuringAPauseIsWritten) {
    ASSERT_EQ(wav->OpenRecording(), 0);
    std::vector<int16_t> block(Block, 3);
    for (int b = 0; b < 11; ++b) wav->AddSamples(block.data(), Block);
    wav->Pause();
    EXPECT_EQ(wav->AddSamples(block.data(), Block), WavFileResult::NotPlaying);
    RunDiskTimers(*wav);
    EXPECT_EQ(Le32(FileBytes(TempFile()), 40), 11u * Block * 2);
}

TEST_F(Recorder, WriteErrorStopsTheRecordingCleanly) {
    ASSERT_EQ(wav->OpenRecording(), 0);
    Record(*wav, 0, 11);  // written
    {
        // The first write leaves 44 + 45056 + 129 = 45229 bytes, under the limit; the second would
        // need more than 90000 and fails part of the way. The limit has to end with this scope,
        // because the save further down writes files again.
        const FileSizeLimit limit(60000);
        std::vector<int16_t> block(Block, 5);
        for (int b = 0; b < 11; ++b) wav->AddSamples(block.data(), Block);
        RunDiskTimers(*wav);
    }

    EXPECT_FALSE(wav->IsRecording());
    EXPECT_EQ(wav->PlayerMode(), WavPlayerMode::Stopped);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].prompt.startsWith(QStringLiteral("Recording stopped: unable to write ")));
    // The first writes are there, with header and catalogue.
    const QByteArray bytes = FileBytes(TempFile());
    // The header goes back to the last complete write. The catalogue is then expected directly
    // behind those 11 blocks, so nothing of the failed write counts as sound.
    EXPECT_EQ(Le32(bytes, 40), 11u * Block * 2);
    EXPECT_EQ(bytes.mid(44 + 11 * Block * 2, 5), QByteArray("Dorur"));
    EXPECT_EQ(WavFormat::ReadCatalogue(bytes.mid(44 + 11 * Block * 2)).size(), 1u);
    EXPECT_EQ(wav->StatusOfMedia(), WavMediaStatus::Recording);  // unsaved, and Save keeps it
    AnswerSave(QStringLiteral("after error.wav"));
    wav->Save();
    EXPECT_EQ(FileBytes(Saved(QStringLiteral("after error.wav"))), bytes);
}

// The write that would cross the limit is cut to fit and not dropped: 30000 of its 45056 bytes are
// kept, the catalogue is put behind them and the recording closes itself.
TEST_F(Recorder, RecordingIsClosedAtTheSizeLimit) {
    wav->MaxDataSize(30000);
    ASSERT_EQ(wav->OpenRecording(), 0);
    Record(*wav, 0, 11);  // 45056 bytes would be written
    EXPECT_FALSE(wav->IsRecording());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].prompt,
              QStringLiteral("Recording stopped: the file has reached the largest size a WAV file can hold."));
    const QByteArray bytes = FileBytes(TempFile());
    EXPECT_EQ(Le32(bytes, 40), 30000u);
    EXPECT_EQ(bytes.mid(44 + 30000, 5), QByteArray("Dorur"));
}

// Each call that comes at the wrong time returns a code of its own. The order matters: the first
// three need no file open, the rest need one open but empty.
TEST_F(Recorder, CallsOutOfTurn) {
    std::vector<int16_t> block(Block, 1);
    EXPECT_EQ(wav->AddSamples(block.data(), Block), WavFileResult::AddNotRecording);
    EXPECT_EQ(wav->WriteToDisk(), WavFileResult::NotRecording);
    EXPECT_EQ(wav->CloseRecording(), WavFileResult::NoFileOpen);
    ASSERT_EQ(wav->OpenRecording(), 0);
    EXPECT_EQ(wav->WriteToDisk(), WavFileResult::NothingToWrite);
    // Stopping only halts the intake; the file stays open until it is closed, so IsRecording is
    // still true while AddSamples is refused.
    wav->StopPlayer();
    EXPECT_EQ(wav->AddSamples(block.data(), Block), WavFileResult::NotPlaying);
    EXPECT_TRUE(wav->IsRecording());
}

// 3 blocks are too few to arm a write, so they reach the file only because closing writes out what
// waits.
TEST_F(Recorder, CloseFileWhileRecordingClosesItCleanly) {
    ASSERT_EQ(wav->OpenRecording(), 0);
    Record(*wav, 0, 3);
    EXPECT_EQ(wav->CloseFile(), 0);
    const QByteArray bytes = FileBytes(TempFile());
    EXPECT_EQ(Le32(bytes, 40), 3u * Block * 2);
    EXPECT_EQ(bytes.mid(44 + 3 * Block * 2, 5), QByteArray("Dorur"));
    EXPECT_TRUE(wav->UnsavedRecording());
}

TEST_F(Recorder, ProgressEventsSkipEverySixteenthBlock) {
    std::vector<int64_t> counts;
    wav->Events.SamplesPlayed = [&counts](int32_t track, int64_t n) {
        EXPECT_EQ(track, 0);
        counts.push_back(n);
    };
    wav->Decimator(2);
    ASSERT_EQ(wav->OpenRecording(), 0);
    Record(*wav, 0, 17);
    // One event at zero on opening, one for each of blocks 1 to 15, none for block 16 and one for
    // block 17.
    ASSERT_EQ(counts.size(), 1u + 15u + 1u);
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[1], Block / 2);
    EXPECT_EQ(counts[15], 15 * Block / 2);
    // The counts are samples in the file, after decimation: 17 * 2048 / 2 = 17408. The skipped
    // block is still included, so the next event catches up with it.
    EXPECT_EQ(counts[16], 17 * Block / 2);
}

TEST_F(Recorder, SettingsReadAndWritten) {
    SaveSetting(QStringLiteral("WavFile"), QStringLiteral("Decimator"), QStringLiteral("2"));
    SaveSetting(QStringLiteral("WavFile"), QStringLiteral("BitsPerSample"), QStringLiteral("8"));
    SaveSetting(QStringLiteral("WavFile"), QStringLiteral("LastDirectory"), QStringLiteral("/somewhere"));
    SaveSetting(QStringLiteral("WavFile"), QStringLiteral("RecBlockSizeInSamples"), QStringLiteral("65536"));
    wav->init();
    EXPECT_EQ(wav->Decimator(), 2);
    EXPECT_EQ(wav->WavSamplingRate(), 24000);
    EXPECT_EQ(wav->BitsPerSample(), 8);
    EXPECT_EQ(wav->LastDirectory(), QStringLiteral("/somewhere"));
    EXPECT_EQ(wav->RecBlockSizeInSamples(), 65536);

    wav->RecordFileName(QStringLiteral("/somewhere/x.wav"));
    wav->Name(QStringLiteral("Written"));  // a section of its own shows the order of the writes
    // Release writes the settings under the name now set, and the flush has to follow before the
    // file's lines are read.
    wav->Release();
    FlushSettings();
    const QStringList lines = settings.FileLines();
    const qsizetype section = lines.indexOf(QStringLiteral("[Written]"));
    // Without the section indexOf gives -1, and the comparison below would look at unrelated lines
    // from the top of the file.
    ASSERT_GE(section, 0);
    EXPECT_EQ(lines.mid(section + 1, 7),
              (QStringList{QStringLiteral("RecBlockSizeInSamples=65536"), QStringLiteral("Decimator=2"),
                           QStringLiteral("WavSamplingRate=24000"), QStringLiteral("SamplingRate=48000"),
                           QStringLiteral("BitsPerSample=8"), QStringLiteral("LastDirectory=/somewhere"),
                           QStringLiteral("RecordFileName=/somewhere/x.wav")}));
}

// A value that cannot be used falls back to its default. All four settings are checked in each
// case, so one bad value must not disturb the others either.
TEST_F(Recorder, StoredValuesTheRecorderCannotUse) {
    const struct {
        const char* key;
        const char* value;
    } cases[] = {{"RecBlockSizeInSamples", "1000"}, {"RecBlockSizeInSamples", "-2048"}, {"Decimator", "3"},
                 {"Decimator", "0"},                {"BitsPerSample", "12"},          {"NumChannels", "2"}};
    int section = 0;
    for (const auto& c : cases) {
        clsWavFile fresh;
        // A section for each case keeps the bad value of an earlier case from being read again by
        // a later one.
        fresh.Name(QStringLiteral("Stored%1").arg(++section));
        SaveSetting(fresh.Name(), QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        fresh.init();
        EXPECT_EQ(fresh.RecBlockSizeInSamples(), 131072) << c.key << "=" << c.value;
        EXPECT_EQ(fresh.Decimator(), 1) << c.key << "=" << c.value;
        EXPECT_EQ(fresh.BitsPerSample(), 16) << c.key << "=" << c.value;
        EXPECT_EQ(fresh.NumChannels(), 1) << c.key << "=" << c.value;
    }
}

// Release has to do the work of a proper close, writing the 5 waiting blocks and the catalogue,
// because the next start judges the recording by the file alone.
TEST_F(Recorder, ReleaseClosesTheRecordingAndKeepsIt) {
    ASSERT_EQ(wav->OpenRecording(), 0);
    Record(*wav, 0, 5);
    wav->Release();
    const QByteArray bytes = FileBytes(TempFile());
    EXPECT_EQ(Le32(bytes, 40), 5u * Block * 2);
    EXPECT_EQ(bytes.mid(44 + 5 * Block * 2, 5), QByteArray("Dorur"));
    // The next start takes it as unsaved, without a word: it was closed properly.
    clsWavFile next;
    next.init();
    EXPECT_TRUE(next.UnsavedRecording());
    EXPECT_EQ(next.StatusOfMedia(), WavMediaStatus::Recording);
    EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace RecorderTests
