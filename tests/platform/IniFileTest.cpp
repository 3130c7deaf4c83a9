/*
 * Checks that ini files are edited in place: a write touches one line or adds one, and every other
 * byte stays as it was, down to line ends, odd spacing and Latin-1 text. Most tests work in
 * memory, from FromBytes through SetValue to ToBytes and Value; the others go through a temporary
 * folder, with Load and Save or the one-call profile functions, and compare the raw bytes on disk.
 * Names are looked up without regard to case, and content holding a NUL byte is refused as
 * unreadable.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Opened without text mode, so carriage returns come back as stored. A file that cannot be opened
// gives the same empty result as an empty one.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed as the helper returns, which puts the bytes on disk before the caller reads
// them. A failed assertion leaves only this helper; the calling test goes on.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

TEST(IniFile, WritesChangeOnlyTheirOwnLine) {
    const QByteArray handWritten =
        "; colours for the night\r\n"
        "[SDRColours]\r\n"
        "Background = 0   \r\n"
        "\tIndented=1\r\n"
        "Grid=8421504\r\n"
        "\r\n"
        "[Other]\r\n"
        "x=\xe9t\xe9\r\n";  // Latin-1, kept as it is
    IniFile file = IniFile::FromBytes(handWritten);

    // The key keeps its spelling and the blanks around the equals sign; the old value goes
    // together with the blanks that trailed it.
    file.SetValue("sdrcolours", "BACKGROUND", "255");  // existing key, other spelling
    // The end of a section is its last filled line: Text lands after Grid and before the blank
    // line that sets off [Other].
    file.SetValue("SDRColours", "Text", "65280");       // new key at the end of its section
    file.SetValue("New", "Key", "v");                   // new section at the end
    file.SetValue("Other", "x", QString::fromLatin1("\xe9t\xe9"));  // same value: no change

    EXPECT_EQ(file.ToBytes(), QByteArray("; colours for the night\r\n"
                                         "[SDRColours]\r\n"
                                         "Background = 255\r\n"
                                         "\tIndented=1\r\n"
                                         "Grid=8421504\r\n"
                                         "Text=65280\r\n"
                                         "\r\n"
                                         "[Other]\r\n"
                                         "x=\xe9t\xe9\r\n"
                                         "[New]\r\n"
                                         "Key=v\r\n"));
    EXPECT_EQ(file.Value("SDRCOLOURS", "background"), "255");
    EXPECT_EQ(file.Value("Other", "X"), QString::fromLatin1("\xe9t\xe9"));
    // The tab before the name keeps this line from being found as "Indented", yet the line itself
    // survives the writes.
    EXPECT_EQ(file.Value("SDRColours", "Indented"), std::nullopt);
}

// The last line may end with nothing or with a carriage return alone: either is its end.
TEST(IniFile, ReadsLfAndAFinalLineWithoutEnd) {
    for (const QByteArray& content : {QByteArray("[A]\nk1=one\r\nk2=two"), QByteArray("[A]\nk1=one\r\nk2=two\r")}) {
        SCOPED_TRACE(content.toStdString());
        IniFile file = IniFile::FromBytes(content);
        // Reading alone completes nothing; only the added key below makes the unfinished last line
        // end in CR LF, while the LF after [A] stays bare.
        EXPECT_EQ(file.ToBytes(), content);
        EXPECT_EQ(file.Value("a", "K1"), "one");
        EXPECT_EQ(file.Value("a", "k2"), "two");
        file.SetValue("A", "k3", "three");
        EXPECT_EQ(file.ToBytes(), QByteArray("[A]\nk1=one\r\nk2=two\r\nk3=three\r\n"));
    }
}

TEST(IniFile, AValueCannotForgeLines) {
    IniFile file;
    // Each CR and each LF becomes one blank, so the two line breaks turn into two blanks each and
    // no section B arises.
    file.SetValue("A", "k", "x\r\n[B]\r\ny=1");
    EXPECT_EQ(file.Value("A", "k"), "x  [B]  y=1");
    EXPECT_EQ(file.Value("B", "y"), std::nullopt);
}

TEST(ProfileString, CreatesTheFileAndKeepsAnUnreadableOne) {
    QTemporaryDir folder;
    const QString path = folder.filePath("Dream.ini");
    EXPECT_EQ(ReadProfileString("GUI", "mode", "none", path), "none");
    ASSERT_TRUE(WriteProfileString("GUI", "mode", "DRM", path));
    ASSERT_TRUE(WriteProfileString("Receiver", "frequency", "6095", path));
    EXPECT_EQ(ReadAll(path), QByteArray("[GUI]\r\nmode=DRM\r\n[Receiver]\r\nfrequency=6095\r\n"));
    EXPECT_EQ(ReadProfileString("receiver", "FREQUENCY", "", path), "6095");

    // The literal is split because the E would otherwise be read as a further hex digit, and the
    // length is given because the bytes hold NULs.
    const QByteArray binary("\x7f" "ELF\0\0[GUI]\r\n", 13);
    WriteAll(path, binary);
    EXPECT_FALSE(WriteProfileString("GUI", "mode", "AM", path));
    EXPECT_EQ(ReadAll(path), binary);
    // Missing folders are not created; the write just reports failure.
    EXPECT_FALSE(WriteProfileString("A", "b", "c", folder.filePath("no/such/folder/x.ini")));
}

// Files as editors and earlier saves leave them, changed by one write and read back from disk.
TEST(IniFile, OddFilesSurviveAWriteAndReadBack) {
    struct Case {
        const char* name;
        QByteArray before;
        QString value;  // written to [frmMain] Top
        // What SetValue must return: whether the stored text differs from the value once its NULs
        // have become blanks.
        bool changes;
        QByteArray after;
        // Can differ from the value written, since reading drops leading blanks: "  8" is stored
        // after the blank already there and comes back as "8".
        QString read;  // [frmMain] Top, read back from the file written
    };
    const QByteArray bom = "\xEF\xBB\xBF";
    const Case cases[] = {
        {"byte-order mark", bom + "[frmMain]\r\nTop=1\r\n", "2", true, bom + "[frmMain]\r\nTop=2\r\n", "2"},
        {"byte-order mark, new key", bom + "[frmMain]\r\n", "2", true, bom + "[frmMain]\r\nTop=2\r\n", "2"},
        {"NUL", "", QStringLiteral("a") + QChar(0) + "b", true, "[frmMain]\r\nTop=a b\r\n", "a b"},
        {"NUL at the end, stored before", "[frmMain]\r\nTop=a \r\n", QStringLiteral("a") + QChar(0), false,
         "[frmMain]\r\nTop=a \r\n", "a "},
        {"leading blanks, stored before", "[frmMain]\r\nTop=  7\r\n", "  7", false, "[frmMain]\r\nTop=  7\r\n", "7"},
        {"leading blanks, new value", "[frmMain]\r\nTop = 7\r\n", "  8", true, "[frmMain]\r\nTop =   8\r\n", "8"},
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath("settings.ini");
        WriteAll(path, c.before);
        IniFile file;
        ASSERT_EQ(file.Load(path), IniFile::LoadResult::Loaded);
        EXPECT_EQ(file.SetValue("frmMain", "Top", c.value), c.changes);
        EXPECT_EQ(file.SetValue("frmMain", "Top", c.value), false);  // a second save changes nothing
        // Save gives something that tests false when it succeeds, the reverse of
        // WriteProfileString.
        ASSERT_FALSE(file.Save(path));
        EXPECT_EQ(ReadAll(path), c.after);
        ASSERT_EQ(file.Load(path), IniFile::LoadResult::Loaded);
        EXPECT_EQ(file.Value("FRMMAIN", "top"), c.read);
    }
}

TEST(IniFile, LinesOfKeysAndOfBinaryDataForMessages) {
    // Lines count from 1, the comment included, and LF and CR LF each end one; 0 means the key was
    // not found.
    const IniFile file = IniFile::FromBytes("\xEF\xBB\xBF; note\n[A]\r\nk=1\n[B]\nk=2\n");
    EXPECT_EQ(file.LineOf("a", "K"), 3);
    EXPECT_EQ(file.LineOf("B", "k"), 5);
    EXPECT_EQ(file.LineOf("B", "missing"), 0);
    EXPECT_EQ(file.LineOf("C", "k"), 0);

    QTemporaryDir folder;
    const QString path = folder.filePath("binary.ini");
    WriteAll(path, QByteArray("[A]\nk=1\nk2=\0x\n", 15));
    IniFile binary;
    EXPECT_EQ(binary.Load(path), IniFile::LoadResult::Unreadable);
    EXPECT_EQ(binary.UnreadableLine(), 3);
    // The same object loads again, so the line noted for the failed load must be cleared.
    WriteAll(path, "[A]\n");
    EXPECT_EQ(binary.Load(path), IniFile::LoadResult::Loaded);
    EXPECT_EQ(binary.UnreadableLine(), 0);
}
