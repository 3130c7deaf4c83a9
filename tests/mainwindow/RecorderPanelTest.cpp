// The recorder panel on a loaded main window: the transport's enabled states, the rate and size
// options, the cue list, the end of a played file, and what Close and Record ask about a
// recording not yet saved. Real widgets clicked with QTest, real files in temporary folders.
// Then the player with noise on the live input: whatever the user does around the end of a
// played file, the live receiver plays once switched on again; Pause keeps the output silent;
// every rate and sample size the recorder writes plays back at the recorded level, pitch and
// length.

#include "MainWindowFixture.h"

#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "dsp/clsFFTFilter.h"
#include "recorder/WavFormat.h"
#include "recorder/clsWavFile.h"
#include "recorder/frmRecordFileError.h"
#include "support/FileSizeLimit.h"
#include "support/Signals.h"
#include "support/SpecialFiles.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTextEdit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

enum : int { Record, Play, Pause, Stop, NextTrack, PreviousTrack, Loop, Open, Save, Close };
constexpr int32_t Block = 2048;
constexpr const char* AfterClose = "1000000100";
constexpr const char* WhileRecording = "0111000011";
constexpr const char* AfterCloseWithARecordingWaiting = "1000000110";
// Nothing to play and nothing to save: Record, Open, and Close for the options' lock.
constexpr const char* AfterSaveWithNothingLoaded = "1000000101";
constexpr const char* AfterSaveWithARecordingWaiting = "1000000111";
// A file loaded and stopped: everything but Save, which has nothing to save.
constexpr const char* FileStopped = "1111111101";
constexpr double LiveRms = 10;  // well above the silence of a stopped or paused output

class RecorderPanel : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        PublicVars.SaveRecordingsPath = recordings.path();
    }

    clsWavFile& Wav() { return dynamic_cast<clsWavFile&>(*main->WavFile()); }

    void Click(int button) { QTest::mouseClick(main->cmdWavCtls[size_t(button)], Qt::LeftButton); }
    void ExpectTheCauseShown(const char* what, const QString& folder, const std::function<bool()>& plant, const QString& cause);

    // The buttons' enabled states, "1" enabled, 0 to 9.
    std::string Enabled() const {
        std::string row;
        for (const QPushButton* button : main->cmdWavCtls) row += button->isEnabled() ? '1' : '0';
        return row;
    }

    QString TempFile() const { return recordings.filePath(QStringLiteral("~DorurWAV.TMP")); }

    // A 16-bit file of `rate` whose samples count up from 1, with a catalogue of `records`.
    QString WriteFile(const QString& name, int32_t rate, int32_t samples, std::vector<LogRecord> records = {},
                      int32_t bits = 16) {
        const int32_t bytesPerSample = bits / 8;
        QByteArray bytes = WavFormat::Header(rate, bits, 1, uint32_t(samples * bytesPerSample));
        for (int32_t n = 0; n < samples; ++n) {
            const auto s = int16_t(n + 1);
            if (bits == 8) bytes.append(char(uint8_t(n)));
            else bytes.append(char(s & 0xFF)).append(char(s >> 8));
        }
        if (!records.empty()) bytes.append(WavFormat::Tag, WavFormat::TagSize).append(WavFormat::CatalogueBytes(records));
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    void OpenFile(const QString& path) {
        dialogs.fileAnswers.push_back({true, {path}, 1});
        Click(Open);
    }

    void RecordBlocks(int blocks) {
        const std::vector<int16_t> block(Block, 1000);
        for (int b = 0; b < blocks; ++b) EXPECT_EQ(Wav().AddSamples(block.data(), Block), 0);
        Wav().WriteToDisk();
    }

    // Two blocks recorded with the receiver on, then Close answered "No": the recording waits.
    void LeaveARecordingWithClosesNo() {
        main->optPwr[0]->setChecked(true);
        Click(Record);
        RecordBlocks(2);
        dialogs.msgBoxAnswers = {MsgBoxResult::No};
        Click(Close);
    }

    // The next block played, as the block loop takes it, with the read timer run first.
    std::vector<int16_t> NextBlock() {
        if (main->tmrPlaybackRead.Enabled()) Wav().tmrPlaybackRead_Timer();
        std::vector<int16_t> block(Block);
        Wav().GetNextSamples(block.data(), Block);
        return block;
    }

    QTemporaryDir recordings;
    QTemporaryDir files;
};

TEST_F(RecorderPanel, EnabledStatesFollowTheTransport) {
    EXPECT_EQ(Enabled(), AfterClose);
    EXPECT_TRUE(main->txtRecordFileName->isReadOnly());
    main->optPwr[0]->setChecked(true);

    Click(Record);
    EXPECT_EQ(Enabled(), WhileRecording);
    EXPECT_TRUE(Wav().IsRecording());
    EXPECT_EQ(ForeColour(*main->optRecordSampleRate[0]), 0xC0C000) << "options locked";
    EXPECT_EQ(ForeColour(*main->frRecordBitsPerSample), 0xC0C000);
    RecordBlocks(2);

    Click(Play);
    EXPECT_EQ(Enabled(), WhileRecording) << "Play while recording";
    EXPECT_EQ(Wav().PlayerMode(), WavPlayerMode::PlayingRecording);

    Click(Pause);
    EXPECT_EQ(BackColour(*main->cmdWavCtls[Pause]), 0xFF) << "red while paused";
    Click(Pause);
    EXPECT_NE(BackColour(*main->cmdWavCtls[Pause]), 0xFF);
    EXPECT_EQ(Enabled(), WhileRecording);

    Click(Stop);
    EXPECT_EQ(Enabled(), "1111000011") << "Stop while recording";
    EXPECT_FALSE(PublicVars.PowerOn) << "Stop switches the receiver off";
    EXPECT_TRUE(main->optPwr[1]->isChecked());

    // Record again: the same file goes on, only the receiver must be switched on again, as the
    // user is told.
    Click(Record);
    EXPECT_EQ(Enabled(), WhileRecording);
    EXPECT_EQ(Wav().PlayerMode(), WavPlayerMode::Recording);
    EXPECT_FALSE(PublicVars.PowerOn);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].prompt, QStringLiteral("The receiver is off, so nothing is recorded until it is switched on (On)."));
    dialogs.shown.clear();
    RecordBlocks(1);

    const QString saved = files.filePath(QStringLiteral("three blocks.wav"));
    dialogs.fileAnswers.push_back({true, {saved}, 1});
    Click(Save);
    EXPECT_EQ(Enabled(), AfterSaveWithNothingLoaded);
    ASSERT_TRUE(QFile::exists(saved));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(44);
    EXPECT_EQ(uint8_t(header[40]) | uint8_t(header[41]) << 8 | uint8_t(header[42]) << 16, 3 * Block * 2)
        << "the blocks before and after Stop in one file";

    Click(Close);
    EXPECT_TRUE(dialogs.shown.empty()) << "a saved recording is closed without asking";
    EXPECT_EQ(Enabled(), AfterClose);
    EXPECT_EQ(ForeColour(*main->optRecordSampleRate[0]), 0xFFFF00) << "options free";

    OpenFile(saved);
    EXPECT_EQ(Enabled(), FileStopped);
    EXPECT_EQ(main->txtRecordFileName->text(), QStringLiteral("three blocks.wav"));
    EXPECT_TRUE(main->picRecorderTrackList->isVisible());
    EXPECT_EQ(main->picRecorderTrackList->geometry(), main->frPresets->geometry());

    Click(Play);
    EXPECT_EQ(Enabled(), "0111111101");
    EXPECT_TRUE(PublicVars.PowerOn) << "Play switches the receiver on";
    EXPECT_EQ(Wav().PlayerMode(), WavPlayerMode::Playing);

    Click(Stop);
    EXPECT_EQ(Enabled(), FileStopped);
    EXPECT_FALSE(PublicVars.PowerOn);

    Click(Close);
    EXPECT_EQ(Enabled(), AfterClose);
    EXPECT_FALSE(main->picRecorderTrackList->isVisible());
}

