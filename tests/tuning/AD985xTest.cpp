// The AD9850 and AD9851 drivers: the frames and line sequences they hand their handler, their
// settings, and how they fail on a handler that lacks a member.

#include "RecordingHandler.h"

#include "app/PublicVars.h"
#include "hwif/clsDDSSerialIF.h"
#include "platform/SettingsStore.h"
#include "platform/VBError.h"
#include "support/TemporarySettings.h"
#include "tuning/DDSInterface.h"
#include "tuning/clsAD9850.h"
#include "tuning/clsAD9851.h"
#include "tuning/clsVFO.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = RecordingHandler::Log;

const Log InitialLines = {"sData 0", "SCLCK 0", "IOUPD 0", "IOUPD 1", "IOUPD 0"};

std::shared_ptr<DDSChip> NewDriver(bool ad9851) {
    if (ad9851) return std::make_shared<clsAD9851>();
    return std::make_shared<clsAD9850>();
}

// A driver on a recording handler, initialised once with the clock given.
struct Wired {
    Wired(bool ad9851, double clkIn) : driver(NewDriver(ad9851)) {
        driver->IFHandler(handler);
        driver->ClkIn(clkIn);
        driver->Initialise();
        handler->log.clear();
    }
    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
    std::shared_ptr<DDSChip> driver;
};

}  // namespace

