#include "app/clsINIFile.h"
#include "app/modIniFiles.h"
#include "platform/VBError.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class IniFiles : public ::testing::Test {
protected:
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

TEST_F(IniFiles, GetItemOnFileShapes) {
    struct Case {
        const char* file;
        const char* section;
        const char* key;
        const char* expected;  // the default is "dflt"
    };
    const Case cases[] = {
        {"", "A", "k", "dflt"},
        {"[Band]\r\nActiveSubBand=3\r\nActive = -1\r\n", "band", "ACTIVE", "-1"},
        {"[A]\r\nk=first\r\nk=second\r\n[A]\r\nk=third\r\n", "A", "k", "first"},
        {"[A]\r\na=b=c\r\n", "A", "a", "b=c"},
        {"[A]\r\nkey=\r\n", "A", "key", ""},
        {"[A]\r\nkey\r\n", "A", "key", "dflt"},
        {"[A]\r\n  key=1\r\n", "A", "key", "dflt"},
        {"[A]\r\nkey=  \"q\"  \r\n", "A", "key", "\"q\"  "},
        {"[A]\r\nx=1\r\n [B]\r\nkey=2\r\n", "A", "key", "2"},
        {"[A]\r\nx=1\r\n [B]\r\nkey=2\r\n", "B", "key", "dflt"},
        {"[A]\r\nkey=last", "A", "key", "last"},
        {"[A]\nkey=lf\n", "A", "key", "lf"},
        {"[A]\r\n[B]\r\nkey=b\r\n", "A", "key", "dflt"},
    };
    for (const Case& c : cases) {
        clsINIFile ini;
        ini.init(Write(c.file));
        EXPECT_EQ(ini.GetItem(c.section, c.key, "dflt"), c.expected) << c.file;
        EXPECT_EQ(ini.LoadItem(c.section, c.key, "dflt"), c.expected) << c.file;
    }
}

TEST_F(IniFiles, InitReplacesTheFileAndAFailureLeavesItEmpty) {
    clsINIFile ini;
    EXPECT_EQ(ini.GetItem("A", "k", "before"), "before");
    ini.init(Write("[A]\r\nk=1\r\n"));
    ini.init(Write("[B]\r\nk=2\r\n"));
    EXPECT_EQ(ini.GetItem("A", "k", "none"), "none");
    EXPECT_EQ(ini.GetItem("B", "k", "none"), "2");
    EXPECT_THROW(ini.init(folder.filePath("missing.bpl")), FileNotFoundError);
    EXPECT_EQ(ini.GetItem("B", "k", "none"), "none");
}

TEST_F(IniFiles, ProfileGetItemFields) {
    const QString path = Write("[P]\r\nlist=10,20,30\r\nplain=abc\r\nempty=\r\nlong=" +
                               QByteArray(3000, 'x') + "\r\n");
    struct Case {
        const char* key;
        const char* dflt;
        int32_t field;
        QString expected;
    };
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
    ASSERT_TRUE(modIniFiles::ProfileSaveItem("band 1", "START", "1800000", path));
    ASSERT_TRUE(modIniFiles::ProfileSaveItem("Band 2", "Stop", "3800000", path));
    EXPECT_EQ(Read(path), QByteArray(";Band plan\r\n[Band 1]\r\nName=  160 m\r\nStart=1800000\r\n\r\n"
                                     "[Band 2]\r\nName=80 m\r\nStop=3800000\r\n"));
}
