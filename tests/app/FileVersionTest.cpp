#include "app/CFileVersionInfo.h"
#include "app/GetDLLVer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <array>

#include <dlfcn.h>

namespace {

// The test libraries: see tests/app/CMakeLists.txt. The loader reads LD_LIBRARY_PATH once, when
// the process starts; these tests expect it not to name their folders.
class FileVersion : public ::testing::Test {
protected:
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
};

using Version = std::array<int32_t, 4>;

}  // namespace

TEST_F(FileVersion, GetDLLVersionFindsTheFileTheLoaderLoads) {
    const Result programFolder = Get("libvertest.so");  // the executable's RUNPATH, $ORIGIN
    EXPECT_TRUE(programFolder.ok);
    EXPECT_EQ(programFolder.path, ProgramFolder() + "/libvertest.so");
    EXPECT_EQ(programFolder.version, (Version{1, 2, 3, 330}));

    const Result byPath = Get(LibraryPath() + "/libvertest.so");
    EXPECT_TRUE(byPath.ok);
    EXPECT_EQ(byPath.path, LibraryPath() + "/libvertest.so");
    EXPECT_EQ(byPath.version, (Version{1, 2, 3, 329}));

    const Result missing = Get("libnosuchlibrary.so");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.path, "unchanged");
    EXPECT_EQ(missing.version, (Version{-1, -1, -1, -1}));

    const Result noBlock = Get("libvertestplain.so");
    EXPECT_FALSE(noBlock.ok);
    EXPECT_EQ(noBlock.path, ProgramFolder() + "/libvertestplain.so");
    EXPECT_EQ(noBlock.version, (Version{-1, -1, -1, -1}));

    const Result system = Get("libc.so.6");  // loaded already, from the system folders
    EXPECT_FALSE(system.ok);
    EXPECT_TRUE(system.path.endsWith("/libc.so.6")) << system.path.toStdString();
    EXPECT_TRUE(QFile::exists(system.path));

    // A library outside the loader's search is found once it is in the process, by its name.
    EXPECT_FALSE(Get("libvertest4522.so").ok);
    void* loaded = dlopen((LibraryPath() + "/libvertest4522.so").toLocal8Bit().constData(), RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(loaded, nullptr) << dlerror();
    const Result inProcess = Get("libvertest4522.so");
    dlclose(loaded);
    EXPECT_TRUE(inProcess.ok);
    EXPECT_EQ(inProcess.path, LibraryPath() + "/libvertest4522.so");
    EXPECT_EQ(inProcess.version, (Version{4, 5, 2, 2}));
}

// The loader searches LD_LIBRARY_PATH before the executable's RUNPATH. It takes the variable
// only at the start of a process, so the test runs itself again in one that starts with it.
TEST_F(FileVersion, LibraryPathComesBeforeTheProgramFolder) {
    const QByteArray libraryPath = ("/nonexistent::" + LibraryPath()).toLocal8Bit();
    if (qgetenv("LD_LIBRARY_PATH") != libraryPath) {
        QTemporaryDir emptyFolder;  // the empty entry: the current folder
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_LIBRARY_PATH", QString::fromLatin1(libraryPath));
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(emptyFolder.path());
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=FileVersion.LibraryPathComesBeforeTheProgramFolder"});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    const Result older = Get("libvertest.so");  // build 329 on the path, 330 in the program folder
    EXPECT_TRUE(older.ok);
    EXPECT_EQ(older.path, LibraryPath() + "/libvertest.so");
    EXPECT_EQ(older.version, (Version{1, 2, 3, 329}));

    EXPECT_EQ(Get("libvertest4522.so").path, LibraryPath() + "/libvertest4522.so");
    EXPECT_EQ(Get("libvertestplain.so").path, ProgramFolder() + "/libvertestplain.so");  // then RUNPATH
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
