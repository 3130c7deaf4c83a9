// A recording whose program is killed keeps all but its last half second, and its catalogue, and
// the next start repairs the temporary file and offers it for saving.

#include "RecorderFixture.h"

#include <QCoreApplication>
#include <QProcess>

namespace RecorderTests {
namespace {

class CrashRecovery : public RecorderFixture {};

TEST_F(CrashRecovery, KilledRecordingIsRepairedAndPlays) {
    constexpr int blocks = 50;  // 2.1 s: less than one ring half, so only the half-second writes save it
    QProcess child;
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/recording_child"),
                {recordings.path(), QString::number(blocks)});
    ASSERT_TRUE(child.waitForStarted(30000));
    QByteArray report;
    while (!report.contains(QByteArray("blocks ") + QByteArray::number(blocks) + '\n')) {
        ASSERT_TRUE(child.waitForReadyRead(60000)) << report.toStdString() << child.readAllStandardError().toStdString();
        report += child.readAllStandardOutput();
    }
    child.kill();  // SIGKILL
    ASSERT_TRUE(child.waitForFinished(30000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

    const QByteArray left = FileBytes(TempFile());
    ASSERT_GE(left.size(), 44);
    // Behind the data written, the catalogue with its last record still running.
    const std::vector<LogRecord> running = WavFormat::ReadCatalogue(left.mid(44 + Le32(left, 40)));
    ASSERT_EQ(running.size(), 2u);
    EXPECT_EQ(running[1].EndOffset, 0);

    wav->init();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].prompt.startsWith(QStringLiteral("A recording that was not closed")));
    EXPECT_TRUE(wav->UnsavedRecording());
    EXPECT_EQ(wav->StatusOfMedia(), WavMediaStatus::Recording);

    const QByteArray repaired = FileBytes(TempFile());
    const uint32_t dataSize = Le32(repaired, 40);
    EXPECT_EQ(Le32(repaired, 4), 36 + dataSize);
    const std::vector<LogRecord> cues = WavFormat::ReadCatalogue(repaired.mid(44 + dataSize));
    EXPECT_EQ(repaired.size(), 44 + qsizetype(dataSize) + 5 + WavFormat::CatalogueBytes(cues).size());
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_EQ(cues[0].Frequency, SharedVFO().TunedFrequency());
    EXPECT_EQ(cues[0].StartOffset, 44);
    EXPECT_EQ(cues[0].EndOffset, 44 + SecondCueBlock * Block * 2);
    EXPECT_EQ(cues[1].Frequency, SecondCue);
    EXPECT_EQ(cues[1].StartOffset, 44 + SecondCueBlock * Block * 2);
    EXPECT_EQ(cues[1].EndOffset, 44 + int32_t(dataSize) + 1) << "ended where the data ends";
    const int64_t handedOver = int64_t(blocks) * Block;
    EXPECT_GE(int64_t(dataSize / 2), handedOver - 48000 / 2);
    EXPECT_LE(int64_t(dataSize / 2), handedOver);

    ASSERT_GT(Open(TempFile()), 0);
    EXPECT_EQ(wav->TrackCount(), 2);
    wav->Play();
    const Played played = PlayToEnd(*wav);
    EXPECT_EQ(played.ends, 1);
    for (int64_t n = 0; n < int64_t(dataSize / 2); ++n) ASSERT_EQ(played.blocks[size_t(n / Block)][size_t(n % Block)], Tone(n)) << n;

    // Told once: the repaired file is a closed recording now.
    wav->CloseFile();
    clsWavFile next;
    next.init();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(next.UnsavedRecording());
}

// A temporary file that holds no sound is not offered for saving as a recovered recording: one
// left by a crash before the first write holds its header only and goes, the user told why; one
// closed empty (the receiver off) stays, and Save says that it holds no sound.
TEST_F(CrashRecovery, ATemporaryFileWithoutSoundIsCalledSo) {
    const QByteArray headerOnly = WavFormat::Header(48000, 16, 1, 0);
    {
        QFile file(TempFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(headerOnly);
    }
    wav->init();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].prompt.toStdString(),
              "A recording that was not closed when the program ended was found in\n" + TempFile().toStdString() +
                  "\nbut it holds no sound: the program ended before any was written.\nThere is nothing to keep; it has "
                  "been removed.");
    EXPECT_FALSE(QFile::exists(TempFile()));
    EXPECT_FALSE(wav->UnsavedRecording());
    wav->Save();
    EXPECT_EQ(dialogs.shown.size(), 1u) << "nothing to save";

    {
        QFile file(TempFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(headerOnly + WavFormat::Tag);
    }
    clsWavFile next;
    next.Name(QStringLiteral("WavFile"));
    next.init();
    EXPECT_EQ(dialogs.shown.size(), 1u) << "a closed recording is no crash";
    EXPECT_TRUE(next.UnsavedRecording());
    next.Save();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].prompt.toStdString(),
              "Nothing has been recorded, so there is nothing to save: the recording left in " + TempFile().toStdString() +
                  " holds no sound.");
    EXPECT_FALSE(QFile::exists(TempFile()));
}

TEST_F(CrashRecovery, RepairKeepsWholeSamplesOnlyAndSaveKeepsTheFile) {
    // A header written at the start, then 1001 bytes: 500 samples and half of one.
    QByteArray bytes = WavFormat::Header(12000, 16, 1, 0);
    for (int n = 0; n < 1001; ++n) bytes.append(char(n));
    QFile file(TempFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    wav->init();
    const QByteArray repaired = FileBytes(TempFile());
    EXPECT_EQ(Le32(repaired, 40), 1000u);
    EXPECT_EQ(Le32(repaired, 4), 1036u);
    EXPECT_EQ(repaired.mid(44, 1000), bytes.mid(44, 1000));
    EXPECT_EQ(repaired.mid(1044), QByteArray("Dorur"));

    AnswerSave(QStringLiteral("recovered"));
    wav->Save();
    EXPECT_EQ(FileBytes(Saved(QStringLiteral("recovered.wav"))), repaired);
    EXPECT_FALSE(wav->UnsavedRecording());
    EXPECT_EQ(dialogs.shown.size(), 1u);  // the recovery message only
}

TEST_F(CrashRecovery, RecordingLeftInAFolderChosenLaterIsNotReplacedWithoutAsking) {
    wav->init();  // nothing in the recordings folder of the start
    QTemporaryDir other;
    PublicVars.SaveRecordingsPath = other.path();
    const QString left = other.filePath(QStringLiteral("~DorurWAV.TMP"));
    QFile file(left);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(WavFormat::Header(48000, 16, 1, 0) + QByteArray(4000, '\1'));
    file.close();

    dialogs.msgBoxAnswers = {MsgBoxResult::OK, MsgBoxResult::Cancel};
    EXPECT_EQ(wav->OpenRecording(), WavFileResult::Cancelled);
    ASSERT_EQ(dialogs.shown.size(), 2u);  // recovered, then: save it first?
    EXPECT_EQ(Le32(FileBytes(left), 40), 4000u);
    EXPECT_EQ(wav->TempFileName(), left);
}

}  // namespace
}  // namespace RecorderTests
