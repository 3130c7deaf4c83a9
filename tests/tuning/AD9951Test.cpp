// The AD9951 driver: its limits, the chip set-up and the tuning word's register as they reach
// the handler.

#include "RecordingHandler.h"

#include "app/PublicVars.h"
#include "platform/VBError.h"
#include "tuning/clsAD9951.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Log = RecordingHandler::Log;

// Checks the AD9951 driver by the values it returns and the calls it makes on a recording handler.
// The fixture gives each test a new driver joined to a handler whose log lists calls and frames in
// order; the log is compared whole, so an extra, missing or moved call fails too. The driver takes
// a frequency once Initialise or Refresh has set the chip up, and the log is cleared after the
// set-up where the frequency write alone counts. Clocks and the base are in Hz, limits and
// requests in tenths of a hertz.
Log SetUpCalls(uint8_t cfr2Last) {
    return {"sData 0",
            "SCLCK 0",
            "IOUPD 1",
            "ResetDevice",
            LogLine("SendSeqMSB", {0x00, 0x00, 0x00, 0x02, 0x02}),
            "UpdateDevice",
            LogLine("SendSeqMSB", {0x01, 0x00, 0x00, cfr2Last}),
            "UpdateDevice"};
}

// The driver is joined to the handler but not initialised, so a test can watch the set-up itself
// or a request made before it. The destructor resets the public variables because one test
// switches RunningInIDE on.
struct AD9951 : ::testing::Test {
    AD9951() { driver.IFHandler(handler); }
    ~AD9951() override { ResetPublicVarsForTest(); }

    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
    clsAD9951 driver;
};

}  // namespace

