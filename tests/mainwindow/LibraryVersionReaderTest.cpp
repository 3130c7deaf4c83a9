// The real version reader on real files, through InitDSPLibrary and start-up's acceptance check.
#include "mainwindow/LibraryVersionReader.h"

#include "app/DSPLibraryCheck.h"
#include "dsp/Dorur.h"
#include "support/FakeUserDialogs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

namespace {

class LibraryVersionReader : public ::testing::Test {
protected:
    void TearDown() override { Dorur::ResetForTest(); }

    FakeUserDialogs dialogs;
};

// The real version reader on real files: this build's libdorur.so, an old one of build 329, and
// a library that is not there.
TEST_F(LibraryVersionReader, RealLibraries)
{
    struct Case {
        std::string file;
        std::string version;
        int32_t build;
        size_t boxes;
    };
    const auto built = [](const char* relative) {
        return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/" + relative).toStdString();
    };
    for (const Case& c : {Case{built(DORUR_CURRENT), "1, 0, 0, 330", 330, 0},
                          Case{built(DORUR_BUILD_329), "1, 0, 0, 329", 329, 1},
                          Case{"/nonexistent/libdorur.so", "", 0, 2}}) {
        SCOPED_TRACE(c.file);
        Dorur::ResetForTest();
        Dorur::SetVersionLookup([&](const std::string& name) {
            return ReadLibraryVersion(name == Dorur::LibraryName ? c.file : name);
        });
        Dorur::InitDSPLibrary();
        EXPECT_FALSE(Dorur::SPLAvailable);
        EXPECT_EQ(Dorur::DLLVersion, c.version);
        EXPECT_EQ(Dorur::DLLBuild, c.build);
        EXPECT_EQ(Dorur::DLLPath, c.build ? c.file : std::string());
        dialogs.shown.clear();
        dialogs.msgBoxAnswers = {MsgBoxResult::Yes, MsgBoxResult::Yes};
        EXPECT_TRUE(CheckDSPLibrary(Dorur::DLLVersion, Dorur::DLLBuild, Dorur::DLLPath));
        EXPECT_EQ(dialogs.shown.size(), c.boxes);
    }
}

}  // namespace
