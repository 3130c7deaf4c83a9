// Where a recording lives and how it is kept: a recording left unsaved in a recordings folder
// chosen before, a temporary file that is not the program's own, a save over an existing file
// that fails half-way, and a recordings folder removed while recording. Real files in temporary
// folders; a full file system is a small tmpfs mounted for the test.

#include "RecorderFixture.h"

#include "platform/SettingsStore.h"
#include "support/FailingFsync.h"
#include "support/SpecialFiles.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace RecorderTests {
namespace {

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

class RecordingPlace : public RecorderFixture {
protected:
    // Records `blocks` blocks and leaves the recording unsaved in its temporary file, as Close does.
    void RecordAndClose(int blocks) {
        ASSERT_EQ(wav->OpenRecording(), 0);
        Record(*wav, 0, blocks);
        ASSERT_EQ(wav->CloseFile(), 0);
        ASSERT_TRUE(wav->UnsavedRecording());
    }
    std::vector<QString> Prompts() const {
        std::vector<QString> prompts;
        for (const FakeUserDialogs::Shown& shown : dialogs.shown) prompts.push_back(shown.prompt);
        return prompts;
    }

    void ExpectNotTakenUp(const char* what, const std::function<bool(const QString& victim)>& plant);
    void ExpectASaveWhoseDataCannotReachTheDisk(const QString& old, bool sameFileSystem);
    struct FolderCase {
        const char* what;
        bool fullFileSystem;  // else a file in the folder's place
        bool fallbackTaken;   // the settings folder's temporary file is someone else's
        const char* reason;
    };
    void ExpectAFolderThatCannotBeMadeAgain(const FolderCase& c, const QString& parent);

    static QByteArray VictimBytes() { return WavFormat::Header(48000, 16, 1, 0) + QByteArray(4001, '\x11'); }

