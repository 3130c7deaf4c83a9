// The recorder panel on a loaded main window: the transport's enabled states, the rate and size
// options, the cue list, the end of a played file, and what Close and Record ask about a
// recording not yet saved. Real widgets clicked with QTest, real files in temporary folders.

#include "MainWindowFixture.h"

#include "app/PublicVars.h"
#include "recorder/WavFormat.h"
#include "recorder/clsWavFile.h"
#include "recorder/frmRecordFileError.h"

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

namespace {

enum : int { Record, Play, Pause, Stop, NextTrack, PreviousTrack, Loop, Open, Save, Close };
constexpr int32_t Block = 2048;
constexpr const char* AfterClose = "1000000100";
constexpr const char* WhileRecording = "0111000011";

class RecorderPanel : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        PublicVars.SaveRecordingsPath = recordings.path();
    }

    clsWavFile& Wav() { return dynamic_cast<clsWavFile&>(*main->WavFile()); }

    void Click(int button) { QTest::mouseClick(main->cmdWavCtls[size_t(button)], Qt::LeftButton); }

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

    // Record again: the same file goes on, only the receiver must be switched on again.
    Click(Record);
    EXPECT_EQ(Enabled(), WhileRecording);
    EXPECT_EQ(Wav().PlayerMode(), WavPlayerMode::Recording);
    EXPECT_FALSE(PublicVars.PowerOn);
    RecordBlocks(1);

    const QString saved = files.filePath(QStringLiteral("three blocks.wav"));
    dialogs.fileAnswers.push_back({true, {saved}, 1});
    Click(Save);
    EXPECT_EQ(Enabled(), "1111111101");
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
    EXPECT_EQ(Enabled(), "1111111101");
    EXPECT_EQ(main->txtRecordFileName->text(), QStringLiteral("three blocks.wav"));
    EXPECT_TRUE(main->picRecorderTrackList->isVisible());
    EXPECT_EQ(main->picRecorderTrackList->geometry(), main->frPresets->geometry());

    Click(Play);
    EXPECT_EQ(Enabled(), "0111111101");
    EXPECT_TRUE(PublicVars.PowerOn) << "Play switches the receiver on";
    EXPECT_EQ(Wav().PlayerMode(), WavPlayerMode::Playing);

    Click(Stop);
    EXPECT_EQ(Enabled(), "1111111111");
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
    dialogs.fileAnswers.push_back({true, {files.filePath(QStringLiteral("r.wav"))}, 1});
    Click(Save);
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
        int blocks = 0;
        do NextBlock();
        while (Wav().numsamples() != 0 && ++blocks < 1000);
        ASSERT_LT(blocks, 1000);
        EXPECT_GT(blocks, 200);
        if (looping) {
            EXPECT_EQ(Wav().PlayerMode(), WavPlayerMode::Playing);
            EXPECT_TRUE(PublicVars.PowerOn);
            EXPECT_EQ(main->lstRecordingLogs->currentRow(), 0);
            EXPECT_EQ(NextBlock()[0], 1) << "from the first data byte";
        } else {
            EXPECT_EQ(Wav().PlayerMode(), WavPlayerMode::Stopped);
            EXPECT_FALSE(PublicVars.PowerOn);
            EXPECT_EQ(Enabled(), "1111111111");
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
    Click(Record);
    RecordBlocks(2);
    dialogs.msgBoxAnswers = {MsgBoxResult::No};
    Click(Close);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].prompt, QStringLiteral("Current Recording Not Saved\nDo you want to Save it ?"));
    EXPECT_EQ(dialogs.shown[0].style & 0x7, MsgBoxStyle::YesNo);
    EXPECT_EQ(Enabled(), AfterClose);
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
        EXPECT_EQ(Enabled(), AfterClose);
        ASSERT_TRUE(temp.open(QIODevice::ReadOnly));
        EXPECT_EQ(temp.readAll(), kept);
        temp.close();
        EXPECT_TRUE(dialogs.modalShown.empty()) << "Cancel is no error";
    }
    EXPECT_FALSE(QFile::exists(other.filePath(QStringLiteral("~DorurWAV.TMP"))));
}

TEST_F(RecorderPanel, ATemporaryFileThatCannotBeMadeIsShownInTheErrorWindow) {
    PublicVars.SaveRecordingsPath = recordings.filePath(QStringLiteral("gone"));
    QString title, message;
    dialogs.modalStep = [&](QDialog& window) {
        title = window.windowTitle();
        message = window.findChild<QTextEdit*>(QStringLiteral("txtMessage"))->toPlainText();
        window.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        EXPECT_EQ(window.result(), QDialog::Accepted);
    };
    Click(Record);
    EXPECT_EQ(dialogs.modalShown, (std::vector<QString>{QStringLiteral("frmRecordFileError")}));
    EXPECT_EQ(title, QStringLiteral("Recording File Error"));
    const QString path = PublicVars.SaveRecordingsPath + QStringLiteral("/~DorurWAV.TMP");
    // The system's reason follows the file's name.
    EXPECT_EQ(message, QStringLiteral("Unable to Create Temporary File ") + path + QStringLiteral("\nNo such file or directory") +
                           QStringLiteral("\n Another application may be using the file\nClose the file in the other "
                                          "application"));
    EXPECT_FALSE(Wav().IsRecording());
    EXPECT_EQ(Enabled(), AfterClose);
    EXPECT_NE(ForeColour(*main->optRecordSampleRate[0]), 0xC0C000) << "options not locked";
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

    frmRecordFileError window(QStringLiteral("Unable to Create Temporary File /home/op/~DorurWAV.TMP\n Another "
                                             "application may be using the file\nClose the file in the other application"));
    EXPECT_TRUE(window.grab().save(screenshots.filePath(QStringLiteral("frmRecordFileError.png"))));
}

}  // namespace