TEST_F(AD9951, LimitsFollowClockScalingAndBaseWithinHalfTheClock) {
    EXPECT_EQ(driver.ClkIn(), 360096000);
    EXPECT_FALSE(driver.CalibMode());
    driver.CalibMode(true);
    EXPECT_TRUE(driver.CalibMode());

    struct Case {
        const char* what;
        std::function<void(clsAD9951&)> writes;
        double maxFreq, minFreq;
    };
    // Half of 360096000 Hz is 1800480000 tenths, and MaxFreq stays one below that. With the base
    // at 200000000 the formula's lower end is (200000000 - 180048000) * 10 = 199520000, while its
    // upper end, 3800480000, is beyond 32 bits.
    const Case cases[] = {
        {"construction", [](clsAD9951&) {}, 1800479999, 0},
        {"scaling 4 at 300 MHz: neither formula limit fits, MaxFreq still below half the clock",
         [](clsAD9951& d) {
             d.FreqScaling(4);
             d.ClkIn(300000000);
         },
         1499999999, 0},
        {"base 200 MHz: MinFreq from the formula, MaxFreq does not fit and stays",
         [](clsAD9951& d) { d.BaseFrequency(200000000); }, 1800479999, 199520000},
        {"a negative MinFreq is kept as 0",
         [](clsAD9951& d) {
             d.BaseFrequency(200000000);
             d.MinFreq(-5);
         },
         1800479999, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsAD9951 d;
        c.writes(d);
        EXPECT_EQ(d.MaxFreq(), c.maxFreq);
        EXPECT_EQ(d.MinFreq(), c.minFreq);
    }
}

// Register bytes go most significant first; the reference multiplier's byte follows the clock
// compared in Hz with 200.
TEST_F(AD9951, InitialiseSetsTheLinesResetsAndWritesBothControlRegisters) {
    driver.Initialise();
    EXPECT_TRUE(driver.Initialised());
    EXPECT_EQ(handler->log, SetUpCalls(0x47));

    // Initialise on a driver already set up runs the whole sequence again, so the first log has to
    // go before the second is compared.
    handler->log.clear();
    driver.ClkIn(150);
    driver.Initialise();
    EXPECT_EQ(handler->log, SetUpCalls(0x43));
}

TEST_F(AD9951, SetFrequencyWritesTheTuningWordRegisterWithinTheLimits) {
    struct Case {
        const char* what;
        std::function<void(clsAD9951&)> writes;
        int32_t request, result, word;
        std::string frame;
    };
    // The word is request / (clock * 10) * 2^32, rounded: 450000000 / 3600960000 gives 536727785,
    // or 1F FD D0 E9 after the register number 04. The last case raises MaxFreq past half the
    // clock, so 1900000000 passes the clamp but needs a word above 2147483647.
    const Case cases[] = {
        {"45 MHz", [](clsAD9951&) {}, 450000000, 450000000, 536727785,
         LogLine("SendSeqMSB", {0x04, 0x1F, 0xFD, 0xD0, 0xE9})},
        {"above MaxFreq", [](clsAD9951&) {}, 2000000000, 1800479999, 2147483647,
         LogLine("SendSeqMSB", {0x04, 0x7F, 0xFF, 0xFF, 0xFF})},
        {"below MinFreq", [](clsAD9951& d) { d.BaseFrequency(200000000); }, 0, 199520000, 237973172,
         LogLine("SendSeqMSB", {0x04, 0x0E, 0x2F, 0x2E, 0xB4})},
        {"a word that does not fit writes 2", [](clsAD9951& d) { d.MaxFreq(2000000000); }, 1900000000, 1900000000,
         2, LogLine("SendSeqMSB", {0x04, 0x00, 0x00, 0x00, 0x02})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto recording = std::make_shared<RecordingHandler>();
        clsAD9951 d;
        d.IFHandler(recording);
        c.writes(d);
        // The set-up has to come first, as an uninitialised driver answers a request with nullopt.
        d.Initialise();
        recording->log.clear();
        EXPECT_EQ(d.SetFrequency(c.request), c.result);
        EXPECT_EQ(d.CurrentTuningWord(), c.word);
        EXPECT_EQ(recording->log, Log({c.frame, "UpdateDevice"}));
    }
}

// Refresh repeats the whole set-up and then the last request, which keeps what was asked for
// rather than what the limits made of it.
TEST_F(AD9951, RefreshSetsTheChipUpAgainAndRewritesTheLastRequest) {
    EXPECT_EQ(driver.SetFrequency(450000000), std::nullopt);  // uninitialised: not a request
    EXPECT_TRUE(handler->log.empty());
    // Refresh also initialises a new driver: the word written is 0, as the refused request was not
    // kept, and the next SetFrequency gets a result without a call to Initialise.
    driver.Refresh();
    EXPECT_EQ(handler->log, Concat(SetUpCalls(0x47), {LogLine("SendSeqMSB", {0x04, 0, 0, 0, 0}), "UpdateDevice"}));

    EXPECT_EQ(driver.SetFrequency(2000000000), 1800479999);
    // The new clock moves MaxFreq to 1999999999, and the kept request of 2000000000 is clamped to
    // that, giving 7F FF FF FF. Had the clamped 1800479999 been kept, the word would be about 1.93
    // billion instead.
    driver.ClkIn(400000000);
    handler->log.clear();
    driver.Refresh();
    EXPECT_EQ(driver.MaxFreq(), 1999999999);
    EXPECT_EQ(handler->log,
              Concat(SetUpCalls(0x47), {LogLine("SendSeqMSB", {0x04, 0x7F, 0xFF, 0xFF, 0xFF}), "UpdateDevice"}));
}

// The set-up's errors go to the caller and leave the driver as it was; a frequency write steps
// over its failing calls and still reports the clamped request, in development mode too.
TEST_F(AD9951, AHandlerWithoutTheLinesFailsTheSetUpButNotTheFrequencyWrite) {
    driver.IFHandler(std::make_shared<RecordingHandler>(RecordingHandler::LikeFT232R()));
    EXPECT_THROW(driver.Initialise(), MissingMemberError);
    EXPECT_THROW(driver.Refresh(), MissingMemberError);
    EXPECT_FALSE(driver.Initialised());
    EXPECT_EQ(driver.SetFrequency(450000000), std::nullopt);

    PublicVars.RunningInIDE = true;
    for (const bool withHandler : {true, false}) {
        SCOPED_TRACE(withHandler ? "without the frame" : "without a handler");
        clsAD9951 initialised;
        // The set-up needs the full handler, so the failing one, or none, is put in its place only
        // afterwards.
        initialised.IFHandler(handler);
        initialised.Initialise();
        initialised.IFHandler(withHandler ? std::make_shared<RecordingHandler>(RecordingHandler::LikeFT232R())
                                          : nullptr);
        EXPECT_EQ(initialised.SetFrequency(2000000000), 1800479999);
        // The word is stored although its frame could not be sent.
        EXPECT_EQ(initialised.CurrentTuningWord(), 2147483647);
        EXPECT_EQ(initialised.SetFrequency(450000000), 450000000);  // its busy flag was released
    }
}