    QTemporaryDir otherFolder;
    QString OtherTemp() const { return otherFolder.filePath(QStringLiteral("~DorurWAV.TMP")); }
};

// --- A recording left in the folder of before --------------------------------------------------

TEST_F(RecordingPlace, RecordAsksAboutTheWaitingRecordingInTheFolderOfBefore) {
    const struct {
        int answer;
        bool recording;     // a new recording starts in the folder now set
        bool leftInPlace;   // the waiting recording is still where it was
        const char* saved;  // a name it was saved under
    } cases[] = {
        {MsgBoxResult::Cancel, false, true, nullptr},
        {MsgBoxResult::No, true, false, nullptr},
        {MsgBoxResult::Yes, true, false, "kept.wav"},
    };
    for (const auto& c : cases) {
        PublicVars.SaveRecordingsPath = recordings.path();
        dialogs.shown.clear();
        RecordAndClose(5);
        const QByteArray waiting = FileBytes(TempFile());
        PublicVars.SaveRecordingsPath = otherFolder.path();

        dialogs.msgBoxAnswers = {c.answer};
        if (c.saved != nullptr) AnswerSave(QString::fromLatin1(c.saved));
        const int32_t result = wav->OpenRecording();
        ASSERT_EQ(dialogs.shown.size(), 1u) << c.answer;
        EXPECT_EQ(dialogs.shown[0].style, MsgBoxStyle::YesNoCancel | MsgBoxStyle::Question);
        EXPECT_TRUE(dialogs.shown[0].prompt.contains(TempFile())) << dialogs.shown[0].prompt.toStdString();
        EXPECT_EQ(result, c.recording ? 0 : WavFileResult::Cancelled) << c.answer;
        EXPECT_EQ(FileBytes(TempFile()), c.leftInPlace ? waiting : QByteArray()) << c.answer;
        if (c.saved != nullptr) {
            EXPECT_EQ(FileBytes(Saved(QString::fromLatin1(c.saved))), waiting);
        }
        EXPECT_EQ(QFile::exists(OtherTemp()), c.recording) << c.answer;
        if (c.recording) {
            EXPECT_EQ(wav->TempFileName(), OtherTemp());
        }
        wav->CloseFile();
        QFile::remove(OtherTemp());
        QFile::remove(TempFile());
    }
}

TEST_F(RecordingPlace, TheNextStartFindsTheWaitingRecordingInTheFolderOfBefore) {
    RecordAndClose(5);
    const QByteArray waiting = FileBytes(TempFile());
    wav->Release();
    PublicVars.SaveRecordingsPath = otherFolder.path();  // a folder chosen before the program ended

    clsWavFile next;
    next.Name(QStringLiteral("WavFile"));
    next.init();
    EXPECT_TRUE(next.UnsavedRecording());
    EXPECT_EQ(next.TempFileName(), TempFile());
    EXPECT_EQ(next.StatusOfMedia(), WavMediaStatus::Recording);
    AnswerSave(QStringLiteral("found.wav"));
    next.Save();
    EXPECT_EQ(FileBytes(Saved(QStringLiteral("found.wav"))), waiting);

    // Saved: the start after that looks in the folder now set only.
    next.Release();
    clsWavFile third;
    third.Name(QStringLiteral("WavFile"));
    third.init();
    EXPECT_FALSE(third.UnsavedRecording());
}

// --- The temporary file is the program's own ---------------------------------------------------

// Someone else's file in the temporary file's place, planted by `plant`: an unclosed recording,
// which a repair would rewrite. The start neither takes it up nor asks about it, and Record is
// refused instead of asking, nothing written through the name.
void RecordingPlace::ExpectNotTakenUp(const char* what, const std::function<bool(const QString& victim)>& plant) {
    SCOPED_TRACE(what);
    const QString victim = otherFolder.filePath(QStringLiteral("victim.wav"));
    WriteBytes(victim, VictimBytes());
    ASSERT_TRUE(plant(victim)) << "cannot plant " << what << ": " << std::strerror(errno);
    const QByteArray planted = FileBytes(TempFile());
    dialogs.shown.clear();
    clsWavFile started;
    started.init();
    EXPECT_FALSE(started.UnsavedRecording());
    EXPECT_TRUE(dialogs.shown.empty());
    dialogs.msgBoxAnswers = {MsgBoxResult::No};
    EXPECT_EQ(started.OpenRecording(), EEXIST);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(FileBytes(victim), VictimBytes());
    EXPECT_EQ(FileBytes(TempFile()), planted);
    ASSERT_TRUE(QFile::remove(TempFile()));
}

TEST_F(RecordingPlace, ATemporaryFileThatIsNotTheProgramsOwnIsNeitherRepairedNorWritten) {
    ExpectNotTakenUp("a link", [&](const QString& victim) { return QFile::link(victim, TempFile()); });
    ExpectNotTakenUp("a second name", [&](const QString& victim) {
        return ::link(QFile::encodeName(victim).constData(), QFile::encodeName(TempFile()).constData()) == 0;
    });
    ExpectNotTakenUp("no recording", [&](const QString&) {
        WriteBytes(TempFile(), "plain text, no recording\n");
        return true;
    });
}

TEST_F(RecordingPlace, AnotherUsersTemporaryFileIsNeitherRepairedNorWritten) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user (chown) needs root";
    ExpectNotTakenUp("another user's", [&](const QString&) {
        WriteBytes(TempFile(), VictimBytes());
        return ::chown(QFile::encodeName(TempFile()).constData(), 65534, 65534) == 0;
    });
}

// Another copy of the program started while this one records finds the recording in use: it
// neither takes it over (nor repairs it as if left by a crash) nor records into it.
TEST_F(RecordingPlace, ARecordingInProgressIsInUseForAnotherCopy) {
    ASSERT_EQ(wav->OpenRecording(), 0);
    Record(*wav, 0, 20);
    const QByteArray before = FileBytes(TempFile());
    clsWavFile other;
    other.init();
    EXPECT_FALSE(other.UnsavedRecording());
    EXPECT_EQ(other.OpenRecording(), RecordingFile::InUse);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(FileBytes(TempFile()), before);
    Record(*wav, 20 * Block, 3);
    ASSERT_EQ(wav->CloseRecording(), 0);
    EXPECT_EQ(Le32(FileBytes(TempFile()), 40), 23u * Block * 2);
}

