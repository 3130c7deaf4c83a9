/*
 * Runs the typed settings calls against a real ini file and checks three results: the file's
 * bytes, the lines reported and the dialogs shown. A save stays in memory until the event loop
 * runs or FlushSettings is called, and ResetSettingsForTest stands for a new start, after which
 * the next read goes to the file again. A read that cannot use the stored text returns its
 * default, reports that once and puts the default in the text's place. The later tests turn to the
 * file itself: damaged content, symbolic links, leftover temporary files and saves that fail.
 */
#include "platform/SettingsStore.h"

#include "support/EndedProcess.h"
#include "support/FailingFsync.h"
#include "support/FakeUserDialogs.h"
#include "support/TemporarySettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>
#include <unistd.h>

namespace {

class SettingsStore : public ::testing::Test {
protected:
    static QByteArray FileBytes(const QString& file) {
        QFile opened(file);
        // A file that cannot be opened gives the same empty array as an empty one, so tests that
        // care about the difference ask QFile::exists.
        return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
    }
    QByteArray FileBytes() const { return FileBytes(path); }
    static void WriteFile(const QString& file, const QByteArray& bytes) {
        // Some tests write the file before any save has run, so its folder may not exist yet.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile opened(file);
        // ASSERT works only in a function returning void, and on failure it leaves this helper,
        // not the calling test.
        ASSERT_TRUE(opened.open(QIODevice::WriteOnly));
        opened.write(bytes);
    }
    void WriteFile(const QByteArray& bytes) const { WriteFile(path, bytes); }
    QStringList SettingsFolder() const {
        // System and Hidden make the list include links with no target and dot files too, so a
        // stray temporary file cannot go unnoticed.
        return QFileInfo(path).dir().entryList(QDir::Files | QDir::System | QDir::Hidden);
    }

    TemporarySettings settings;
    // Members are built in the order they are declared: `settings` has to stand above, as the path
    // is asked from it.
    QString path = settings.FilePath();
    FakeUserDialogs dialogs;
};

}  // namespace

TEST_F(SettingsStore, RoundTripsThroughTheFileOnceTheLoopIsIdle) {
    EXPECT_EQ(SettingsFilePath(), path);
    SaveSetting("CY27EE16", "CLKIn", "10000000");
    SaveSettingBool("NoiseBlanker", "Enabled", true);
    SaveSettingLong("LMSNotchFilter", "Taps", -64);
    SaveSettingSingle("LMSNoiseReducer", "Gain", 0.1f);
    SaveSettingDouble("LMSNoiseReducer", "Leak", 1e-7);
    EXPECT_FALSE(QFile::exists(path));  // coalesced: nothing written yet
    // The pending write runs from the event loop; one pass puts all five saves into the file
    // together.
    QCoreApplication::processEvents();
    // Sections and keys stand in the order they were first saved, with CRLF line ends. The Single
    // 0.1f is written as 0.1, its shortest text, not as the 0.10000000149 it becomes when widened
    // to a Double.
    EXPECT_EQ(FileBytes(), QByteArray("[CY27EE16]\r\nCLKIn=10000000\r\n"
                                      "[NoiseBlanker]\r\nEnabled=True\r\n"
                                      "[LMSNotchFilter]\r\nTaps=-64\r\n"
                                      "[LMSNoiseReducer]\r\nGain=0.1\r\nLeak=1e-07\r\n"));

    ResetSettingsForTest();  // a new run reads the file
    // Section and key are found whatever their case: the file has CY27EE16 and CLKIn.
    EXPECT_EQ(GetSetting("cy27ee16", "ClkIn", "0"), "10000000");
    EXPECT_EQ(GetSetting("CY27EE16", "Missing", "default"), "default");
    EXPECT_TRUE(GetSettingBool("NoiseBlanker", "Enabled", false));
    EXPECT_EQ(GetSettingLong("LMSNotchFilter", "Taps", 0), -64);
    EXPECT_EQ(GetSettingSingle("LMSNoiseReducer", "Gain", 0), 0.1f);
    EXPECT_EQ(GetSettingDouble("LMSNoiseReducer", "Leak", 0), 1e-7);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SettingsStore, WholeDoublesAreWrittenInPlainDigits) {
    struct Case {
        double value;
        const char* text;
    };
    // 1e8 comes out as 100000000, not as 1e+08, so whole values stay readable in the file. This
    // has an upper end: 1e15 keeps its exponent, as do small fractions such as 1e-07.
    for (const Case c : {Case{1e8, "100000000"}, Case{-2e9, "-2000000000"}, Case{100000, "100000"},
                         Case{0.5, "0.5"}, Case{1e-7, "1e-07"}, Case{1e15, "1e+15"}}) {
        SaveSettingDouble("T", "Value", c.value);
        EXPECT_EQ(GetSetting("T", "Value"), c.text);
        EXPECT_EQ(GetSettingDouble("T", "Value", 0), c.value);
    }
}