TEST(AD985x, SetFrequencySendsTheFrameAndThenUpdates) {
    struct Case {
        const char* what;
        bool ad9851;
        double clkIn;
        int32_t request;
        int32_t result;
        int32_t word;
        const char* frame;  // the handler call
    };
    const Case cases[] = {
        {"AD9850 at 7 MHz", false, 100000000, 70000000, 70000000, 300647711, "SendSeqLSB 31 133 235 17 0"},
        {"AD9850 at 14.2 MHz", false, 100000000, 142000000, 142000000, 609885356, "SendSeqLSB 172 28 90 36 0"},
        {"AD9851 at 7 MHz", true, 180000000, 70000000, 70000000, 167026506, "SendSeqLSB 74 159 244 9 1"},
        // Half the clock has no word: MaxFreq stays below it, and both go out as its word.
        {"AD9850 at half the clock", false, 100000000, 500000000, 499999999, 2147483644,
         "SendSeqLSB 252 255 255 127 0"},
        {"AD9850 above half the clock", false, 100000000, 600000000, 499999999, 2147483644,
         "SendSeqLSB 252 255 255 127 0"},
        // The float limit is compared as a double, and the request clamped to it rounded.
        {"AD9851 above MaxFreq", true, 180000000, 900000000, 899999936, 2147483495,
         "SendSeqLSB 103 255 255 127 1"},
        {"AD9850 at 0", false, 100000000, 0, 0, 0, "SendSeqLSB 0 0 0 0 0"},
        {"AD9851 at 0", true, 180000000, 0, 0, 0, "SendSeqLSB 0 0 0 0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wired wired(c.ad9851, c.clkIn);
        wired.driver->MinFreq(1000);  // never applied
        EXPECT_EQ(wired.driver->SetFrequency(c.request), c.result);
        EXPECT_EQ(wired.driver->CurrentTuningWord(), c.word);
        EXPECT_EQ(wired.handler->log, Log({c.frame, "UpdateDevice"}));
    }
}

// The first Initialise sends no frame: its SetFrequency of 0 finds the driver uninitialised.
TEST(AD985x, InitialiseSetsTheLinesAndFromTheSecondOnSendsWord0) {
    for (const bool ad9851 : {false, true}) {
        SCOPED_TRACE(ad9851 ? "AD9851" : "AD9850");
        auto handler = std::make_shared<RecordingHandler>();
        std::shared_ptr<DDSChip> driver = NewDriver(ad9851);
        driver->IFHandler(handler);
        EXPECT_EQ(driver->Initialise(), 0);
        EXPECT_TRUE(driver->Initialised());
        EXPECT_EQ(handler->log, InitialLines);

        driver->SetFrequency(70000000);
        handler->log.clear();
        driver->Initialise();
        EXPECT_EQ(handler->log,
                  Concat(InitialLines, {ad9851 ? "SendSeqLSB 0 0 0 0 1" : "SendSeqLSB 0 0 0 0 0", "UpdateDevice"}));
        EXPECT_EQ(driver->CurrentTuningWord(), 0);
    }
}

// Refresh re-sends the last word byte by byte, whatever the clock has become since.
TEST(AD985x, RefreshResendsTheLastWord) {
    const Log pulse = {"IOUPD 1", "IOUPD 0", "IOUPD 1", "UpdateDevice"};
    Wired ad9850(false, 100000000);
    ad9850.driver->Refresh();
    EXPECT_EQ(ad9850.handler->log,
              Concat({"Out8LSB 0", "Out8LSB 0", "Out8LSB 0", "Out8LSB 0", "Out8LSB 0"}, pulse));

    ad9850.driver->SetFrequency(70000000);
    ad9850.driver->ClkIn(180000000);
    ad9850.handler->log.clear();
    ad9850.driver->Refresh();
    EXPECT_EQ(ad9850.handler->log,
              Concat({"Out8LSB 31", "Out8LSB 133", "Out8LSB 235", "Out8LSB 17", "Out8LSB 0"}, pulse));

    Wired ad9851(true, 180000000);
    ad9851.driver->Refresh();
    EXPECT_EQ(ad9851.handler->log,
              Concat({"Out8LSB 0", "Out8LSB 0", "Out8LSB 0", "Out8LSB 0", "Out8LSB 1"}, pulse));
}

// CMDOutActive holds off a refresh let in while one sends, and is clear again after every end:
// a failing handler call, no handler.
TEST(AD985x, RefreshSendsOnceAtATimeAndAlwaysClearsCMDOutActive) {
    Wired wired(false, 100000000);
    bool activeInside = false;
    wired.handler->whileUpdating = [&] {
        activeInside = wired.driver->CMDOutActive();
        wired.driver->Refresh();
    };
    wired.driver->Refresh();
    EXPECT_TRUE(activeInside);
    EXPECT_EQ(wired.handler->log, Log({"Out8LSB 0", "Out8LSB 0", "Out8LSB 0", "Out8LSB 0", "Out8LSB 0", "IOUPD 1",
                                       "IOUPD 0", "IOUPD 1", "UpdateDevice"}));  // one refresh
    EXPECT_FALSE(wired.driver->CMDOutActive());

    wired.handler->whileUpdating = [] { throw DeviceError(4, "UpdateDevice"); };
    EXPECT_THROW(wired.driver->Refresh(), DeviceError);
    EXPECT_FALSE(wired.driver->CMDOutActive());

    wired.driver->IFHandler(nullptr);
    wired.driver->Refresh();
    EXPECT_FALSE(wired.driver->CMDOutActive());
}

// The AD9850 keeps the clock that receiver set-up gives it; the AD9851 takes the stored one at
// each Initialise, under the key in any spelling.
TEST(AD985x, OnlyTheAD9851RestoresItsSettingsAtInitialise) {
    for (const bool ad9851 : {false, true}) {
        SCOPED_TRACE(ad9851 ? "AD9851" : "AD9850");
        TemporarySettings settings;
        SaveSetting("RXModel.Test", "CLKIn", "150000000");
        SaveSetting("RXModel.Test", "AutoRefresh", "True");
        FlushSettings();
        ResetSettingsForTest();  // a new run reads the file
        Wired wired(ad9851, 180000000);
        wired.driver->RxName("RXModel.Test");
        wired.driver->Initialise();
        EXPECT_EQ(wired.driver->ClkIn(), ad9851 ? 150000000 : 180000000);
        EXPECT_EQ(wired.driver->AutoRefresh(), ad9851);
        SaveSetting("RXModel.Test", "clkin", "160000000");
        wired.driver->Initialise();
        EXPECT_EQ(wired.driver->ClkIn(), ad9851 ? 160000000 : 180000000);
    }
}

// The serial handler has no SendSeqLSB: SetFrequency raises 438, which the VFO steps over, in
// development mode too, and stays tuned. Without a handler Initialise fails at its first line and
// leaves the driver uninitialised.
TEST(AD985x, AHandlerWithoutTheFrameRaises438AndTheVFOStaysTuned) {
    auto driver = std::make_shared<clsAD9850>();
    auto recording = std::make_shared<RecordingHandler>();
    EXPECT_THROW(driver->Initialise(), NoObjectError);
    EXPECT_FALSE(driver->Initialised());
    driver->IFHandler(recording);
    driver->Initialise();
    driver->IFHandler(std::make_shared<clsDDSSerialIF>());
    EXPECT_THROW(driver->SetFrequency(70000000), MissingMemberError);

    PublicVars.RunningInIDE = true;
    clsVFO vfo;
    vfo.OscType(driver);
    vfo.RxMaxFreq(30000000);
    vfo.TunedFrequency(70000000);
    EXPECT_EQ(vfo.TunedFrequency(), 70000000);
    EXPECT_EQ(vfo.OscOut(), 70000000);
    EXPECT_EQ(driver->CurrentTuningWord(), 300647711);  // computed, then the send failed
    driver->IFHandler(recording);
    vfo.TunedFrequency(70001000);  // the flag the failure met is clear again
    EXPECT_EQ(recording->log.back(), "UpdateDevice");
    PublicVars.RunningInIDE = false;
}