TEST_F(RecordingPlace, TheTemporaryFileIsMadeNewAndOnlyAfterTheWaitingOneIsDealtWith) {
    RecordAndClose(3);
    dialogs.msgBoxAnswers = {MsgBoxResult::No};
    ASSERT_EQ(wav->OpenRecording(), 0);  // discarded, then made anew
    Record(*wav, 0, 1);
    ASSERT_EQ(wav->CloseRecording(), 0);
    EXPECT_EQ(Le32(FileBytes(TempFile()), 40), uint32_t(Block * 2));
    EXPECT_EQ(QFileInfo(TempFile()).permissions() & QFile::WriteOwner, QFile::WriteOwner);
}

// --- Save replaces the target whole or not at all ----------------------------------------------

TEST_F(RecordingPlace, SaveOntoAnotherFileSystemReplacesTheTargetWhole) {
    SmallFileSystem target("1m");
    REQUIRE_MOUNTED(target);
    const QString old = target.FilePath(QStringLiteral("old.wav"));
    WriteBytes(old, QByteArray(5000, 'o'));
    ASSERT_EQ(wav->OpenRecording(), 0);
    Record(*wav, 0, 20);
    dialogs.fileAnswers.push_back({true, {old}, 1});
    wav->Save();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(Le32(FileBytes(old), 40), 20u * Block * 2);
    EXPECT_EQ(target.Names(), QStringList{QStringLiteral("old.wav")});
    EXPECT_FALSE(QFile::exists(TempFile()));
    EXPECT_FALSE(wav->UnsavedRecording());
}

TEST_F(RecordingPlace, ASaveThatRunsOutOfSpaceKeepsTheOldFileAndTheRecording) {
    SmallFileSystem target("64k");
    REQUIRE_MOUNTED(target);
    const QString old = target.FilePath(QStringLiteral("old.wav"));
    const QByteArray oldBytes(10000, 'o');
    WriteBytes(old, oldBytes);
    ASSERT_EQ(wav->OpenRecording(), 0);
    Record(*wav, 0, 30);  // 120 kB: more than the file system holds
    dialogs.fileAnswers.push_back({true, {old}, 1});
    wav->Save();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].prompt.startsWith(QStringLiteral("Problem creating ") + old));
    EXPECT_TRUE(dialogs.shown[0].prompt.contains(QStringLiteral("No space left on device")));
    EXPECT_EQ(FileBytes(old), oldBytes);
    EXPECT_EQ(target.Names(), QStringList{QStringLiteral("old.wav")});  // no part of the copy left
    EXPECT_EQ(Le32(FileBytes(TempFile()), 40), 30u * Block * 2);
    EXPECT_TRUE(wav->UnsavedRecording());
    // Saved elsewhere later, whole.
    AnswerSave(QStringLiteral("roomy.wav"));
    wav->Save();
    EXPECT_EQ(Le32(FileBytes(Saved(QStringLiteral("roomy.wav"))), 40), 30u * Block * 2);
}

// A recording whose first write fails (a full disk) holds no sound: Save says that this is why,
// not that the receiver was off.
TEST_F(RecordingPlace, SaveOfARecordingStoppedByAFullDiskNamesTheDisk) {
    SmallFileSystem small("64k");
    REQUIRE_MOUNTED(small);
    PublicVars.SaveRecordingsPath = small.FilePath(QString());
    ASSERT_EQ(wav->OpenRecording(), 0);
    small.Fill(QStringLiteral("filler"));  // behind the header
    const std::vector<int16_t> block(Block, 1000);
    for (int b = 0; b < 24 && wav->IsRecording(); ++b) {
        wav->AddSamples(block.data(), Block);
        RunDiskTimers(*wav);
    }
    EXPECT_FALSE(wav->IsRecording());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].prompt.startsWith(QStringLiteral("Recording stopped: unable to write ")));
    EXPECT_EQ(Le32(FileBytes(wav->TempFileName()), 40), 0u);

    wav->Save();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].prompt.toStdString(),
              "Nothing has been recorded, so there is nothing to save: the recording stopped when it could not be written to " +
                  wav->TempFileName().toStdString() + " (No space left on device).");
    EXPECT_TRUE(dialogs.fileRequests.empty()) << "no name asked for";
    EXPECT_FALSE(wav->UnsavedRecording());
}