// Every Single written reads back, the largest too: its shortest text lies above it as a Double.
TEST_F(SettingsStore, SinglesAtTheirLimitsComeBack) {
    // The largest Single is about 3.40282347e38 and its shortest text is 3.4028235e+38, a little
    // more. A range check made on the Double would refuse the store's own output, so the text has
    // to be rounded to a Single first.
    for (const float value : {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::denorm_min(), 0.1f}) {
        SaveSettingSingle("T", "Value", value);
        // The default 1.5 is none of the values saved, so falling back to it cannot pass for a
        // good read.
        EXPECT_EQ(GetSettingSingle("T", "Value", 1.5f), value) << GetSetting("T", "Value").toStdString();
    }
    // This one is too large even after rounding to a Single, so the default is used.
    SaveSetting("T", "Value", "3.41e38");
    EXPECT_EQ(GetSettingSingle("T", "Value", 1.5f), 1.5f);
}

// Each read on a fresh text: a text that is not used is replaced by the value used.
TEST_F(SettingsStore, TypedReadsConvertOrKeepTheDefault) {
    // Saves the text and returns the key's name. Used as an argument, it runs before the read it
    // is passed to, so each check sees its own text and not the value an earlier read put back.
    const auto stored = [](const char* text) {
        SaveSetting("T", "Key", QString::fromLatin1(text));
        return QStringLiteral("Key");
    };
    EXPECT_TRUE(GetSettingBool("T", stored("3"), false));
    EXPECT_FALSE(GetSettingBool("T", stored("0"), true));
    // The words for truth values are numbers too: True reads as -1. In the other direction, a
    // number other than 0 such as 3 reads as True.
    EXPECT_EQ(GetSettingLong("T", stored("True"), 5), -1);
    EXPECT_EQ(GetSettingLong("T", stored("2.5"), 0), 2);
    EXPECT_TRUE(GetSettingBool("T", stored("abc"), true));
    EXPECT_EQ(GetSettingLong("T", stored("abc"), 7), 7);
    EXPECT_EQ(GetSettingLong("T", stored("1e300"), 7), 7);
    // 1e300 is a finite Double, but neither a Long nor a Single can hold it, so both reads keep
    // their default.
    EXPECT_EQ(GetSettingSingle("T", stored("1e300"), 1.5f), 1.5f);
    EXPECT_EQ(GetSettingDouble("T", "Missing", 2.25), 2.25);
    // Common text conversions accept such words as Doubles. Here they count as no number for every
    // type, so no NaN or infinity gets in through the file.
    for (const char* notANumber : {"nan", "NaN", "inf", "-inf", "Infinity"}) {
        EXPECT_EQ(GetSettingDouble("T", stored(notANumber), 2.25), 2.25) << notANumber;
        EXPECT_EQ(GetSettingSingle("T", stored(notANumber), 1.5f), 1.5f) << notANumber;
        EXPECT_EQ(GetSettingLong("T", stored(notANumber), 7), 7) << notANumber;
        EXPECT_TRUE(GetSettingBool("T", stored(notANumber), true)) << notANumber;
        // Asked with both defaults, since a single one could agree with a converted value by
        // chance.
        EXPECT_FALSE(GetSettingBool("T", stored(notANumber), false)) << notANumber;
    }
}