TEST_F(RecorderPanel, RateAndSizeOptionsSetTheRecordingAndItsMegabytesAnHour) {
    const struct {
        int bits;
        int rate;
        int32_t decimator;
        const char* megabytes;
    } cases[] = {{0, 0, 1, "330"}, {0, 1, 2, "165"}, {0, 2, 4, "82"}, {0, 3, 8, "41"}, {0, 4, 16, "21"},
                 {1, 0, 1, "165"}, {1, 2, 4, "41"},  {1, 4, 16, "10"}};
    for (const auto& c : cases) {
        main->optRecordSamplePerBit[size_t(c.bits)]->setChecked(true);
        main->optRecordSampleRate[size_t(c.rate)]->setChecked(true);
        EXPECT_EQ(Wav().Decimator(), c.decimator);
        EXPECT_EQ(Wav().BitsPerSample(), c.bits == 1 ? 8 : 16);
        EXPECT_EQ(main->lblRecordMBytesPerHr->text().toStdString(), c.megabytes) << c.bits << " " << c.rate;
    }

    main->optRecordSamplePerBit[0]->setChecked(true);
    main->optRecordSampleRate[1]->setChecked(true);
    Click(Record);
    for (QRadioButton* refused : {main->optRecordSampleRate[3], main->optRecordSamplePerBit[1]}) {
        QTest::mouseClick(refused, Qt::LeftButton);
        EXPECT_FALSE(refused->isChecked()) << "no change while recording";
    }
    EXPECT_TRUE(main->optRecordSampleRate[1]->isChecked());
    EXPECT_TRUE(main->optRecordSamplePerBit[0]->isChecked());
    EXPECT_EQ(Wav().Decimator(), 2);
    EXPECT_EQ(Wav().BitsPerSample(), 16);
    Click(Stop);
    Click(Save);  // nothing recorded: nothing saved
    Click(Close);

    // A loaded file selects its own rate, and the rate may change while it plays.
    OpenFile(WriteFile(QStringLiteral("12k.wav"), 12000, 4 * Block));
    EXPECT_TRUE(main->optRecordSampleRate[2]->isChecked());
    EXPECT_EQ(main->lblRecordMBytesPerHr->text(), QStringLiteral("82"));
    Click(Play);
    QTest::mouseClick(main->optRecordSampleRate[0], Qt::LeftButton);
    EXPECT_TRUE(main->optRecordSampleRate[0]->isChecked());
    EXPECT_EQ(Wav().Decimator(), 1);
    Click(Stop);
    Click(Close);

    // A rate of no option selects none and leaves the read-out.
    Wav().SamplingRate(44100);
    OpenFile(WriteFile(QStringLiteral("cd.wav"), 44100, 4 * Block));
    EXPECT_EQ(Wav().WavSamplingRate(), 44100);
    for (const QRadioButton* option : main->optRecordSampleRate) EXPECT_FALSE(option->isChecked());
    EXPECT_EQ(main->lblRecordMBytesPerHr->text(), QStringLiteral("330"));
}

// Three records of 60 s, 0.4 s and 10 s at 6000 Hz, 16 bits: the 0.4 s one gets no line.
class CueListPanel : public RecorderPanel {
protected:
    static constexpr int32_t Rate = 6000;
    void SetUp() override {
        RecorderPanel::SetUp();
        const QDateTime when(QDate(2026, 12, 14), QTime(20, 15, 0));
        const int32_t second = Rate * 2;
        records = {{when, 71234560, 44, 44 + 60 * second},
                   {when, 35000000, 44 + 60 * second, 44 + 60 * second + second * 4 / 10},
                   {when, 1455000000, 44 + 60 * second + second * 4 / 10, 44 + 70 * second + second * 4 / 10}};
        path = WriteFile(QStringLiteral("cues.wav"), Rate, (records[2].EndOffset - 44) / 2, records);
        OpenFile(path);
    }
    int64_t SampleOf(size_t record) const { return (records[record].StartOffset - 44) / 2; }
    std::vector<LogRecord> records;
    QString path;
};