// Record on a full disk fails, and leaves nothing behind: once there is room again, Record into
// the same folder records.
TEST_F(RecordingPlace, RecordWorksAgainOnceAFullDiskHasRoom) {
    SmallFileSystem small("64k");
    REQUIRE_MOUNTED(small);
    PublicVars.SaveRecordingsPath = small.FilePath(QString());
    small.Fill(QStringLiteral("filler"));
    EXPECT_EQ(wav->OpenRecording(), ENOSPC);
    EXPECT_FALSE(wav->IsRecording());
    EXPECT_EQ(small.Names(), QStringList{QStringLiteral("filler")}) << "nothing left behind";
    ASSERT_TRUE(QFile::remove(small.FilePath(QStringLiteral("filler"))));
    ASSERT_EQ(wav->OpenRecording(), 0);
    Record(*wav, 0, 3);
    AnswerSave(QStringLiteral("after a full disk.wav"));
    wav->Save();
    EXPECT_EQ(Le32(FileBytes(Saved(QStringLiteral("after a full disk.wav"))), 40), 3u * Block * 2);
    EXPECT_TRUE(dialogs.shown.empty());
}

// A temporary file a failed start left without a sample (by an earlier version, or the program
// killed before its header was whole), empty or part of a header, is removed at the next start.
TEST_F(RecordingPlace, ATemporaryFileWithoutAWholeHeaderIsRemovedAtTheNextStart) {
    for (const QByteArray& left : {QByteArray(), WavFormat::Header(48000, 16, 1, 0).first(20)}) {
        WriteBytes(TempFile(), left);
        clsWavFile started;
        started.Name(QStringLiteral("WavFile"));
        started.init();
        EXPECT_FALSE(QFile::exists(TempFile())) << left.size();
        EXPECT_FALSE(started.UnsavedRecording());
        EXPECT_TRUE(dialogs.shown.empty()) << "no recording was there to tell of";
        ASSERT_EQ(started.OpenRecording(), 0);
        ASSERT_EQ(started.CloseFile(), 0);
        EXPECT_TRUE(WavFormat::IsRecordingHeader(FileBytes(TempFile()).first(44)));
    }
}

// Whether the save renames the recording or copies it to another file system, the file it replaces
// stays until the recording is on the disk: a crash right after the save must not leave the
// user's file empty.
void RecordingPlace::ExpectASaveWhoseDataCannotReachTheDisk(const QString& old, bool sameFileSystem) {
    const QByteArray oldBytes(5000, 'o');
    WriteBytes(old, oldBytes);
    ASSERT_EQ(wav->OpenRecording(), 0);
    Record(*wav, 0, 20);
    {
        // Across file systems the recording is on the disk already; its copy is not.
        FailingFsync failing(sameFileSystem ? 0 : 1);
        dialogs.fileAnswers.push_back({true, {old}, 1});
        wav->Save();
    }
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].prompt.startsWith(QStringLiteral("Problem creating ") + old));
    EXPECT_TRUE(dialogs.shown[0].prompt.contains(QStringLiteral("Input/output error")));
    EXPECT_EQ(FileBytes(old), oldBytes);
    EXPECT_EQ(QFileInfo(old).dir().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.wav")});
    EXPECT_TRUE(wav->UnsavedRecording());
    // Once the disk takes it, the same save replaces the file whole.
    dialogs.fileAnswers.push_back({true, {old}, 1});
    wav->Save();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(Le32(FileBytes(old), 40), 20u * Block * 2);
    EXPECT_FALSE(wav->UnsavedRecording());
}