// A value that is not used is reported once, with why and what was used instead; a missing key
// and a value that is used are not.
TEST_F(SettingsStore, AValueNotUsedIsReportedOnce) {
    SaveSetting("T", "Empty", "");
    SaveSetting("T", "Text", "abc");
    SaveSetting("T", "Huge", "1e12");
    SaveSetting("T", "Number", "3");
    // From here on only lines caused by the reads are counted.
    settings.reported.clear();
    // The second round finds the replaced texts, for instance Empty=7, and has nothing to report.
    // Number=3 is fine as a plain Long but not within 1..2, so the last Long read of the first
    // round turns it into 1, which the second round accepts.
    for (int reading = 0; reading < 2; ++reading) {
        GetSettingLong("T", "Empty", 7);
        GetSettingBool("T", "Text", true);
        GetSettingLong("T", "Huge", 7);
        GetSettingLong("T", "Number", 7);
        GetSettingDouble("T", "Missing", 2.25);
        GetSettingLongWithin("T", "Number", 1, 1, 2);
        // SettingWithin checks a value the caller already has; 0.5 lies within 0..1, so it comes
        // back unchanged and no line is added.
        EXPECT_EQ(SettingWithin("T", "Ratio", 0.5, 0.25, 0.0, 1.0), 0.5);
    }
    EXPECT_EQ(settings.reported, QStringList({"Settings: [T] Empty= is empty, 7 used",
                                              "Settings: [T] Text=abc is no number, True used",
                                              "Settings: [T] Huge=1e12 is above the range -2147483648..2147483647, 7 used",
                                              "Settings: [T] Number=3 is above the range 1..2, 1 used"}));
}

// The line says on which side of the key's own range the value lies, in plain numbers, and quotes
// the value as written, also one beyond what the type holds.
TEST_F(SettingsStore, AValueOutsideItsRangeIsToldBelowOrAboveInPlainNumbersAsWritten) {
    // Low is one below the smallest Long. It must be reported against the key's own range 5..100,
    // not against the range of the type, and with its digits unchanged.
    WriteFile("[T]\r\nLow=-2147483649\r\nHigh=1e30\r\nTiny=-1E-9\r\nWide=2e13\r\nFine=0.5\r\n");
    EXPECT_EQ(GetSettingLongWithin("T", "Low", 50, 5, 100), 50);
    EXPECT_EQ(GetSettingSingleWithin("T", "High", -1, -10000, 8000), -1);
    EXPECT_EQ(GetSettingDoubleWithin("T", "Tiny", 5e-6, 0.0, 1.0), 5e-6);
    EXPECT_EQ(GetSettingDoubleWithin("T", "Wide", 1e6, 0.0, 1e12), 1e6);
    EXPECT_EQ(GetSettingDoubleWithin("T", "Fine", 1, 0.000005, 1.0), 0.5);
    // The bounds are spelled out, 1e12 as 1000000000000, while the value used appears in the form
    // the file gets, such as 5e-06. Fine=0.5 lies in its range and adds no line.
    EXPECT_EQ(settings.reported, QStringList({"Settings: [T] Low=-2147483649 is below the range 5..100, 50 used",
                                              "Settings: [T] High=1e30 is above the range -10000..8000, -1 used",
                                              "Settings: [T] Tiny=-1E-9 is below the range 0..1, 5e-06 used",
                                              "Settings: [T] Wide=2e13 is above the range 0..1000000000000, 1000000 used"}))
        << settings.reported.join(u'\n').toStdString();
    settings.reported.clear();
    EXPECT_EQ(SettingWithin("T", "Fine", 0.5f, 1.0f, 0.000005f, 0.25f), 1.0f);
    // A small bound is spelled out as well: 0.000005, not 5e-06.
    EXPECT_EQ(settings.reported, QStringList({"Settings: [T] Fine=0.5 is above the range 0.000005..0.25, 1 used"}));
}

