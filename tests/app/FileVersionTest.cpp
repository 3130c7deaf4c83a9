#include "app/CFileVersionInfo.h"
#include "app/GetDLLVer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <array>

namespace {

// The test libraries: see tests/app/CMakeLists.txt.
class FileVersion : public ::testing::Test {
protected:
    void SetUp() override {
        saved = qgetenv("LD_LIBRARY_PATH");
        qputenv("LD_LIBRARY_PATH", ("/nonexistent::" + LibraryPath()).toLocal8Bit());
    }
    void TearDown() override { qputenv("LD_LIBRARY_PATH", saved); }

    static QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }
    static QString LibraryPath() { return ProgramFolder() + "/" VERSION_TEST_LIBPATH; }

    struct Result {
        bool ok;
        QString path;
        std::array<int32_t, 4> version;
    };
    static Result Get(const QString& name, const QString& pathIn = "unchanged") {
        Result r{false, pathIn, {}};
        r.ok = GetDLLVer::GetDLLVersion(name, r.path, r.version[0], r.version[1], r.version[2], r.version[3]);
        return r;
    }

    QByteArray saved;
};

using Version = std::array<int32_t, 4>;

}  // namespace

TEST_F(FileVersion, GetDLLVersionSearchesLikeTheLoader) {
    const Result programFolder = Get("libvertest.so");  // before the copy on LD_LIBRARY_PATH
    EXPECT_TRUE(programFolder.ok);
    EXPECT_EQ(programFolder.path, ProgramFolder() + "/libvertest.so");
    EXPECT_EQ(programFolder.version, (Version{1, 2, 3, 330}));

    const Result libraryPath = Get("libvertest4522.so");
    EXPECT_TRUE(libraryPath.ok);
    EXPECT_EQ(libraryPath.path, LibraryPath() + "/libvertest4522.so");
    EXPECT_EQ(libraryPath.version, (Version{4, 5, 2, 2}));

    const Result byPath = Get(LibraryPath() + "/libvertest.so");
    EXPECT_EQ(byPath.version, (Version{1, 2, 3, 329}));

    const Result missing = Get("libnosuchlibrary.so");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.path, "unchanged");
    EXPECT_EQ(missing.version, (Version{-1, -1, -1, -1}));

    const Result noBlock = Get("libvertestplain.so");
    EXPECT_FALSE(noBlock.ok);
    EXPECT_EQ(noBlock.path, ProgramFolder() + "/libvertestplain.so");
    EXPECT_EQ(noBlock.version, (Version{-1, -1, -1, -1}));

    const Result system = Get("libc.so.6");  // found by the loader's own search
    EXPECT_FALSE(system.ok);
    EXPECT_TRUE(system.path.endsWith("/libc.so.6")) << system.path.toStdString();
    EXPECT_TRUE(QFile::exists(system.path));
}

TEST_F(FileVersion, CFileVersionInfoReadsTheBlock) {
    CFileVersionInfo info;
    info.FullPathName(ProgramFolder() + "/libvertest.so");
    ASSERT_TRUE(info.Available());
    EXPECT_EQ(info.FileVersion(), "1, 2, 3, 330");
    EXPECT_EQ(info.VerFile(), "1.02.03330");
    EXPECT_EQ(info.VerProduct(), "1.02.03330");
    EXPECT_EQ(info.FileDescription(), "Version test library");
    EXPECT_EQ(info.OriginalFilename(), "libvertest.so");
    EXPECT_EQ(info.CompanyName(), "RovuvOZI");
    EXPECT_EQ(info.Comments(), "");

    info.FullPathName(LibraryPath() + "/libvertest.so");
    EXPECT_EQ(info.FileVersion(), "1, 2, 3, 329");

    info.FullPathName(LibraryPath() + "/libvertest4522.so");
    EXPECT_EQ(info.VerFile(), "4.05.0202");
    EXPECT_EQ(info.FileDescription(), "Old library");

    info.FullPathName(ProgramFolder() + "/libvertestplain.so");
    EXPECT_FALSE(info.Available());
    EXPECT_EQ(info.FullPathName(), ProgramFolder() + "/libvertestplain.so");
    EXPECT_EQ(info.FileVersion(), "4, 5, 2, 2");  // values of the last read stay
}