TEST_F(CueListPanel, OneLinePerRecordOfASecondOrMore) {
    EXPECT_EQ(main->txtRecordingLogHeaders->text(), QStringLiteral(" F(KHz)   Date      Time   Duration"));
    ASSERT_EQ(main->lstRecordingLogs->count(), 2);
    EXPECT_EQ(main->lstRecordingLogs->item(0)->text(), QStringLiteral("  7123 2026-12-14 20:15:00 00:01:00"));
    EXPECT_EQ(main->lstRecordingLogs->item(1)->text(), QStringLiteral("145500 2026-12-14 20:15:00 00:00:10"));
    EXPECT_EQ(main->lstRecordingLogs->currentRow(), 0);
    EXPECT_EQ(main->lstRecordingLogs->font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(ForeColour(*main->txtRecordingLogHeaders), 0xFFFF);
    EXPECT_TRUE(main->txtRecordingLogHeaders->isReadOnly());
}

TEST_F(CueListPanel, ClicksAndNextAndPreviousSeekToTheLinesRecords) {
    Click(Play);
    QListWidget& list = *main->lstRecordingLogs;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_EQ(Wav().numsamples(), SampleOf(2)) << "the second line is the third record";
    EXPECT_EQ(NextBlock()[0], int16_t(SampleOf(2) + 1));

    const struct {
        int button, row;
        size_t record;
    } steps[] = {{NextTrack, 0, 0}, {PreviousTrack, 1, 2}, {PreviousTrack, 0, 0}, {NextTrack, 1, 2}};
    for (const auto& step : steps) {
        Click(step.button);
        EXPECT_EQ(list.currentRow(), step.row);
        EXPECT_EQ(Wav().numsamples(), SampleOf(step.record));
    }

    // Reading the file on selects the line of the record being read, without seeking.
    main->WavFile_DiskRead(records[0].StartOffset + 100);
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_EQ(Wav().numsamples(), SampleOf(2));
    main->WavFile_DiskRead(records[1].StartOffset + 100);
    EXPECT_EQ(list.currentRow(), 0) << "the record without a line leaves the selection";
}

TEST_F(CueListPanel, SamplesPlayedShowTheCountAndTheTime) {
    main->WavFile_SamplesPlayed(0, 65 * Rate + 1234);
    EXPECT_EQ(main->lblRecordSize->text(), QStringLiteral("391,234"));
    EXPECT_EQ(main->lblRecordTime->text(), QStringLiteral("00:01:05"));
}

TEST_F(CueListPanel, TheEndOfTheFileStopsOrLoops) {
    for (const bool looping : {false, true}) {
        SCOPED_TRACE(looping ? "looping" : "not looping");
        SetUp();
        if (looping) Click(Loop);
        EXPECT_EQ(main->shpLooping->isVisible(), looping);
        EXPECT_EQ(BackColour(*main->cmdWavCtls[Loop]) == 0xFF, looping);
        Click(Play);
        ASSERT_TRUE(PublicVars.PowerOn);
        main->lstRecordingLogs->setCurrentRow(1);  // the last 10 s
        // To the data's end, or the loop's join, where the count starts again.
        int blocks = 0;
        std::vector<int16_t> last;
        int64_t counted = 0;
        do {
            counted = Wav().numsamples();
            last = NextBlock();
        } while (Wav().numsamples() > counted && !Wav().DataEnded() && ++blocks < 1000);
        ASSERT_LT(blocks, 1000);
        EXPECT_GT(blocks, 200);
        if (!looping) {
            // Silent on until the card has played what it holds; then it tells the player.
            EXPECT_EQ(Wav().PlayerMode(), WavPlayerMode::Playing);
            EXPECT_TRUE(PublicVars.PowerOn);
            const std::vector<int16_t> after = NextBlock();
            EXPECT_EQ(std::count(after.begin(), after.end(), int16_t(0)), Block);
            Wav().FinishPlayback();
        }
        if (looping) {
            EXPECT_EQ(Wav().PlayerMode(), WavPlayerMode::Playing);
            EXPECT_TRUE(PublicVars.PowerOn);
            EXPECT_EQ(main->lstRecordingLogs->currentRow(), 0);
            // Zero-stuffed eightfold: the data's last sample, then at once its first.
            const auto first = size_t(Block / 8 - Wav().numsamples()) * 8;
            ASSERT_TRUE(first >= 8 && first < size_t(Block)) << "the join lies inside the block";
            EXPECT_EQ(last[first - 8], int16_t((records[2].EndOffset - 44) / 2));
            EXPECT_EQ(last[first], 1) << "from the first data byte";
        } else {
            EXPECT_EQ(Wav().PlayerMode(), WavPlayerMode::Stopped);
            EXPECT_FALSE(PublicVars.PowerOn);
            EXPECT_EQ(Enabled(), FileStopped) << "Save has nothing to save";
        }
        TearDown();
    }
}

TEST_F(RecorderPanel, EightBitFilesShowTheirOwnDurations) {
    const QDateTime when(QDate(2026, 12, 14), QTime(20, 15, 0));
    OpenFile(WriteFile(QStringLiteral("8bit.wav"), 6000, 60000, {{when, 70000000, 44, 44 + 60000}}, 8));
    ASSERT_EQ(main->lstRecordingLogs->count(), 1);
    EXPECT_TRUE(main->lstRecordingLogs->item(0)->text().endsWith(QStringLiteral(" 00:00:10")));
}

// The buttons and the read-outs show what is loaded: the read-outs start again with each file,
// one that holds no sample too; a file the player refuses leaves nothing loaded; a
// recording left by Close's "No" can be saved, and Close asks about it again, whatever file is
// loaded meanwhile, and saving it leaves that file loaded.
TEST_F(RecorderPanel, TheButtonsAndReadOutsFollowWhatIsLoaded) {
    OpenFile(WriteFile(QStringLiteral("long.wav"), 48000, 40 * Block));
    Click(Play);
    for (int b = 0; b < 20; ++b) NextBlock();
    ASSERT_NE(main->lblRecordSize->text(), QStringLiteral("0"));
    Click(Stop);

    OpenFile(WriteFile(QStringLiteral("header only.wav"), 12000, 0));
    EXPECT_EQ(main->txtRecordFileName->text().toStdString(), "header only.wav");
    EXPECT_EQ(main->lblRecordSize->text().toStdString(), "0");
    EXPECT_EQ(main->lblRecordTime->text().toStdString(), "00:00:00");
    EXPECT_EQ(main->lstRecordingLogs->count(), 0);
    EXPECT_EQ(Enabled(), FileStopped);
    Click(Play);
    NextBlock();
    ASSERT_TRUE(Wav().DataEnded());
    Wav().FinishPlayback();
    EXPECT_EQ(Enabled(), FileStopped) << "played to its end: nothing to save";
    EXPECT_EQ(main->lblRecordSize->text().toStdString(), "0");

    // Refused: nothing loaded any more, the file of before closed too.
    const QString notes = files.filePath(QStringLiteral("notes.wav"));
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a sound file but some notes");
    }
    OpenFile(notes);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].prompt.toStdString(),
              "Unable to play " + notes.toStdString() + "\nIt is not a WAV file (no RIFF WAVE header).");
    EXPECT_FALSE(Wav().FileOpen());
    EXPECT_EQ(main->txtRecordFileName->text().toStdString(), "");
    EXPECT_EQ(main->lblRecordSize->text().toStdString(), "");
    EXPECT_FALSE(main->picRecorderTrackList->isVisible());
    EXPECT_EQ(Enabled(), AfterClose);
    dialogs.shown.clear();

    LeaveARecordingWithClosesNo();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    OpenFile(WriteFile(QStringLiteral("other.wav"), 48000, 4 * Block));
    EXPECT_EQ(Enabled(), "1111111111") << "Save for the recording that waits";
    dialogs.msgBoxAnswers = {MsgBoxResult::No};
    Click(Close);
    ASSERT_EQ(dialogs.shown.size(), 2u) << "Close asks again";
    EXPECT_EQ(dialogs.shown[1].prompt.toStdString(), "Current Recording Not Saved\nDo you want to Save it ?");
    EXPECT_EQ(Enabled(), AfterCloseWithARecordingWaiting);

    OpenFile(files.filePath(QStringLiteral("other.wav")));
    Click(Play);
    NextBlock();
    const QString saved = files.filePath(QStringLiteral("kept.wav"));
    dialogs.fileAnswers.push_back({true, {saved}, 1});
    Click(Save);
    EXPECT_TRUE(QFile::exists(saved)) << "saved while another file plays";
    EXPECT_FALSE(Wav().UnsavedRecording());
    EXPECT_EQ(Wav().PlayerMode(), WavPlayerMode::Playing) << "the file plays on";
    EXPECT_EQ(main->txtRecordFileName->text().toStdString(), "other.wav");
    EXPECT_EQ(Enabled(), "0111111101");
    EXPECT_EQ(NextBlock()[0], int16_t(Block + 1)) << "from where it was";
}

// A recording that stops of itself (here its first write fails, as on a full disk) shows so on
// the transport: Record again, the options free, Save for what waits; and Save names the cause.
TEST_F(RecorderPanel, ARecordingStoppedByAFailedWriteShowsStoppedAndSaveSaysWhy) {
    main->optPwr[0]->setChecked(true);
    Click(Record);
    ASSERT_EQ(Enabled(), WhileRecording);
    {
        const FileSizeLimit limit(1000);
        const std::vector<int16_t> block(Block, 1000);
        for (int b = 0; b < 12; ++b) Wav().AddSamples(block.data(), Block);
        Wav().WriteToDisk();
    }

    EXPECT_FALSE(Wav().IsRecording());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].prompt.startsWith(QStringLiteral("Recording stopped: unable to write ")));
    EXPECT_EQ(Enabled(), AfterSaveWithARecordingWaiting);
    EXPECT_EQ(ForeColour(*main->optRecordSampleRate[0]), 0xFFFF00) << "options free";
    Click(Save);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].prompt.toStdString(),
              "Nothing has been recorded, so there is nothing to save: the recording stopped when it could not be written to " +
                  TempFile().toStdString() + " (File too large).");
    EXPECT_EQ(Enabled(), AfterSaveWithNothingLoaded);
}