// One rule for what is written back: a value not used is replaced in the file by the value used,
// so that the next start reads it without a word; a value used stays as the user wrote it.
TEST_F(SettingsStore, AValueNotUsedIsReplacedInTheFileByTheValueUsed) {
    WriteFile("[T]\r\nEmpty=\r\nText=abc\r\nHuge=1e12\r\nRatio=1e30\r\nCode=3\r\nNumber=+02\r\n");
    GetSettingLong("T", "Empty", 7);
    GetSettingBool("T", "Text", true);
    GetSettingLong("T", "Huge", 7);
    // 1e30 is a valid Double, so the inner read passes it on without a report. The outer call
    // knows the range 0..1; it refuses the value and stores 0.25.
    SettingWithin("T", "Ratio", GetSettingDouble("T", "Ratio", 0), 0.25, 0.0, 1.0);
    constexpr int32_t codes[] = {1, 2, 4};
    // 3 lies between the allowed codes but is not one of them, so a range check would have let it
    // through.
    EXPECT_EQ(SettingAmong("T", "Code", GetSettingLong("T", "Code", 1), 1, codes), 1);
    EXPECT_EQ(GetSettingLongWithin("T", "Number", 1, 1, 2), 2);
    FlushSettings();
    // Number keeps its text +02: it reads as 2, which is within 1..2, and a value that is used is
    // not rewritten in the store's own format.
    EXPECT_EQ(FileBytes(), QByteArray("[T]\r\nEmpty=7\r\nText=True\r\nHuge=7\r\nRatio=0.25\r\nCode=1\r\nNumber=+02\r\n"));
    EXPECT_EQ(settings.reported, QStringList({"Settings: [T] Empty= is empty, 7 used",
                                              "Settings: [T] Text=abc is no number, True used",
                                              "Settings: [T] Huge=1e12 is above the range -2147483648..2147483647, 7 used",
                                              "Settings: [T] Ratio=1e30 is above the range 0..1, 0.25 used",
                                              "Settings: [T] Code=3 is none of 1, 2, 4, 1 used"}))
        << settings.reported.join(u'\n').toStdString();
}

TEST_F(SettingsStore, FlushWritesAtOnceAndKeepsOtherLines) {
    WriteFile("; kept\r\n[ComDlg]\r\nCustomColour0=255\r\n");
    // The key is given in lower case on purpose: the save must change the value on the existing
    // line and keep that line's spelling, not add a second key.
    SaveSetting("ComDlg", "customcolour0", "65535");
    FlushSettings();
    EXPECT_EQ(FileBytes(), QByteArray("; kept\r\n[ComDlg]\r\nCustomColour0=65535\r\n"));
    EXPECT_FALSE(QFile::exists(path + ".bad"));
}

