// InitDSPLibrary's reading of both libraries and start-up's acceptance check.
#include "app/DSPLibraryCheck.h"
#include "dsp/Dorur.h"
#include "support/FakeUserDialogs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

Dorur::LibraryVersion Library(const std::string& path, const std::string& text, int32_t build)
{
    Dorur::LibraryVersion v;
    v.loaded = v.available = true;
    v.fullPath = path;
    v.fileVersion = text;
    v.major = 1;
    v.minor = 0;
    v.revision = 0;
    v.build = build;
    return v;
}

class LibraryCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dorur::ResetForTest();
        // The lambda searches the map when it is called, not when it is installed, so a test can
        // fill libraries after SetUp. A name not in the map yields a default LibraryVersion, which
        // stands for a library that was not found.
        Dorur::SetVersionLookup([this](const std::string& name) {
            const auto it = libraries.find(name);
            return it == libraries.end() ? Dorur::LibraryVersion{} : it->second;
        });
    }
    // The values read by InitDSPLibrary are global to the process, so they are cleared here as
    // well and do not leak into the next test.
    void TearDown() override { Dorur::ResetForTest(); }

    // Hands over whatever the last InitDSPLibrary left in the globals, so that call has to come
    // first. The result is true when start-up may go on.
    bool Check() { return CheckDSPLibrary(Dorur::DLLVersion, Dorur::DLLBuild, Dorur::DLLPath); }

    std::map<std::string, Dorur::LibraryVersion> libraries;
    // Stands in for the user: shown collects the message boxes and msgBoxAnswers supplies the
    // replies, in order.
    FakeUserDialogs dialogs;
};

// Only the start of the message; the full text goes on with a directory, so the test checks its
// start, middle and end separately.
const char* const Missing = "FATAL ERROR - Unable to locate Dorur.DLL\n";
const char* const Incorrect = "FATAL ERROR - Incorrect Version of Dorur.DLL found at ";

}  // namespace

TEST_F(LibraryCheck, Build330IsReadAndPasses)
{
    // 330 is the lowest build the check accepts without asking, one above the build used in the
    // next test.
    libraries[Dorur::LibraryName] = Library("/opt/rovuvozi/libdorur.so", "1, 0, 0, 330", 330);
    EXPECT_EQ(Dorur::InitDSPLibrary(), 0);
    EXPECT_EQ(Dorur::DLLVersion, "1, 0, 0, 330");
    EXPECT_EQ(Dorur::DLLPath, "/opt/rovuvozi/libdorur.so");
    EXPECT_EQ(Dorur::DLLMajor, 1);
    EXPECT_EQ(Dorur::DLLBuild, 330);
    EXPECT_TRUE(Check());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(LibraryCheck, Build329ShowsTheIncorrectVersionBox)
{
    libraries[Dorur::LibraryName] = Library("/opt/rovuvozi/libdorur.so", "1, 0, 0, 329", 329);
    Dorur::InitDSPLibrary();
    // One answer for the one box expected. Yes lets start-up continue although 329 is below 330.
    dialogs.msgBoxAnswers = {MsgBoxResult::Yes};
    EXPECT_TRUE(Check());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].prompt,
              QString(Incorrect) + "/opt/rovuvozi/libdorur.so\nVersion found is 1, 0, 0, 329\n"
                                   "Version must be 1.0.0.330 or greater \nContinue anyway ?");
    EXPECT_EQ(dialogs.shown[0].style, MsgBoxStyle::YesNo);
    EXPECT_EQ(dialogs.shown[0].title, "frmSupervisor.Initialise");

    // The globals still describe build 329, so the same box comes up again and this time the
    // answer decides against going on.
    dialogs.msgBoxAnswers = {MsgBoxResult::No};
    EXPECT_FALSE(Check());
}

TEST_F(LibraryCheck, AMissingLibraryOrOneWithoutVersionInformationShowsBothBoxes)
{
    // Has a path but no usable version. The expectations below show that the path is then dropped
    // too, and that the -1 does not reach DLLBuild, which stays 0.
    Dorur::LibraryVersion noInfo = Library("/opt/rovuvozi/libdorur.so", "", -1);
    noInfo.available = false;
    // With false the lookup returns the default record; with true it returns noInfo, which is
    // loaded but not available. Both have to end in the same state.
    for (bool present : {false, true}) {
        SCOPED_TRACE(present);
        Dorur::ResetForTest();
        libraries.clear();
        if (present) libraries[Dorur::LibraryName] = noInfo;
        // Installed again after the reset, so that the lookup is in place before InitDSPLibrary
        // runs.
        Dorur::SetVersionLookup([this](const std::string& name) {
            const auto it = libraries.find(name);
            return it == libraries.end() ? Dorur::LibraryVersion{} : it->second;
        });
        Dorur::InitDSPLibrary();
        EXPECT_EQ(Dorur::DLLVersion, "");
        EXPECT_EQ(Dorur::DLLPath, "");
        EXPECT_EQ(Dorur::DLLBuild, 0);
        dialogs.shown.clear();
        // Two answers, because going on after the first box leads to the second: the empty path
        // counts as missing, and build 0 is then below 330.
        dialogs.msgBoxAnswers = {MsgBoxResult::Yes, MsgBoxResult::Yes};
        EXPECT_TRUE(Check());
        ASSERT_EQ(dialogs.shown.size(), 2u);
        EXPECT_TRUE(dialogs.shown[0].prompt.startsWith(Missing));
        EXPECT_TRUE(dialogs.shown[0].prompt.contains("Dorur.DLL should be located in "));
        EXPECT_TRUE(dialogs.shown[0].prompt.endsWith("\\system32\nContinue anyway ?"));
        // Path and version are both empty here, so the line break follows the fixed text directly.
        EXPECT_EQ(dialogs.shown[1].prompt, QString(Incorrect) +
                                               "\nVersion found is \nVersion must be 1.0.0.330 "
                                               "or greater \nContinue anyway ?");
    }
    // No in the first box ends at once.
    dialogs.shown.clear();
    // A single answer is enough. The globals from the loop's last pass still describe an unusable
    // library, but the version box is not reached.
    dialogs.msgBoxAnswers = {MsgBoxResult::No};
    EXPECT_FALSE(Check());
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

// The Intel library does not exist on this platform: even a file of its accepted version leaves
// it unavailable, and start-up clears UseSPL.
TEST_F(LibraryCheck, TheIntelLibraryIsNeverAvailable)
{
    libraries["nsp.dll"] = Library("/x/nsp.dll", "4, 5, 2, 2", 2);
    libraries[Dorur::LibraryName] = Library("/x/libdorur.so", "1, 0, 0, 330", 330);
    // Set beforehand so that the expectation below proves InitDSPLibrary clears it.
    Dorur::UseSPL = true;
    Dorur::InitDSPLibrary();
    EXPECT_FALSE(Dorur::SPLAvailable);
    EXPECT_FALSE(Dorur::UseSPL);
    EXPECT_EQ(Dorur::DLLBuild, 330);
    // The default reader finds no library on this platform.
    Dorur::SetVersionLookup(nullptr);
    Dorur::InitDSPLibrary();
    EXPECT_FALSE(Dorur::SPLAvailable);
}