TEST_F(RecordingPlace, ASaveWhoseDataCannotReachTheDiskKeepsTheOldFileAndTheRecording) {
    ExpectASaveWhoseDataCannotReachTheDisk(Saved(QStringLiteral("old.wav")), true);
}

TEST_F(RecordingPlace, ASaveToAnotherFileSystemWhoseCopyCannotReachTheDiskKeepsTheOldFileAndTheRecording) {
    SmallFileSystem other("1m");
    REQUIRE_MOUNTED(other);
    ExpectASaveWhoseDataCannotReachTheDisk(other.FilePath(QStringLiteral("old.wav")), false);
}

// --- The recordings folder removed while recording ---------------------------------------------

TEST_F(RecordingPlace, AFolderRemovedWhileRecordingIsMadeAgainAndTheRecordingGoesOn) {
    const QString folder = recordings.filePath(QStringLiteral("rec"));
    const QString temp = folder + QStringLiteral("/~DorurWAV.TMP");
    const struct {
        bool wholeFolder;
        QString told;
    } cases[] = {
        {true, QStringLiteral("The recordings folder ") + folder + QStringLiteral(" was removed while recording.")},
        {false, QStringLiteral("The temporary file ") + temp + QStringLiteral(" was removed while recording.")},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(QDir().mkpath(folder));
        PublicVars.SaveRecordingsPath = folder;
        dialogs.shown.clear();
        ASSERT_EQ(wav->OpenRecording(), 0);
        int64_t next = Record(*wav, 0, 71);  // three seconds
        ASSERT_TRUE(c.wholeFolder ? QDir(folder).removeRecursively() : QFile::remove(temp));
        // The recording goes on while the message is open: more than the ring holds is handed
        // over and written meanwhile.
        int64_t resumeAt = -1;
        int64_t writtenWhileTold = 0;
        dialogs.msgBoxStep = [&] {
            dialogs.msgBoxStep = nullptr;
            const int64_t start = next + Block;  // behind the block whose write told
            resumeAt = Record(*wav, start, 200);
            writtenWhileTold = int64_t(Le32(FileBytes(temp), 40) / 2) - start;
        };
        while (dialogs.shown.empty()) next = Record(*wav, next, 1);
        ASSERT_GT(resumeAt, 0);
        EXPECT_GT(writtenWhileTold, 180 * Block);
        next = Record(*wav, resumeAt, 30);
        ASSERT_EQ(dialogs.shown.size(), 1u);  // told once
        EXPECT_TRUE(dialogs.shown[0].prompt.startsWith(c.told)) << dialogs.shown[0].prompt.toStdString();
        EXPECT_TRUE(wav->IsRecording());

        const QString name = c.wholeFolder ? QStringLiteral("folder.wav") : QStringLiteral("file.wav");
        AnswerSave(name);
        wav->Save();
        EXPECT_EQ(dialogs.shown.size(), 1u);
        const std::vector<int16_t> samples = DataSamples(FileBytes(Saved(name)));
        ASSERT_EQ(int64_t(samples.size()), next);
        for (int64_t n = 0; n < next; ++n) ASSERT_EQ(samples[size_t(n)], Numbered(n)) << n;
    }
}