TEST_F(SettingsStore, ADamagedFileIsKeptAsideAndReportedOnce) {
    // The length is given because the data holds zero bytes, at which a constructor taking only a
    // C string would stop.
    const QByteArray damaged("[ComDlg]\r\nCustomColour0=\0\0\0\x01", 26);
    WriteFile(damaged);
    EXPECT_EQ(GetSetting("ComDlg", "CustomColour0", "7"), "7");
    // The second read finds no file any more and gets its default without another dialog.
    EXPECT_EQ(GetSetting("ComDlg", "CustomColour1", "8"), "8");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].prompt.contains("RovuvOZI.ini.bad"));
    EXPECT_EQ(dialogs.shown[0].style, MsgBoxStyle::Exclamation);

    SaveSetting("ComDlg", "CustomColour0", "1");
    FlushSettings();
    QFile aside(path + ".bad");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damaged);
    // Nothing of the damaged content is carried over; the new file holds just what was saved
    // since.
    EXPECT_EQ(FileBytes(), QByteArray("[ComDlg]\r\nCustomColour0=1\r\n"));
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(SettingsStore, EveryDamagedFileIsKeptUnderItsOwnName) {
    // Each damaged file takes the first free name, so an earlier one is not overwritten.
    const QStringList kept = {path + ".bad", path + ".bad.1", path + ".bad.2"};
    for (int start = 0; start < kept.size(); ++start) {
        ResetSettingsForTest();  // the next start of the program
        // Nine bytes take in the zero written here and the one ending the literal. The number
        // added makes each file's content different, so the last loop can tell which file landed
        // where.
        const QByteArray damaged = QByteArray("[A]\r\nk=\0", 9) + QByteArray::number(start);
        WriteFile(damaged);
        EXPECT_EQ(GetSetting("A", "k", "default"), "default");
        ASSERT_EQ(dialogs.shown.size(), static_cast<size_t>(start + 1));
        // The comma ends the name: without it, a search for .bad would also match .bad.1.
        EXPECT_TRUE(dialogs.shown.back().prompt.contains(" kept as " + kept[start] + ","))
            << dialogs.shown.back().prompt.toStdString();
        // The file is moved aside, not copied, so the next save starts from nothing.
        EXPECT_FALSE(QFile::exists(path));
    }
    for (int start = 0; start < kept.size(); ++start) {
        // Checked after all three starts, as a later one could have overwritten what an earlier
        // one kept.
        EXPECT_EQ(FileBytes(kept[start]), QByteArray("[A]\r\nk=\0", 9) + QByteArray::number(start));
    }
}

// Users who keep their dotfiles in a repository link the settings file there.
TEST_F(SettingsStore, ALinkedFileIsWrittenThroughToItsTarget) {
    QTemporaryDir dotfiles;
    const QString target = dotfiles.filePath("rovuvozi.ini");
    // The second link is relative, and its text counts from the link's own folder. A store that
    // took it from the working directory would miss the target.
    for (const QString& link : {target, QDir(QFileInfo(path).absolutePath()).relativeFilePath(target)}) {
        SCOPED_TRACE(link.toStdString());
        ResetSettingsForTest();
        // Removes the link of the round before, not the file it points to.
        QFile::remove(path);
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteFile(target, "[A]\r\nk=1\r\n");
        ASSERT_EQ(::symlink(QFile::encodeName(link).constData(), QFile::encodeName(path).constData()), 0);
        EXPECT_EQ(GetSetting("A", "k"), "1");
        SaveSetting("A", "k", "2");
        FlushSettings();
        // Renaming a new file onto the path itself would have replaced the link by a plain file,
        // and the target would still say k=1.
        EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
        EXPECT_EQ(FileBytes(target), QByteArray("[A]\r\nk=2\r\n"));
        // The temporary file must be gone from the target's folder, and the next check asks the
        // same of the link's folder.
        EXPECT_EQ(QDir(dotfiles.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"rovuvozi.ini"});
        EXPECT_EQ(SettingsFolder(), QStringList{"RovuvOZI.ini"});
    }

    // A damaged target is what is kept aside; the link then names the file saved afresh.
    ResetSettingsForTest();
    // The link of the last round is still in place, so this damages the file the settings path
    // leads to.
    WriteFile(target, QByteArray("[A]\r\nk=\0", 9));
    EXPECT_EQ(GetSetting("A", "k", "default"), "default");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].prompt.contains(" kept as " + target + ".bad,")) << dialogs.shown[0].prompt.toStdString();
    SaveSetting("A", "k", "3");
    FlushSettings();
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
    EXPECT_EQ(FileBytes(target), QByteArray("[A]\r\nk=3\r\n"));
}