TEST_F(RecorderPanel, RecordAfterAPausedPlaybackStartsANewRecording) {
    OpenFile(WriteFile(QStringLiteral("short.wav"), 48000, 4 * Block));
    Click(Play);
    Click(Stop);
    Click(Pause);
    ASSERT_TRUE(Wav().IsPaused());
    Click(Record);
    EXPECT_TRUE(Wav().IsRecording());
    RecordBlocks(1);
    EXPECT_EQ(QFileInfo(TempFile()).size(), 44 + Block * 2);
}

TEST_F(RecorderPanel, AnUnsavedRecordingIsNeverLostWithoutAsking) {
    LeaveARecordingWithClosesNo();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].prompt, QStringLiteral("Current Recording Not Saved\nDo you want to Save it ?"));
    EXPECT_EQ(dialogs.shown[0].style & 0x7, MsgBoxStyle::YesNo);
    EXPECT_EQ(Enabled(), AfterCloseWithARecordingWaiting);
    QFile temp(TempFile());
    ASSERT_TRUE(temp.open(QIODevice::ReadOnly));
    const QByteArray kept = temp.readAll();
    temp.close();
    EXPECT_GE(kept.size(), 44 + 2 * Block * 2);

    // Asked also when another recordings folder has been chosen since.
    QTemporaryDir other;
    for (const QString& folder : {recordings.path(), other.path()}) {
        PublicVars.SaveRecordingsPath = folder;
        dialogs.shown.resize(1);
        dialogs.msgBoxAnswers = {MsgBoxResult::Cancel};
        Click(Record);
        ASSERT_EQ(dialogs.shown.size(), 2u) << folder.toStdString();
        EXPECT_EQ(dialogs.shown[1].style & 0x7, MsgBoxStyle::YesNoCancel);
        EXPECT_FALSE(Wav().IsRecording());
        EXPECT_EQ(Enabled(), AfterCloseWithARecordingWaiting);
        ASSERT_TRUE(temp.open(QIODevice::ReadOnly));
        EXPECT_EQ(temp.readAll(), kept);
        temp.close();
        EXPECT_TRUE(dialogs.modalShown.empty()) << "Cancel is no error";
    }
    EXPECT_FALSE(QFile::exists(other.filePath(QStringLiteral("~DorurWAV.TMP"))));
}

// Record with the receiver off says why nothing comes in, and Save of a recording that holds
// nothing says so and makes no file.
TEST_F(RecorderPanel, RecordWithTheReceiverOffSaysSoAndNothingEmptyIsSaved) {
    Click(Record);
    EXPECT_TRUE(Wav().IsRecording());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].prompt, QStringLiteral("The receiver is off, so nothing is recorded until it is switched on (On)."));
    Click(Save);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[1].prompt.startsWith(QStringLiteral("Nothing has been recorded, so there is nothing to save")))
        << dialogs.shown[1].prompt.toStdString();
    EXPECT_TRUE(dialogs.fileRequests.empty()) << "no name asked for";
    EXPECT_FALSE(QFile::exists(TempFile()));
    EXPECT_FALSE(Wav().UnsavedRecording());
    EXPECT_EQ(Enabled(), AfterSaveWithNothingLoaded);

    // With the receiver on, Record says nothing.
    main->optPwr[0]->setChecked(true);
    Click(Record);
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

// A save that fails (here into a folder that is not there; a full disk fails the same way) keeps
// the recording, and Save with it; so do Close's No and a start that finds a recording left.
TEST_F(RecorderPanel, SaveStaysAvailableWhileARecordingWaits) {
    main->optPwr[0]->setChecked(true);
    Click(Record);
    RecordBlocks(3);
    Click(Stop);
    dialogs.fileAnswers.push_back({true, {files.filePath(QStringLiteral("gone/r.wav"))}, 1});
    Click(Save);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].prompt.startsWith(QStringLiteral("Problem creating "))) << dialogs.shown[0].prompt.toStdString();
    EXPECT_EQ(Enabled(), AfterSaveWithARecordingWaiting);
    const QString saved = files.filePath(QStringLiteral("r.wav"));
    dialogs.fileAnswers.push_back({true, {saved}, 1});
    Click(Save);
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_FALSE(QFile::exists(TempFile()));
    EXPECT_EQ(Enabled(), AfterSaveWithNothingLoaded) << "nothing waits";

    Click(Close);
    Click(Record);
    RecordBlocks(2);
    dialogs.msgBoxAnswers = {MsgBoxResult::No};
    Click(Close);
    EXPECT_EQ(Enabled(), AfterCloseWithARecordingWaiting);
    dialogs.fileAnswers.push_back({true, {files.filePath(QStringLiteral("after close.wav"))}, 1});
    Click(Save);
    EXPECT_TRUE(QFile::exists(files.filePath(QStringLiteral("after close.wav"))));
    EXPECT_FALSE(QFile::exists(TempFile()));

    // Left by a program that ended while recording, it is found at the next start.
    Click(Close);
    Click(Record);
    RecordBlocks(2);
    TearDown();
    SetUp();
    EXPECT_EQ(Wav().StatusOfMedia(), WavMediaStatus::Recording);
    EXPECT_EQ(Enabled(), AfterCloseWithARecordingWaiting);
}

// Record that cannot make its temporary file shows the error window: the file, the cause as it
// is, and the advice to close another application only where one is using the file. `plant`
// makes the cause, in the folder `folder`.
void RecorderPanel::ExpectTheCauseShown(const char* what, const QString& folder, const std::function<bool()>& plant,
                                        const QString& cause) {
    SCOPED_TRACE(what);
    const QString temp = QStringLiteral("/~DorurWAV.TMP");
    QString message;
    dialogs.modalStep = [&](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Recording File Error"));
        message = window.findChild<QTextEdit*>(QStringLiteral("txtMessage"))->toPlainText();
        window.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    };
    ASSERT_TRUE(plant()) << "cannot plant " << what << ": " << std::strerror(errno);
    PublicVars.SaveRecordingsPath = folder;
    dialogs.modalShown.clear();
    Click(Record);
    EXPECT_EQ(dialogs.modalShown, (std::vector<QString>{QStringLiteral("frmRecordFileError")}));
    EXPECT_EQ(message, QStringLiteral("Unable to Create Temporary File ") + folder + temp + QStringLiteral("\n") + cause)
        << message.toStdString();
    EXPECT_FALSE(Wav().IsRecording());
    EXPECT_EQ(Enabled(), AfterClose);
    EXPECT_NE(ForeColour(*main->optRecordSampleRate[0]), 0xC0C000) << "options not locked";
    dialogs.modalStep = nullptr;
}