// A recordings folder that cannot be made again (a file in its place, a full file system): the
// recording goes on in the settings folder with everything recorded so far, and the user is told
// where. Only when that cannot be made either is it lost, and Save says why. The folder lies in
// `parent`.
void RecordingPlace::ExpectAFolderThatCannotBeMadeAgain(const FolderCase& c, const QString& parent) {
    const QString fallback = SettingsFolder() + QStringLiteral("/~DorurWAV.TMP");
    SCOPED_TRACE(c.what);
    const QString folder = QDir(parent).filePath(QStringLiteral("rec"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
    if (c.fallbackTaken) WriteBytes(fallback, "someone else's");
    PublicVars.SaveRecordingsPath = folder;
    dialogs.shown.clear();
    ASSERT_EQ(wav->OpenRecording(), 0);
    int64_t next = Record(*wav, 0, 40);  // 160 kB: more than the rest of the small file system
    ASSERT_TRUE(QDir(folder).removeRecursively());
    if (!c.fullFileSystem) WriteBytes(folder, "in the way");
    // Block by block until the next write has noticed, and on where it can.
    for (int b = 0; b < 24 && dialogs.shown.empty(); ++b) next = Record(*wav, next, 1);
    if (!c.fallbackTaken) next = Record(*wav, next, 20);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const QString& told = dialogs.shown[0].prompt;
    EXPECT_TRUE(told.contains(QString::fromLatin1(c.reason))) << told.toStdString();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/~DorurWAV.TMP")));  // no partial copy

    if (!c.fallbackTaken) {
        EXPECT_TRUE(told.startsWith(QStringLiteral("The recordings folder ") + folder +
                                    QStringLiteral(" was removed while recording and cannot be made again: ")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("The recording goes on in ") + fallback)) << told.toStdString();
        EXPECT_TRUE(wav->IsRecording());
        EXPECT_EQ(wav->TempFileName(), fallback);
        EXPECT_EQ(GetSetting(QStringLiteral("WavFile"), QStringLiteral("UnsavedRecording")), fallback) << "found after a restart";
        AnswerSave(QStringLiteral("kept.wav"));
        wav->Save();
        EXPECT_EQ(dialogs.shown.size(), 1u);
        const std::vector<int16_t> samples = DataSamples(FileBytes(Saved(QStringLiteral("kept.wav"))));
        ASSERT_EQ(int64_t(samples.size()), next);
        for (int64_t n = 0; n < next; ++n) ASSERT_EQ(samples[size_t(n)], Numbered(n)) << n;
        EXPECT_FALSE(QFile::exists(fallback));
    } else {
        EXPECT_TRUE(told.startsWith(QStringLiteral("Recording stopped: the recordings folder ") + folder)) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("nor in ") + fallback + QStringLiteral(" (File exists)"))) << told.toStdString();
        EXPECT_FALSE(wav->IsRecording());
        EXPECT_EQ(FileBytes(fallback), QByteArray("someone else's"));
        AnswerSave(QStringLiteral("never.wav"));
        wav->Save();
        ASSERT_EQ(dialogs.shown.size(), 2u);
        const QString& saved = dialogs.shown[1].prompt;
        EXPECT_TRUE(saved.startsWith(QStringLiteral("Unable to save the recording: its temporary file "))) << saved.toStdString();
        EXPECT_TRUE(saved.contains(QStringLiteral("was removed while recording"))) << saved.toStdString();
        EXPECT_FALSE(wav->UnsavedRecording());
        EXPECT_FALSE(QFile::exists(Saved(QStringLiteral("never.wav"))));
        QFile::remove(fallback);
    }
    dialogs.fileAnswers.clear();
    QFile::remove(folder);
    QDir(folder).removeRecursively();
}

TEST_F(RecordingPlace, AFolderThatCannotBeMadeAgainMovesTheRecordingToTheSettingsFolder) {
    for (const FolderCase& c : {
             FolderCase{"a file in the folder's place", false, false, "Not a directory"},
             FolderCase{"a file in the folder's place, the settings folder's file taken", false, true, "Not a directory"},
         }) {
        ExpectAFolderThatCannotBeMadeAgain(c, recordings.path());
    }
}

TEST_F(RecordingPlace, AFolderOnAFullFileSystemMovesTheRecordingToTheSettingsFolder) {
    SmallFileSystem small("256k");
    REQUIRE_MOUNTED(small);
    ExpectAFolderThatCannotBeMadeAgain({"a full file system", true, false, "No space left on device"}, small.FilePath(QString()));
}

}  // namespace
}  // namespace RecorderTests