// The dotfiles link made before the file exists, its target's folder too perhaps: read as a
// missing file, without a word, and the first save creates the target through the link.
TEST_F(SettingsStore, ALinkToAFileNotYetThereIsAMissingFile) {
    QTemporaryDir dotfiles;
    // The second target lies in folders that do not exist, so the save has to create not/yet
    // before it can write there.
    for (const QString& target : {dotfiles.filePath("rovuvozi.ini"), dotfiles.filePath("not/yet/rovuvozi.ini")}) {
        SCOPED_TRACE(target.toStdString());
        ResetSettingsForTest();
        QFile::remove(path);
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
        EXPECT_EQ(GetSetting("A", "k", "default"), "default");
        SaveSetting("A", "k", "1");
        FlushSettings();
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().prompt.toStdString();
        EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
        EXPECT_EQ(FileBytes(target), QByteArray("[A]\r\nk=1\r\n"));
        EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::Files), QStringList{"rovuvozi.ini"});
    }
}

// A save killed between writing its temporary file and renaming it leaves the file behind.
TEST_F(SettingsStore, LeftoversOfEndedProcessesAreRemovedAtTheFirstUse) {
    const qint64 endedPid = EndedProcessId();
    ASSERT_GT(endedPid, 0);
    const QString ended = path + ".tmp" + QString::number(endedPid);
    // The test's own process is running, so a file with its number might belong to a save in
    // progress and has to stay.
    const QString own = path + ".tmp" + QString::number(QCoreApplication::applicationPid());
    WriteFile(path, "[A]\r\nk=1\r\n");
    // Only the first name should go. The last two carry no proper process number, one having none
    // and the other a leading zero, so they are not taken for the store's files and are left
    // alone.
    for (const QString& leftover : {ended, own, path + ".tmp", path + ".tmp0" + QString::number(endedPid)}) {
        WriteFile(leftover, "[A]\r\nk=");
    }
    // This first read is what triggers the removal; the file itself is still read normally.
    EXPECT_EQ(GetSetting("A", "k"), "1");
    QStringList expected = {"RovuvOZI.ini", "RovuvOZI.ini.tmp", "RovuvOZI.ini.tmp0" + QString::number(endedPid),
                            QFileInfo(own).fileName()};
    expected.sort();
    EXPECT_EQ(SettingsFolder(), expected);
}

TEST_F(SettingsStore, AFailedSaveSaysWhy) {
    // With a plain file in place of the folder, creating anything below it fails with ENOTDIR.
    // Unlike taking away write permission, this also works when the tests run as root.
    WriteFile(QFileInfo(path).absolutePath(), "a file where the settings folder belongs");
    SaveSetting("A", "k", "1");
    FlushSettings();
    // A changed value makes the second flush try again; it fails the same way but shows no second
    // dialog.
    SaveSetting("A", "k", "2");
    FlushSettings();
    ASSERT_EQ(dialogs.shown.size(), 1u);  // said once
    EXPECT_EQ(dialogs.shown[0].prompt, "The settings could not be saved to " + path + ": Not a directory.");
}

// A save whose data cannot be made to reach the disk never replaces the file: a crash after the
// rename would leave an empty or partial settings file where the user's was.
TEST_F(SettingsStore, ASaveThatCannotReachTheDiskKeepsTheOldFile) {
    SaveSetting("A", "k", "1");
    FlushSettings();
    const QByteArray old = FileBytes();
    ASSERT_TRUE(old.contains("k=1"));
    {
        // Lives only in this block, so that fsync works again for everything after it.
        FailingFsync failing;
        SaveSetting("A", "k", "2");
        FlushSettings();
        // Proves that the save did reach fsync and was refused there; without this, the file could
        // have stayed unchanged because no write was tried.
        EXPECT_GT(FailingFsync::Refused(), 0);
    }
    EXPECT_EQ(FileBytes(), old);
    EXPECT_EQ(SettingsFolder(), QStringList{"RovuvOZI.ini"});  // no temporary file left
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].prompt, "The settings could not be saved to " + path + ": Input/output error.");
}
