// The ExtIO driver on the test plug-in: what reaches SetHWLO, the loading write, the settings
// its Initialise restores, and the messages of a missing plug-in.

#include "platform/VBError.h"
#include "support/FakeUserDialogs.h"
#include "support/TemporarySettings.h"
#include "tuning/PlugInFolder.h"
#include "tuning/clsEXTIODDS.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class EXTIODDS : public ::testing::Test {
protected:
    EXTIODDS() : path(plugIns.Add(QStringLiteral("EXTIO_Pappradio.so"))) {}

    // As receiver set-up leaves the "PappRadio V1" model: clock, base, initialised, then loaded.
    void SetUpAsTheModel() {
        driver->ClkIn(300000000);
        driver->BaseFrequency(0);
        driver->Initialise();
        driver->LibraryName(plugIns.folder.filePath(QStringLiteral("EXTIO_Pappradio.dll")));
    }

    TemporarySettings settings;
    PlugInFolder plugIns;
    FakeUserDialogs dialogs;
    QString path;
    std::unique_ptr<clsEXTIODDS> driver = std::make_unique<clsEXTIODDS>();
};

TEST_F(EXTIODDS, EachFrequencyGoesToSetHWLOInWholeHertz) {
    EXPECT_EQ(driver->SetFrequency(70000005), std::nullopt);
    driver->LibraryName(path);
    EXPECT_EQ(driver->SetFrequency(70000005), std::nullopt);
    EXPECT_EQ(plugIns.Calls(), (QStringList{"InitHW", "OpenHW"}));  // nothing before Initialise

    SetUpAsTheModel();
    EXPECT_EQ(driver->LibraryName(), path);
    EXPECT_EQ(driver->MaxFreq(), 1500000000.0);
    EXPECT_EQ(driver->MinFreq(), -1500000000.0);
    struct Case {
        int32_t request;  // 0.1 Hz
        QString sent;
    };
    const Case cases[] = {
        {70000005, "SetHWLO 7000000"},
        {1600000000, "SetHWLO 150000000"},   // clamped to MaxFreq
        {-1600000000, "SetHWLO -160000000"},  // no lower limit
        {-19, "SetHWLO -1"},                  // truncated towards zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        plugIns.ForgetCalls();
        EXPECT_EQ(driver->SetFrequency(c.request), std::nullopt);
        EXPECT_EQ(plugIns.Calls(), QStringList{c.sent});
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

// A clock of 0 or below is not tested: nothing is shown and the request, clamped to the MaxFreq
// the clock left, is still sent.
TEST_F(EXTIODDS, AClockAtOrBelowZeroStillSends) {
    SetUpAsTheModel();
    EXPECT_THROW(driver->ClkIn(0), DivisionByZeroError);
    plugIns.ForgetCalls();
    driver->SetFrequency(70000000);
    driver->ClkIn(-1000);
    driver->SetFrequency(70000000);
    EXPECT_EQ(plugIns.Calls(), (QStringList{"SetHWLO 0", "SetHWLO -500"}));
    EXPECT_TRUE(dialogs.shown.empty());
}

// Each write loads the library afresh and starts it; release stops nothing.
TEST_F(EXTIODDS, WritingTheLibraryAgainReloadsAndRestartsThePlugIn) {
    SetUpAsTheModel();
    driver->SetFrequency(70000000);
    driver->LibraryName(path);
    EXPECT_EQ(plugIns.Calls(), (QStringList{"InitHW", "OpenHW", "SetHWLO 7000000", "InitHW", "OpenHW"}));

    driver->Release();
    driver.reset();
    EXPECT_FALSE(PlugInFolder::Loaded(path));
    EXPECT_EQ(plugIns.Calls().size(), 5);
}

TEST_F(EXTIODDS, InitialiseRestoresTheBaseAndAutoRefreshOnly) {
    settings.WriteFile("[RXModel.PappRadio V1]\r\nCLKIn=5000\r\nBaseFrequency=1000\r\nAutoRefresh=True\r\n");
    driver->RxName(QStringLiteral("RXModel.PappRadio V1"));
    driver->ClkIn(300000000);
    driver->Initialise();
    EXPECT_EQ(driver->BaseFrequency(), 1000);
    EXPECT_TRUE(driver->AutoRefresh());
    EXPECT_EQ(driver->ClkIn(), 300000000);
    EXPECT_TRUE(plugIns.Calls().isEmpty());
}

// A plug-in that is not there is reported while its name is written, not at every frequency
// after that (those failures are traced); the next write reports again.
TEST_F(EXTIODDS, AMissingPlugInIsShownOnceForEachWrite) {
    const QString missing = plugIns.folder.filePath(QStringLiteral("EXTIO_None.so"));
    const QString note = "\"\r\nNote: function names are case sensitive, check out you function spelling!";
    const QStringList boxes = {"Cannot find library \"" + missing + "\"",
                               "Cannot find function entry point for \"InitHW" + note, "Function not defined!",
                               "Cannot find function entry point for \"OpenHW" + note, "Function not defined!"};
    const auto shown = [&] {
        QStringList prompts;
        for (const FakeUserDialogs::Shown& box : dialogs.shown) prompts << box.prompt;
        return prompts;
    };

    driver->Initialise();
    driver->LibraryName(plugIns.folder.filePath(QStringLiteral("EXTIO_None.dll")));
    EXPECT_EQ(shown(), boxes);
    EXPECT_EQ(driver->LibraryName(), "");

    driver->SetFrequency(70000000);
    driver->SetFrequency(71000000);
    EXPECT_EQ(shown(), boxes);

    driver->LibraryName(plugIns.folder.filePath(QStringLiteral("EXTIO_None.dll")));
    EXPECT_EQ(shown(), boxes + boxes);
}

}  // namespace