TEST_F(RecorderPanel, ATemporaryFileThatCannotBeMadeIsShownWithItsCause) {
    const QString here = recordings.path();
    const QString temp = here + QStringLiteral("/~DorurWAV.TMP");
    const QByteArray name = QFile::encodeName(temp);
    const auto clear = [&] {
        ::unlink(name.constData());
        ::rmdir(name.constData());
    };
    ExpectTheCauseShown("a folder that is not there", recordings.filePath(QStringLiteral("gone")), [] { return true; },
                        QStringLiteral("No such file or directory"));
    ExpectTheCauseShown("a file of that name", here, [&] {
        QFile file(temp);
        return file.open(QIODevice::WriteOnly) && file.write("notes, no recording\n") > 0;
    }, QStringLiteral("File exists"));
    clear();
    {
        RecordingFile held;
        ExpectTheCauseShown("another application using the file", here, [&] { return held.Create(temp) == 0; },
                            QStringLiteral("Another application is using the file\nClose the file in the other application"));
    }
    clear();
    {
        std::optional<BoundSocket> socket;
        ExpectTheCauseShown("a socket", here, [&] { return socket.emplace(temp).Bound(); },
                            QStringLiteral("It is a socket, not a regular file"));
    }
    clear();
    ExpectTheCauseShown("a FIFO", here, [&] { return ::mkfifo(name.constData(), 0600) == 0; },
                        QStringLiteral("It is a FIFO (named pipe), not a regular file"));
    clear();
    ExpectTheCauseShown("a folder", here, [&] { return QDir().mkdir(temp); }, QStringLiteral("It is a folder, not a regular file"));
    clear();
}

// The causes that need a file system of their own: a read-only and a full one (tmpfs mounts).
TEST_F(RecorderPanel, ATemporaryFileOnAFileSystemThatCannotTakeItIsShownWithItsCause) {
    const SmallFileSystem readOnly("64k", true);
    REQUIRE_MOUNTED(readOnly);
    ExpectTheCauseShown("a read-only file system", readOnly.FilePath(QString()), [&] { return readOnly.Mounted(); },
                        QStringLiteral("Read-only file system"));
    SmallFileSystem full("64k");
    full.Fill(QStringLiteral("filler"));
    ExpectTheCauseShown("a full disk", full.FilePath(QString()), [&] { return full.Mounted(); },
                        QStringLiteral("No space left on device"));
    EXPECT_EQ(full.Names(), QStringList{QStringLiteral("filler")}) << "nothing left on the full disk";
}

// A device in the temporary file's place, which only root can make.
TEST_F(RecorderPanel, ADeviceInTheTemporaryFilesPlaceIsShownWithItsCause) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a device (mknod) needs root";
    const QString here = recordings.path();
    const QByteArray name = QFile::encodeName(here + QStringLiteral("/~DorurWAV.TMP"));
    ExpectTheCauseShown("a device", here, [&] { return ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
                        QStringLiteral("It is a device, not a regular file"));
    ::unlink(name.constData());
}

