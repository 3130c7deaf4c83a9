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

using Calls = std::vector<std::string>;

Calls FrequencyWords(const char* w3, const char* w2, const char* w1, const char* w0) {
    return {"Out16 8000",
            "Out16 C000",
            std::string("Out16 33") + w3,
            std::string("Out16 22") + w2,
            std::string("Out16 31") + w1,
            std::string("Out16 20") + w0,
            "UpdateDevice"};
}

// At the models' clock of 50 MHz, initialised on a recording handler.
struct AD9835 : ::testing::Test {
    AD9835() {
        driver.IFHandler(handler);
        driver.ClkIn(50000000);
        driver.Initialise();
        handler->calls.clear();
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
        Calls calls;
    };
    const Case cases[] = {
        {"455 kHz", [](clsAD9835&) {}, 4550000, 4550000, 39084202, FrequencyWords("02", "54", "60", "AA")},
        {"7 MHz", [](clsAD9835&) {}, 70000000, 70000000, 601295421, FrequencyWords("23", "D7", "0A", "3D")},
        {"scaling 2 tops below half the clock",
         [](clsAD9835& d) {
             d.FreqScaling(2);
             d.BaseFrequency(0);
         },
         250000000, 249999999, 2147483639, FrequencyWords("7F", "FF", "FF", "F7")},
        {"below MinFreq", [](clsAD9835& d) { d.MinFreq(4550000); }, 0, 4550000, 39084202,
         FrequencyWords("02", "54", "60", "AA")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsAD9835 d;
        auto recording = std::make_shared<RecordingHandler>();
        d.IFHandler(recording);
        d.ClkIn(50000000);
        c.writes(d);
        d.Initialise();
        recording->calls.clear();
        EXPECT_EQ(d.SetFrequency(c.request), c.result);
        EXPECT_EQ(d.CurrentTuningWord(), c.word);
        EXPECT_EQ(recording->calls, c.calls);
    }
}

// A word that does not fit, a missing handler or a member the handler lacks ends the call with
// no result and nothing more sent, in development mode too, and blocks no later call.
TEST_F(AD9835, AFailedFrequencyWriteSendsNothingMoreAndReturnsNothing) {
    PublicVars.RunningInIDE = true;
    driver.SetFrequency(70000000);
    handler->calls.clear();

    driver.MaxFreq(500000000);
    EXPECT_EQ(driver.SetFrequency(250000000), std::nullopt);
    EXPECT_EQ(driver.CurrentTuningWord(), 601295421);  // kept
    EXPECT_TRUE(handler->calls.empty());

    driver.IFHandler(nullptr);
    EXPECT_EQ(driver.SetFrequency(4550000), std::nullopt);
    EXPECT_EQ(driver.CurrentTuningWord(), 39084202);  // the word is worked out before the handler is needed

    auto withoutOut16 = std::make_shared<RecordingHandler>(QStringList{"Out16"});
    driver.IFHandler(withoutOut16);
    EXPECT_EQ(driver.SetFrequency(70000000), std::nullopt);
    EXPECT_TRUE(withoutOut16->calls.empty());

    driver.IFHandler(handler);
    EXPECT_EQ(driver.SetFrequency(70000000), 70000000);
    EXPECT_EQ(handler->calls, FrequencyWords("23", "D7", "0A", "3D"));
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
    const Calls start = {"sData 0", "SCLCK 0", "IOUPD 0", "IOUPD 1", "sData 0", "SCLCK 1",
                         "IOUPD 0", "Out8 F8", "Out8 00", "IOUPD 1",
                         "IOUPD 0", "Out8 C0", "Out8 00", "IOUPD 1",
                         "IOUPD 0", "Out8 80", "Out8 00", "IOUPD 1"};
    EXPECT_EQ(handler->calls, start);

    handler->calls.clear();
    driver.ClkIn(5000000);
    driver.Initialise();  // a later one restores again and sends the same
    EXPECT_EQ(driver.ClkIn(), 50000000);
    EXPECT_EQ(handler->calls, start);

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
    EXPECT_EQ(handler->calls, FrequencyWords("23", "D7", "0A", "3D"));

    handler->calls.clear();
    driver.ClkIn(50000100);  // as calibration writes it
    driver.Refresh();
    EXPECT_EQ(driver.CurrentTuningWord(), 601294219);
    EXPECT_EQ(handler->calls, FrequencyWords("23", "D7", "05", "8B"));
    EXPECT_FALSE(driver.CMDOutActive());

    handler->calls.clear();
    driver.CMDOutActive(true);  // a refresh already sending
    driver.Refresh();
    EXPECT_TRUE(handler->calls.empty());
}
