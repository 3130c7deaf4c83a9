// The plug-in interface on the test plug-in: every export reached with its arguments, InitHW's
// buffers, SetHWLO's guard against a call back from the plug-in, file names and enumeration.

#include "support/FakeUserDialogs.h"
#include "tuning/PlugInFolder.h"
#include "tuning/clsExtio.h"

#include <gtest/gtest.h>

#include <QDir>
#include <array>

namespace {

class Extio : public ::testing::Test {
protected:
    PlugInFolder plugIns;
    FakeUserDialogs dialogs;
    clsExtio extio;
};

TEST_F(Extio, EveryExportIsCalledByItsOwnNameWithItsArguments) {
    extio.LibraryName(plugIns.Add(QStringLiteral("EXTIO_Test.so")));
    EXPECT_TRUE(extio.OpenHW());
    EXPECT_EQ(extio.StartHW(7000000), 512);
    extio.StopHW();
    extio.CloseHW();
    EXPECT_EQ(extio.SetHWLO(7100000), 0);
    EXPECT_EQ(extio.GetHWLO(), 7050000);
    EXPECT_EQ(extio.GetHWSR(), 48000);
    EXPECT_EQ(extio.GetTune(), -7050000);
    std::array<int32_t, 3> filters{};
    extio.GetFilters(filters[0], filters[1], filters[2]);
    EXPECT_EQ(filters, (std::array<int32_t, 3>{-3000, 3000, 700}));
    EXPECT_EQ(extio.GetMode(), QChar(u'A'));  // the low byte of 0x141
    // Only the first character is passed on: "USB" arrives as 85, the code of U.
    extio.ModeChanged(QStringLiteral("USB"));
    EXPECT_EQ(extio.GetStatus(), 0);
    extio.ShowGUI();
    extio.HideGUI();
    extio.IFLimitsChanged(6900000, 7100000);
    extio.TuneChanged(7050000);
    extio.SetCallback(nullptr);
    std::array<int32_t, 2> left{1, 2};
    std::array<int32_t, 2> right{3, 4};
    // The log entry "48000 2 4 2" matches the rate, the last left sample, the last right sample
    // and the count, so swapped buffers would show.
    extio.RawDataReady(48000, left.data(), right.data(), 2);

    // The getters and SetCallback leave no entry here; the getters are checked by their results
    // above.
    EXPECT_EQ(plugIns.Calls(), (QStringList{"OpenHW", "StartHW 7000000", "StopHW", "CloseHW", "SetHWLO 7100000",
                                            "ModeChanged 85", "ShowGUI", "HideGUI", "IFLimitsChanged 6900000 7100000",
                                            "TuneChanged 7050000", "RawDataReady 48000 2 4 2"}));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Extio, InitHWReadsBothBuffersOrLeavesEverythingEmpty) {
    struct Case {
        QByteArray answer;
        bool result;
        QString name;
        QString model;
        int32_t capability;
    };
    // In the "full" case each text is 257 characters long, so reading has to stop at the end of
    // the buffer when no zero ends the text.
    const Case cases[] = {
        {"", true, "EXTIO_Test.so", "Test model", 4},
        // Every byte of both buffers written, no zero among them.
        {"full", true, QString(257, u'N'), QString(257, u'M'), 4},
        {"refuse", false, "", "", 0},
    };
    extio.LibraryName(plugIns.Add(QStringLiteral("EXTIO_Test.so")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.constData());
        PlugInFolder::InitHWAnswer(c.answer);
        // Starting values that differ from each expected result, so a refusal that left the
        // arguments untouched would be noticed.
        QString name = QStringLiteral("before");
        QString model = QStringLiteral("before");
        int32_t capability = -1;
        EXPECT_EQ(extio.InitHW(name, model, capability), c.result);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(model, c.model);
        EXPECT_EQ(capability, c.capability);
    }
}

// The callback is a plain function and cannot capture, so the object to call and the result of the
// inner call travel through these two globals.
clsExtio* calledBack = nullptr;
int32_t calledBackResult = 0;

void LOChanged(int, int, float, void*) { calledBackResult = calledBack->SetHWLO(7200000); }

// The plug-in's SetHWLO calls back into the host, which sets the LO again: that second call
// returns its own frequency at once and never reaches the plug-in.
TEST_F(Extio, ASetHWLOFromInsideTheFirstReturnsItsFrequency) {
    extio.LibraryName(plugIns.Add(QStringLiteral("EXTIO_Test.so")));
    calledBack = &extio;
    extio.SetCallback(reinterpret_cast<void*>(&LOChanged));
    // Moves away from the plug-in's folder, so that the path check below proves SetHWLO itself
    // changed to it.
    QDir::setCurrent(QDir::rootPath());

    // The outer call enters the plug-in with 7100000, which runs LOChanged; the inner
    // SetHWLO(7200000) is turned back by the guard, and only then does the outer call return the
    // plug-in's 0.
    EXPECT_EQ(extio.SetHWLO(7100000), 0);
    EXPECT_EQ(calledBackResult, 7200000);
    EXPECT_EQ(plugIns.Calls(), QStringList{"SetHWLO 7100000"});
    // The current path has symbolic links resolved, so the folder's path must be resolved too
    // before comparing.
    EXPECT_EQ(QDir::currentPath(), QDir(plugIns.folder.path()).canonicalPath());

    // With no callback left, a further call must reach the plug-in again, which shows that the
    // guard ends with the call that set it.
    extio.SetCallback(nullptr);
    EXPECT_EQ(extio.SetHWLO(7300000), 0);
    EXPECT_EQ(plugIns.Calls(), (QStringList{"SetHWLO 7100000", "SetHWLO 7300000"}));
}

TEST_F(Extio, ADllNameIsLookedForAsTheSharedObjectOfTheSameName) {
    // The ending .dll is replaced in either letter case, but only at the very end of the name.
    for (const auto& [name, file] : {std::pair{"EXTIO_Pappradio.dll", "EXTIO_Pappradio.so"},
                                     std::pair{"EXTIO_X.DLL", "EXTIO_X.so"},
                                     std::pair{"EXTIO_X.so", "EXTIO_X.so"},
                                     std::pair{"EXTIO_X.dll.old", "EXTIO_X.dll.old"}}) {
        EXPECT_EQ(clsExtio::PlugInFileName(name), file);
    }
    const QString path = plugIns.Add(QStringLiteral("EXTIO_Pappradio.so"));
    extio.LibraryName(plugIns.folder.filePath(QStringLiteral("EXTIO_Pappradio.dll")));
    EXPECT_EQ(extio.LibraryName(), path);
    EXPECT_TRUE(extio.OpenHW());
}

}  // namespace
