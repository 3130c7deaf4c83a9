/*
 * Checks reading and writing single items of INI files with modIniFiles, on real files in a
 * temporary folder. The written files are compared byte by byte, since a save may change only its
 * own line and has to keep line ends, comments and spacing.
 */
#include "app/modIniFiles.h"
#include "platform/VBError.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class IniFiles : public ::testing::Test {
protected:
    // Each call makes a new file, f1.ini, f2.ini and so on. It is opened without text translation,
    // so "\r\n" reaches the disk as given, and it is closed on return, before the code under test
    // opens it.
    QString Write(const QByteArray& bytes) {
        const QString path = folder.filePath(QStringLiteral("f%1.ini").arg(++files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    int files = 0;
};

}  // namespace

TEST_F(IniFiles, ProfileGetItemFields) {
    const QString path = Write("[P]\r\nlist=10,20,30\r\nplain=abc\r\nempty=\r\nlong=" +
                               QByteArray(3000, 'x') + "\r\n");
    struct Case {
        const char* key;
        const char* dflt;
        int32_t field;
        QString expected;
    };
    // Field 0 is the whole value; fields from 1 are its comma-separated parts, empty past the
    // last. A key that is present but empty does not take the default. A default is split like a
    // value, and a long value is cut to 2047 characters.
    const Case cases[] = {
        {"list", "", 0, "10,20,30"}, {"list", "", 2, "20"},        {"list", "", 3, "30"},
        {"list", "", 4, ""},         {"plain", "", 1, "abc"},      {"empty", "d", 0, ""},
        {"missing", "d1,d2", 0, "d1,d2"}, {"missing", "d1,d2", 2, "d2"},
        {"long", "", 0, QString(2047, u'x')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modIniFiles::ProfileGetItem("P", c.key, c.dflt, path, c.field), c.expected) << c.key << c.field;
    }
    EXPECT_EQ(modIniFiles::ProfileGetItem("P", "k", "d", folder.filePath("missing.ini"), 0), "d");
}

TEST_F(IniFiles, ProfileSaveItemCreatesWhatIsMissingAndKeepsEveryOtherLine) {
    const QString created = folder.filePath("new.thm");
    ASSERT_TRUE(modIniFiles::ProfileSaveItem("SDRColours", "Background", "0", created));
    EXPECT_EQ(Read(created), QByteArray("[SDRColours]\r\nBackground=0\r\n"));

    const QByteArray handWritten = ";Band plan\r\n[Band 1]\r\nName=  160 m\r\nStart=1810000\r\n\r\n"
                                   "[Band 2]\r\nName=80 m\r\n";
    const QString path = Write(handWritten);
    // Section and key match without regard to case, and the file's own spelling "Start" stays. The
    // new key "Stop" goes to the end of its section.
    ASSERT_TRUE(modIniFiles::ProfileSaveItem("band 1", "START", "1800000", path));
    ASSERT_TRUE(modIniFiles::ProfileSaveItem("Band 2", "Stop", "3800000", path));
    EXPECT_EQ(Read(path), QByteArray(";Band plan\r\n[Band 1]\r\nName=  160 m\r\nStart=1800000\r\n\r\n"
                                     "[Band 2]\r\nName=80 m\r\nStop=3800000\r\n"));
}
