// The AD9835 driver: its start-up words, the six words of a frequency write, its own failure
// path and its refresh from the VFO.

#include "RecordingHandler.h"

#include "app/PublicVars.h"
#include "platform/SettingsStore.h"
#include "platform/VBError.h"
#include "support/TemporarySettings.h"
#include "tuning/clsAD9835.h"
#include "tuning/clsVFO.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Log = RecordingHandler::Log;

// The six words of the tuning word with the bytes given, most significant first.
Log FrequencyWords(uint8_t w3, uint8_t w2, uint8_t w1, uint8_t w0) {
    return {LogLine("Out16", {0x8000}),      LogLine("Out16", {0xC000}),      LogLine("Out16", {0x3300 + w3}),
            LogLine("Out16", {0x2200 + w2}), LogLine("Out16", {0x3100 + w1}), LogLine("Out16", {0x2000 + w0}),
            "UpdateDevice"};
}

// At the models' clock of 50 MHz, initialised on a recording handler.
struct AD9835 : ::testing::Test {
    AD9835() {
        driver.IFHandler(handler);
        driver.ClkIn(50000000);
        driver.Initialise();
        handler->log.clear();
    }
    ~AD9835() override { ResetPublicVarsForTest(); }

    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
    clsAD9835 driver;
};

}  // namespace

TEST_F(AD9835, SetFrequencySendsSixWordsWithinBothLimits) {
    EXPECT_DOUBLE_EQ(driver.TuningFactor(), 8.589934592);
    struct Case {
        const char* what;
        std::function<void(clsAD9835&)> writes;
        int32_t request, result, word;
        Log log;
    };
    const Case cases[] = {
        {"455 kHz", [](clsAD9835&) {}, 4550000, 4550000, 39084202, FrequencyWords(0x02, 0x54, 0x60, 0xAA)},
        {"7 MHz", [](clsAD9835&) {}, 70000000, 70000000, 601295421, FrequencyWords(0x23, 0xD7, 0x0A, 0x3D)},
        {"scaling 2 tops below half the clock",
         [](clsAD9835& d) {
             d.FreqScaling(2);
             d.BaseFrequency(0);
         },
         250000000, 249999999, 2147483639, FrequencyWords(0x7F, 0xFF, 0xFF, 0xF7)},
        {"below MinFreq", [](clsAD9835& d) { d.MinFreq(4550000); }, 0, 4550000, 39084202,
         FrequencyWords(0x02, 0x54, 0x60, 0xAA)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsAD9835 d;
        auto recording = std::make_shared<RecordingHandler>();
        d.IFHandler(recording);
        d.ClkIn(50000000);
        c.writes(d);
        d.Initialise();
        recording->log.clear();
        EXPECT_EQ(d.SetFrequency(c.request), c.result);
        EXPECT_EQ(d.CurrentTuningWord(), c.word);
        EXPECT_EQ(recording->log, c.log);
    }
}

// A word that does not fit, a missing handler or a member the handler lacks ends the call with
// no result and nothing more sent, in development mode too, and blocks no later call.
TEST_F(AD9835, AFailedFrequencyWriteSendsNothingMoreAndReturnsNothing) {
    PublicVars.RunningInIDE = true;
    driver.SetFrequency(70000000);
    handler->log.clear();

    driver.MaxFreq(500000000);
    EXPECT_EQ(driver.SetFrequency(250000000), std::nullopt);
    EXPECT_EQ(driver.CurrentTuningWord(), 601295421);  // kept
    EXPECT_TRUE(handler->log.empty());

    driver.IFHandler(nullptr);
    EXPECT_EQ(driver.SetFrequency(4550000), std::nullopt);
    EXPECT_EQ(driver.CurrentTuningWord(), 39084202);  // the word is worked out before the handler is needed

    auto withoutOut16 = std::make_shared<RecordingHandler>(QStringList{"Out16"});
    driver.IFHandler(withoutOut16);
    EXPECT_EQ(driver.SetFrequency(70000000), std::nullopt);
    EXPECT_TRUE(withoutOut16->log.empty());

    driver.IFHandler(handler);
    EXPECT_EQ(driver.SetFrequency(70000000), 70000000);
    EXPECT_EQ(handler->log, FrequencyWords(0x23, 0xD7, 0x0A, 0x3D));
}

// Each Initialise takes the clock and base saved before, sets the lines and sends the three
// control words, each framed by the update line; it writes no frequency.
TEST(AD9835Settings, InitialiseRestoresClockAndBaseAndSendsTheControlWords) {
    TemporarySettings settings;
    clsAD9835 saving;
    saving.RxName("RXModel.Test");
    saving.ClkIn(50000000);
    saving.BaseFrequency(-3);
    saving.SaveSettings();
    FlushSettings();
    EXPECT_EQ(settings.FileLines(), QStringList({"[RXModel.Test]", "CLKIn=50000000", "BaseFrequency=-3"}));
    ResetSettingsForTest();  // a new run reads the file

    clsAD9835 driver;
    auto handler = std::make_shared<RecordingHandler>();
    driver.IFHandler(handler);
    driver.RxName("RXModel.Test");
    EXPECT_EQ(driver.Initialise(), 0);
    EXPECT_EQ(driver.ClkIn(), 50000000);
    EXPECT_EQ(driver.BaseFrequency(), -3);
    EXPECT_EQ(driver.MaxFreq(), 249999970);
    EXPECT_EQ(driver.MinFreq(), -250000030);
    Log start = {"sData 0", "SCLCK 0", "IOUPD 0", "IOUPD 1", "sData 0", "SCLCK 1"};
    for (const int control : {0xF8, 0xC0, 0x80}) {
        start = Concat(start, {"IOUPD 0", LogLine("Out8", {control}), "Out8 0", "IOUPD 1"});
    }
    EXPECT_EQ(handler->log, start);

    handler->log.clear();
    driver.ClkIn(5000000);
    driver.Initialise();  // a later one restores again and sends the same
    EXPECT_EQ(driver.ClkIn(), 50000000);
    EXPECT_EQ(handler->log, start);

    clsAD9835 lacking;
    lacking.IFHandler(std::make_shared<RecordingHandler>(RecordingHandler::LikeFT232R()));
    EXPECT_THROW(lacking.Initialise(), MissingMemberError);
    EXPECT_FALSE(lacking.Initialised());
}

// Refresh re-tunes to the VFO's oscillator frequency with the clock as it is now.
TEST_F(AD9835, RefreshSendsTheWordOfTheVFOsOscillatorFrequencyAtThePresentClock) {
    EXPECT_THROW(driver.Refresh(), NoObjectError);
    EXPECT_FALSE(driver.CMDOutActive());

    auto vfo = std::make_shared<clsVFO>();
    vfo->OscOut(70000000);
    PublicVars.VFO = vfo;
    driver.Refresh();
    EXPECT_EQ(handler->log, FrequencyWords(0x23, 0xD7, 0x0A, 0x3D));

    handler->log.clear();
    driver.ClkIn(50000100);  // as calibration writes it
    driver.Refresh();
    EXPECT_EQ(driver.CurrentTuningWord(), 601294219);
    EXPECT_EQ(handler->log, FrequencyWords(0x23, 0xD7, 0x05, 0x8B));
    EXPECT_FALSE(driver.CMDOutActive());

    handler->log.clear();
    driver.CMDOutActive(true);  // a refresh already sending
    driver.Refresh();
    EXPECT_TRUE(handler->log.empty());
}