// The window with the cue list shown while the second cue plays, and the error window, to
// build/screenshots/ (the test programs are in build/tests) for a person to look at.
TEST_F(CueListPanel, Screenshots) {
    const QDir screenshots(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots"));
    ASSERT_TRUE(screenshots.mkpath(QStringLiteral(".")));
    // A scheme of the user's, every text colour of it legible on its background, then the file
    // opened again over it.
    SDRColourScheme& scheme = PublicVars.SDRColourSchemes;
    scheme.SDRBackgroundColour = 0x201008;
    scheme.SDRLabelColour = scheme.ScrollableLabelNormalColour = 0x00FF00;
    scheme.SDRFrameNormalColour = 0x40C040;
    scheme.SDRFrameFocusColour = 0x80FF80;
    scheme.SDRTuningColour = scheme.ScrollableLabelFocusColour = 0x00FFFF;
    BackColour(*main, 0x201008);
    main->ReColour();
    OpenFile(path);
    main->optRecordSamplePerBit[0]->setChecked(true);
    Click(Loop);
    Click(Play);
    QListWidget& list = *main->lstRecordingLogs;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
    for (int b = 0; b < 40; ++b) NextBlock();
    main->Display7SegInt32(1455000000);  // the frequency display shows the playing cue's 145 500 kHz
    EXPECT_TRUE(main->grab().save(screenshots.filePath(QStringLiteral("recorder-cuelist.png"))));

    frmRecordFileError window(QStringLiteral("Unable to Create Temporary File /home/op/~DorurWAV.TMP\nAnother "
                                             "application is using the file\nClose the file in the other application"));
    EXPECT_TRUE(window.grab().save(screenshots.filePath(QStringLiteral("frmRecordFileError.png"))));
}

// The player with noise on the live input and the scripted card run block by block.
class Transport : public RecorderPanel {
protected:
    void SetUp() override {
        RecorderPanel::SetUp();
        // The end of a file counted as well as handled.
        ends = 0;
        clsWavFile::EventHandlers& events = Wav().Events;
        events.PlayEnd = [this, handler = events.PlayEnd] {
            ++ends;
            handler();
        };
    }
    void Power(int index) { main->optPwr[size_t(index)]->setChecked(true); }

    // A 16-bit file of `seconds` of a 700 Hz tone.
    QString WriteTone(const char* name, int32_t rate, double seconds) {
        const auto samples = int32_t(rate * seconds);
        QByteArray bytes = WavFormat::Header(rate, 16, 1, uint32_t(samples * 2));
        for (int32_t n = 0; n < samples; ++n) {
            const auto s = int16_t(std::lround(8000 * std::sin(2 * M_PI * 700.0 * n / rate)));
            bytes.append(char(s & 0xFF)).append(char(s >> 8));
        }
        const QString path = files.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // One block of noise captured, the player's read timer run when armed, as the event loop
    // would, and one block played; the played block, empty when the card does not run.
    std::vector<int16_t> RunBlock() {
        std::vector<int16_t> noise(2 * Block);
        for (int16_t& s : noise) s = int16_t(std::clamp(gauss(random), -32767.0, 32767.0));
        if (!Card().CaptureBlock(noise)) return {};
        if (main->tmrPlaybackRead.Enabled()) Wav().tmrPlaybackRead_Timer();
        if (!Card().PlayBlock()) return {};
        return Card().played.back();
    }
    // The RMS of the last of `blocks` blocks played, 0 when the card does not run.
    double Run(int blocks) {
        std::vector<int16_t> last;
        for (int b = 0; b < blocks; ++b) last = RunBlock();
        if (last.empty()) return 0;
        const std::vector<float> samples(last.begin(), last.end());
        return Signals::Rms(samples.data(), samples.size());
    }
    // Blocks until the file has ended `count` times in all (at most a minute of them).
    void RunToEnd(int count) {
        for (int b = 0; b < 1400 && ends < count; ++b) RunBlock();
        ASSERT_GE(ends, count);
    }

    int ends = 0;
    std::mt19937 random{63};
    std::normal_distribution<double> gauss{0, 3000};
};

TEST_F(Transport, AfterEverySequenceTheLiveReceiverPlaysOnceSwitchedOn) {
    enum class Then { Stop, Close, OpenAnother, PlayAgain, PowerOffAsItEnds, StopAsItEnds };
    const struct {
        bool looping;
        Then then;
        const char* name;
    } cases[] = {
        {false, Then::Stop, "end, Stop"},
        {true, Then::Stop, "loop, Stop"},
        {false, Then::Close, "end, Close"},
        {true, Then::Close, "loop, Close"},
        {false, Then::OpenAnother, "end, Open a 24 kHz file, to its end"},
        {true, Then::OpenAnother, "loop, Open a 24 kHz file, to its end"},
        {false, Then::PlayAgain, "end, Play again"},
        {true, Then::PlayAgain, "loop, Play again"},
        {false, Then::PowerOffAsItEnds, "the end while the receiver is switched off"},
        {true, Then::PowerOffAsItEnds, "the loop's end while the receiver is switched off"},
        {false, Then::StopAsItEnds, "the end while Stop stops the card"},
        {true, Then::StopAsItEnds, "the loop's end while Stop stops the card"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Power(0);
        ASSERT_GT(Run(20), LiveRms) << "the live receiver before";
        OpenFile(WriteTone("a.wav", 48000, 0.5));
        if (c.looping) Click(Loop);
        Click(Play);
        RunToEnd(1);
        if (c.looping) RunToEnd(2);

        // The end of the file arrives while the card is being stopped: its last blocks are
        // handled while the stop waits for it.
        const auto endWhileStopping = [&](int button, bool transport) {
            Click(Play);
            const int before = ends;
            bool raced = false;
            onSoundEvent = [&](const char* event) {
                if (std::strcmp(event, "StopSound") != 0 || raced) return;
                raced = true;
                for (int b = 0; b < 100 && ends == before; ++b) RunBlock();
            };
            if (transport) Click(button);
            else Power(button);
            onSoundEvent = [](const char*) {};
            EXPECT_GT(ends, before) << "the end came while the card stopped";
        };
        switch (c.then) {
        case Then::Stop: Click(Stop); break;
        case Then::Close: break;
        case Then::OpenAnother:
            Click(Stop);
            Click(Close);
            OpenFile(WriteTone("b.wav", 24000, 0.5));
            Click(Play);
            RunToEnd(ends + 1);
            Click(Stop);
            break;
        case Then::PlayAgain:
            Click(Play);
            RunToEnd(ends + 1);
            Click(Stop);
            break;
        case Then::PowerOffAsItEnds: endWhileStopping(1, false); break;
        case Then::StopAsItEnds: endWhileStopping(Stop, true); break;
        }
        Click(Close);
        EXPECT_EQ(Wav().PlayerMode(), WavPlayerMode::Closed);
        Power(0);
        EXPECT_TRUE(main->optPwr[0]->isChecked());
        EXPECT_TRUE(PublicVars.PowerOn);
        EXPECT_GT(Run(20), LiveRms) << "the live receiver after";
        TearDown();
    }
}

// Off pressed at every block around a looping file's end (the file lasts 11.7 blocks: from the
// end itself to a block past the next, so every phase of the loop against the Off), the card
// stopping while none, one or two captured blocks are still handled; then On: the file plays
// on, and after Close the live receiver plays.
TEST_F(Transport, OffAtAnyBlockOfALoopingFileThenOnPlays) {
    for (int after = 0; after <= 13; ++after) {
        for (int whileStopping = 0; whileStopping <= 2; ++whileStopping) {
            SCOPED_TRACE("Off " + std::to_string(after) + " blocks after an end, " + std::to_string(whileStopping) +
                         " blocks while the card stops");
            SetUp();
            Power(0);
            OpenFile(WriteTone("a.wav", 24000, 0.5));
            Click(Loop);
            Click(Play);
            RunToEnd(1);
            Run(after);
            onSoundEvent = [&](const char* event) {
                if (std::strcmp(event, "StopSound") == 0) Run(whileStopping);
            };
            Power(1);
            onSoundEvent = [](const char*) {};
            EXPECT_FALSE(PublicVars.PowerOn);
            Power(0);
            ASSERT_TRUE(PublicVars.PowerOn);
            EXPECT_EQ(Wav().PlayerMode(), WavPlayerMode::Playing);
            EXPECT_GT(Run(20), LiveRms) << "the file plays on";
            RunToEnd(ends + 1);
            EXPECT_GT(Run(20), LiveRms) << "and loops";
            Click(Close);
            Power(0);
            EXPECT_GT(Run(20), LiveRms) << "the live receiver after";
            TearDown();
        }
    }
}

// A looping file is heard on across its joins, its last sample straight into its first: a 1 kHz
// tone of a whole number of cycles (its phase runs on over a clean join) lasting 70.3 blocks, so
// that a short last block, a gap or a block out of its turn breaks the phase. Its cues move the
// list's selection, so each join shows the first line again, without seeking to it.
TEST_F(Transport, ALoopingFileIsHeardUnbrokenAcrossItsJoins) {
    constexpr int32_t Rate = 48000;
    constexpr int32_t Samples = 3 * Rate;  // 3000 cycles
    constexpr double Frequency = 1000;
    constexpr size_t Window = 480;  // 10 cycles
    QByteArray bytes = WavFormat::Header(Rate, 16, 1, uint32_t(2 * Samples));
    for (int32_t n = 0; n < Samples; ++n) {
        const auto s = int16_t(std::lround(8000 * std::sin(2 * M_PI * Frequency * n / Rate)));
        bytes.append(char(s & 0xFF)).append(char(s >> 8));
    }
    // 0.4 s (too short for a line), then two lines of 1.3 s: the list's first line is not the
    // file's start, and the selection stays on the second line as the first 0.4 s are read.
    const QDateTime when = QDateTime::currentDateTime();
    const auto at = [](int32_t sample) { return 44 + 2 * sample; };
    const std::vector<LogRecord> cues = {{when, 70000000, at(0), at(19200)},
                                         {when, 71000000, at(19200), at(81600)},
                                         {when, 72000000, at(81600), at(Samples)}};
    bytes.append(WavFormat::Tag, WavFormat::TagSize).append(WavFormat::CatalogueBytes(cues));
    const QString path = files.filePath(QStringLiteral("loop.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    main->chkAGC->setChecked(false);  // heard at the recorded level
    Power(0);
    ASSERT_GT(Run(20), LiveRms) << "the card plays";
    OpenFile(path);
    ASSERT_EQ(main->lstRecordingLogs->count(), 2);
    Click(Loop);
    Click(Play);
    std::vector<int16_t> heard;
    bool secondCueShown = false;
    for (int b = 0; b < 400 && ends < 3; ++b) {
        const std::vector<int16_t> block = RunBlock();
        ASSERT_FALSE(block.empty()) << "the card plays on";
        heard.insert(heard.end(), block.begin(), block.end());
        secondCueShown = secondCueShown || main->lstRecordingLogs->currentRow() == 1;
    }
    ASSERT_EQ(ends, 3);
    EXPECT_TRUE(secondCueShown);
    for (int b = 0; b < 20; ++b) {
        const std::vector<int16_t> block = RunBlock();
        heard.insert(heard.end(), block.begin(), block.end());
    }
    EXPECT_EQ(Wav().PlayerMode(), WavPlayerMode::Playing);

    // From the 20th block played on (the blocks the card held, the filters filled), every window
    // holds the tone at its level, in its phase.
    const size_t from = 20 * Block;
    const std::vector<float> steady(heard.begin() + ptrdiff_t(from), heard.begin() + ptrdiff_t(from + 4 * Window));
    const double level = Signals::GoertzelAmplitude(steady, Frequency);
    ASSERT_GT(level, 7000);
    const Signals::ToneBreaks breaks =
        Signals::FindToneBreaks(heard.data() + from, heard.size() - from, 1, Frequency, level, Window, heard.size());
    EXPECT_EQ(breaks.windows, (heard.size() - from) / Window) << "every window at the tone's level";
    EXPECT_EQ(breaks.phaseBreaks, 0U);
    EXPECT_EQ(breaks.dropouts, 0U);
    if (!breaks.at.empty()) ADD_FAILURE() << "first break " << double(breaks.at[0] + from) / Rate << " s after Play";
}

TEST_F(Transport, PauseSilencesThePlaybackUntilPlay) {
    Power(0);
    ASSERT_GT(Run(20), LiveRms);
    OpenFile(WriteTone("a.wav", 48000, 5));
    Click(Play);
    EXPECT_GT(Run(20), LiveRms) << "the tone";
    // The card plays what was handed to it up to 16 blocks before.
    Click(Pause);
    EXPECT_EQ(Run(20), 0.0) << "silence, not the live receiver";
    const int64_t played = Wav().numsamples();
    Click(Play);
    EXPECT_EQ(BackColour(*main->cmdWavCtls[Pause]) == 0xFF, false) << "the pause has ended";
    EXPECT_FALSE(Wav().IsPaused());
    EXPECT_GT(Run(20), LiveRms);
    EXPECT_GT(Wav().numsamples(), played) << "on from where it paused";
    Click(Pause);
    Click(Pause);
    EXPECT_GT(Run(20), LiveRms) << "Pause twice goes on too";
    Click(Stop);
    Click(Close);
    Power(0);
    EXPECT_GT(Run(20), LiveRms) << "the live receiver after";
}

// Stop leaves a file where the listener heard it: the blocks the card still held are played after
// the next Play, not skipped, and neither are the samples the audio filter still held back (its
// centre tap, 1023 samples into its 2048).
TEST_F(Transport, PlayAfterStopGoesOnFromWhatWasHeard) {
    constexpr int64_t AudioFilterDelay = 1023;
    OpenFile(WriteTone("a.wav", 48000, 5));
    int64_t heard = 0;  // file samples
    for (int stop = 1; stop <= 2; ++stop) {
        Click(Play);
        // The file is read before the first block, as the read timer may already have done during
        // the click on a loaded machine, so that every block of the ring holds the file.
        if (main->tmrPlaybackRead.Enabled()) Wav().tmrPlaybackRead_Timer();
        const size_t before = Card().played.size();
        Run(30);
        // The card first plays the 8 silent blocks of its buffer, then the ring's blocks.
        const auto heardBlocks = int64_t(Card().played.size() - before) - 8;
        Click(Stop);
        heard += heardBlocks * Block - AudioFilterDelay;
        EXPECT_EQ(Wav().numsamples(), heard) << "stop " << stop;
    }
}

// Cancel in the Open dialog changes nothing: the file playing plays on, loaded and shown as it
// was; after a file that was refused, no message of it comes back.
TEST_F(Transport, CancelInOpenChangesNothing) {
    OpenFile(WriteTone("a.wav", 48000, 5));
    Click(Play);
    Run(20);
    const QString elapsed = main->lblRecordTime->text();
    const std::string buttons = Enabled();
    Click(Open);  // no answer: cancelled
    EXPECT_EQ(Wav().PlayerMode(), WavPlayerMode::Playing);
    EXPECT_EQ(main->txtRecordFileName->text(), QStringLiteral("a.wav"));
    EXPECT_EQ(main->lblRecordTime->text(), elapsed);
    EXPECT_EQ(Enabled(), buttons);
    const int64_t played = Wav().numsamples();
    EXPECT_GT(Run(20), LiveRms) << "it plays on";
    EXPECT_GT(Wav().numsamples(), played);

    Click(Stop);
    OpenFile(files.filePath(QStringLiteral("dangling.wav")));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].prompt.startsWith(QStringLiteral("Unable to play ")));
    Click(Open);
    EXPECT_EQ(dialogs.shown.size(), 1u) << "no earlier message comes back";
    EXPECT_EQ(Enabled(), AfterClose);
}

// A playback started anew holds nothing of the place played before: the first block after a
// seek from a 700 Hz tone into silence, or after another file (silent) is opened and played, is
// silent, whatever filters the playback goes through. (The signal meter's entry reads the block
// as the loop hands it on; the card's output lags by the blocks it holds.)
TEST_F(Transport, APlaybackStartedAnewHoldsNothingOfThePlaceBefore) {
    constexpr int32_t Rate = 12000;
    const auto writeFile = [this](const char* name, bool toneFirst) {
        // One second of 700 Hz (or silence), then one of silence, a cue on each.
        QByteArray bytes = WavFormat::Header(Rate, 16, 1, 2 * Rate * 2);
        for (int32_t n = 0; n < 2 * Rate; ++n) {
            const auto s = toneFirst && n < Rate ? int16_t(std::lround(8000 * std::sin(2 * M_PI * 700.0 * n / Rate))) : int16_t(0);
            bytes.append(char(s & 0xFF)).append(char(s >> 8));
        }
        const QDateTime when = QDateTime::currentDateTime();
        const std::vector<LogRecord> cues = {{when, 70000000, 44, 44 + 2 * Rate}, {when, 71000000, 44 + 2 * Rate, 44 + 4 * Rate}};
        bytes.append(WavFormat::Tag, WavFormat::TagSize).append(WavFormat::CatalogueBytes(cues));
        const QString path = files.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    // The meter's entry for the block: about 0.9 of a tone's amplitude.
    const auto blockLevel = [this] { return rx->Levels.RmsRing[0]; };
    for (const bool seek : {true, false}) {
        SCOPED_TRACE(seek ? "a seek into the silence" : "a silent file");
        SetUp();
        Power(0);
        OpenFile(writeFile("tone.wav", true));
        Click(Play);
        Run(10);
        ASSERT_GT(blockLevel(), 5000) << "the tone";
        if (seek) {
            Wav().PlayFrom(1);  // as the cue list's second line does
        } else {
            Click(Stop);
            Click(Close);
            OpenFile(writeFile("silence.wav", false));
            Click(Play);
        }
        for (int b = 0; b < 3; ++b) {
            RunBlock();
            EXPECT_LT(blockLevel(), 1) << "block " << b << " after the start";
        }
        Click(Stop);
        Click(Close);
        TearDown();
    }
}

// The end of a file that does not loop is heard: the blocks the card still holds when the data
// ends are played, silent after the data, before the end stops the transport and the card; at
// the lower rates too, whose upsampling filter delays the audio.
TEST_F(Transport, TheEndOfAFileIsPlayedOutBeforeTheCardStops) {
    constexpr int Blocks = 20;
    for (const int32_t rate : {48000, 12000, 3000}) {
        SCOPED_TRACE(rate);
        SetUp();
        Power(0);
        ASSERT_GT(Run(20), LiveRms);
        OpenFile(WriteTone("a.wav", rate, (Blocks * Block + 0.5) / 48000));
        Click(Play);
        // The 700 Hz level of each block played after Play (the live noise reads well below 5 % of
        // the tone); the card's blocks need not start where the file's do, so the file is counted in
        // blocks of the steady level.
        std::vector<double> tones;
        for (int b = 0; b < 200; ++b) {
            const std::vector<int16_t> played = RunBlock();
            if (played.empty()) break;
            tones.push_back(Signals::GoertzelAmplitude(std::vector<float>(played.begin(), played.end()), 700));
        }
        ASSERT_LT(tones.size(), 200U) << "the end stopped the card";
        EXPECT_EQ(ends, 1);
        EXPECT_FALSE(PublicVars.PowerOn);
        EXPECT_EQ(Wav().PlayerMode(), WavPlayerMode::Stopped);
        const double steady = *std::max_element(tones.begin(), tones.end());
        double heard = 0;
        for (double level : tones) heard += level > 0.05 * steady ? level / steady : 0.0;
        EXPECT_NEAR(heard, Blocks, 0.25) << "every block of the file heard";
        TearDown();
    }
}

// A played file goes through the AGC as the receiver's audio does: with the AGC off it plays at
// its recorded level; with the AGC on a quiet recording is brought up as a quiet station would be.
TEST_F(Transport, TheAgcActsOnAPlayedFileAsOnTheReceiver) {
    constexpr double Recorded = -30;  // dBFS
    const struct {
        bool agc;
        double low, high;  // dBFS, once the AGC has settled
    } cases[] = {{false, Recorded - 0.1, Recorded + 0.1}, {true, -10, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.agc ? "AGC on" : "AGC off");
        SetUp();
        main->chkAGC->setChecked(c.agc);
        const auto samples = int32_t(48000 * 3);
        const double amplitude = 32767 * std::pow(10.0, Recorded / 20);
        QByteArray bytes = WavFormat::Header(48000, 16, 1, uint32_t(samples * 2));
        for (int32_t n = 0; n < samples; ++n) {
            const auto s = int16_t(std::lround(amplitude * std::sin(2 * M_PI * 700.0 * n / 48000)));
            bytes.append(char(s & 0xFF)).append(char(s >> 8));
        }
        const QString path = files.filePath(QStringLiteral("quiet.wav"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        OpenFile(path);
        Click(Play);
        std::vector<float> heard;
        for (int b = 0; b < 60; ++b) {
            for (int16_t s : RunBlock()) heard.push_back(s);
        }
        ASSERT_GE(heard.size(), size_t(40 * Block));
        const size_t last = 8 * Block;
        const double level = Signals::Db(Signals::GoertzelAmplitude(heard.data() + heard.size() - last, last, 700) / 32767);
        EXPECT_GE(level, c.low);
        EXPECT_LE(level, c.high);
        TearDown();
    }
}

// Recorded through the Record button at each rate and sample size, saved, opened and played:
// a 700 Hz tone at -6 dBFS comes back at its level and pitch, for as long as it was recorded,
// without the images of a lower rate's spectrum (at multiples of the file's rate, plus and minus
// 700 Hz) even through the widest audio filter, and opening the file selects its rate and
// sample size.
TEST_F(Transport, EveryRateAndSampleSizeRecordedPlaysBackAsRecorded) {
    constexpr double Amplitude = 16384;
    constexpr double Tone = 700;
    constexpr int Blocks = 45;  // 1.92 s: the last playback half is not full
    const std::vector<int16_t> tone = Signals::ToInt16(Signals::Tone(Tone, Amplitude, size_t(Blocks) * Block));
    for (int rate = 0; rate < 5; ++rate) {
        for (int bits = 0; bits < 2; ++bits) {
            SetUp();
            WheelControl& filterHi = modWheelMouse::ctlArray[lblFilterHiIndex];
            filterHi.Value = filterHi.Max;
            modWheelMouse::RunHandler(lblFilterHiIndex);
            QCoreApplication::processEvents();  // the rebuild the label asked for
            ASSERT_EQ(rx->Filters.AFFilter->FHigh, 12000) << "the audio filter at its widest";
            SCOPED_TRACE(main->optRecordSampleRate[size_t(rate)]->text().toStdString() + " " +
                         main->optRecordSamplePerBit[size_t(bits)]->text().toStdString());
            main->optRecordSampleRate[size_t(rate)]->setChecked(true);
            main->optRecordSamplePerBit[size_t(bits)]->setChecked(true);
            Click(Record);
            // What the block loop hands over while recording.
            for (int b = 0; b < Blocks; ++b) Wav().AddSamples(tone.data() + ptrdiff_t(b) * Block, Block);
            const QString path = files.filePath(QStringLiteral("r.wav"));
            dialogs.fileAnswers.push_back({true, {path}, 1});
            Click(Stop);
            Click(Save);
            Click(Close);
            const int32_t fileRate = 48000 >> rate;

            // Opened on another choice of options: the file's own are selected.
            main->optRecordSampleRate[size_t(4 - rate)]->setChecked(true);
            main->optRecordSamplePerBit[size_t(1 - bits)]->setChecked(true);
            OpenFile(path);
            EXPECT_TRUE(main->optRecordSampleRate[size_t(rate)]->isChecked());
            EXPECT_TRUE(main->optRecordSamplePerBit[size_t(bits)]->isChecked());
            EXPECT_EQ(Wav().FileBytesPerSample(), bits == 1 ? 1 : 2);

            int64_t played = -1;
            Wav().Events.PlayEnd = [this, &played, handler = Wav().Events.PlayEnd] {
                played = Wav().numsamples();
                handler();
            };
            Click(Play);
            std::vector<float> heard;
            for (int b = 0; b < 200 && played < 0; ++b) {
                for (int16_t s : RunBlock()) heard.push_back(s);
            }
            EXPECT_EQ(played, int64_t(Blocks) * Block * fileRate / 48000) << "the recorded length";
            // The steady part: past the card's delay and the start, before the end.
            ASSERT_GE(heard.size(), size_t(36 * Block));
            const float* steady = heard.data() + 18 * Block;
            const size_t count = 18 * Block;
            const double level = Signals::GoertzelAmplitude(steady, count, Tone);
            double image = 0;
            for (int32_t multiple = fileRate; multiple < 48000; multiple += fileRate) {
                for (const double f : {multiple - Tone, multiple + Tone}) {
                    if (f < 24000) image = std::max(image, Signals::GoertzelAmplitude(steady, count, f));
                }
            }
            const double sinad = Signals::SinadDb(steady, count, Tone);
            std::printf("%5d Hz %2s bits: 700 Hz at %.2f dB of the recorded level, SINAD %.1f dB, strongest image "
                        "%.1f dB\n",
                        fileRate, bits == 1 ? "8" : "16", Signals::Db(level / Amplitude), sinad,
                        fileRate < 48000 ? Signals::Db(image / level) : 0.0);
            EXPECT_NEAR(Signals::Db(level / Amplitude), 0.0, 0.5) << "the recorded level";
            EXPECT_GT(sinad, bits == 1 ? 40.0 : 80.0) << "the recorded pitch";
            if (fileRate < 48000) {
                EXPECT_LT(Signals::Db(image / level), -60.0) << "no images";
            }
            Click(Stop);
            Click(Close);
            TearDown();
        }
    }
}

}  // namespace
