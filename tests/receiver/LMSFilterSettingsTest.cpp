#include "dsp/LMSFilterPresets.h"
#include "dsp/clsLMSFilter_S.h"
#include "platform/SettingsStore.h"
#include "receiver/LMSFilterSettings.h"
#include "support/TemporarySettings.h"

#include <gtest/gtest.h>


namespace {

class LMSFilterSettings : public ::testing::Test {
protected:
    QStringList FileLines() const
    {
        FlushSettings();
        return settings.FileLines();
    }

    TemporarySettings settings;
};

}  // namespace

TEST_F(LMSFilterSettings, WritesEachPresetThenTheCurrentValuesInOrder)
{
    clsLMSFilter_S reducer;
    SetUpLMSNoiseReducer(reducer);
    reducer.Strength(2);  // stores strength 0 again; strength 2 is now the current one
    reducer.Mu(0.5);
    reducer.Active(true);
    SaveSettings(reducer);

    QStringList expected{"[LMSNoiseReducer]"};
    const char* mus[] = {"0.02", "0.002", "2e-04"};  // the store's shortest number texts
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i);
        expected << "FilterTaps(" + n + ")=512" << "DelayLineLen(" + n + ")=128"
                 << "Mu(" + n + ")=" + mus[i] << "LeakageFactor(" + n + ")=0.99999"
                 << "NormaliseGain(" + n + ")=True" << "Algorithm(" + n + ")=True";
    }
    expected << "FilterTaps=512" << "DelayLineLen=128" << "Mu=0.5" << "LeakageFactor=0.99999"
             << "NormaliseGain=True" << "Algorithm=1" << "FilterMode=0" << "Active=True";
    EXPECT_EQ(FileLines().join("\n").toStdString(), expected.join("\n").toStdString());
}

TEST_F(LMSFilterSettings, RestoreReadsTheCurrentValuesThroughTheSetters)
{
    SaveSetting("LMSNotchFilter", "FilterTaps", "512");
    SaveSetting("LMSNotchFilter", "DelayLineLen", "256");  // the filter's longest
    SaveSetting("LMSNotchFilter", "Mu", "1");
    SaveSetting("LMSNotchFilter", "Active", "True");
    SaveSetting("LMSNotchFilter", "Algorithm", "not a number");
    clsLMSFilter_S notch;
    SetUpLMSNotchFilter(notch);
    RestoreSettings(notch);
    EXPECT_EQ(notch.FilterTaps(), 512);
    EXPECT_EQ(notch.DelayLineLen(), 256);
    EXPECT_EQ(notch.Mu(), 1.0);
    EXPECT_TRUE(notch.Active());
    EXPECT_EQ(notch.Algorithm(), 0);  // unreadable: kept
    EXPECT_DOUBLE_EQ(notch.LeakageFactor(), 0.99999);  // missing: kept
    EXPECT_EQ(notch.FilterMode(), 1);
    for (size_t k = 0; k < 512; ++k) ASSERT_EQ(notch.Coeffs()[k], 1.0f);  // adaptation restarted
}

// Values the LMS panel could not set (Mu and leakage 0.00001 to 1, taps 17 to 512, delay 0 to
// 256, the filter's longest) or that are not finite keep the current ones.
TEST_F(LMSFilterSettings, RestoreKeepsValuesOutsideThePanelsRanges)
{
    struct Row {
        const char* key;
        const char* text;
    };
    const Row rows[] = {
        {"Mu", "nan"},          {"Mu", "inf"},           {"Mu", "1.5"},        {"Mu", "0"},
        {"LeakageFactor", "-inf"}, {"LeakageFactor", "2"}, {"LeakageFactor", "0.000001"},
        {"FilterTaps", "600"},  {"FilterTaps", "16"},    {"DelayLineLen", "-4"}, {"DelayLineLen", "257"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.key << "=" << row.text);
        SaveSetting("LMSNotchFilter", row.key, row.text);
        clsLMSFilter_S notch;
        SetUpLMSNotchFilter(notch);
        RestoreSettings(notch);
        EXPECT_EQ(notch.FilterTaps(), 49);
        EXPECT_EQ(notch.DelayLineLen(), 128);
        EXPECT_EQ(notch.Mu(), 0.02);
        EXPECT_EQ(notch.LeakageFactor(), 0.99999);
    }
}

// Each strength's record comes back as written, the current values untouched; a value its
// record cannot hold is reported and the record keeps the built-in one.
TEST_F(LMSFilterSettings, RestorePresetsPutsBackEachStrengthsRecord)
{
    clsLMSFilter_S written;
    SetUpLMSNoiseReducer(written);
    written.Strength(1);
    written.FilterTaps(100);
    written.DelayLineLen(20);
    written.Mu(0.3);
    written.Algorithm(0);
    written.NormaliseGain(false);
    written.Strength(2);
    written.DelayLineLen(9);
    written.LeakageFactor(0.5);
    written.Strength(0);
    SaveSettings(written);

    struct Record {
        int32_t taps, delay;
        double mu;
        int32_t algorithm;
    };
    const struct {
        const char* key;
        const char* text;  // a hand edit of strength 1's record; empty keeps the file
        Record expected;   // strength 1's
    } rows[] = {{"", "", {100, 20, 0.3, 0}},
                {"FilterTaps(1)", "513", {512, 20, 0.3, 0}},
                {"Mu(1)", "-0.1", {100, 20, 0.002, 0}},
                {"DelayLineLen(1)", "x", {100, 128, 0.3, 0}},
                {"Algorithm(1)", "2", {100, 20, 0.3, 1}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        if (*row.key != 0) SaveSetting("LMSNoiseReducer", row.key, row.text);
        clsLMSFilter_S reducer;
        SetUpLMSNoiseReducer(reducer);
        reducer.Mu(0.7);
        RestorePresets(reducer);
        EXPECT_EQ(reducer.Mu(), 0.7) << "the current values stay";
        reducer.Strength(1);
        EXPECT_EQ(reducer.FilterTaps(), row.expected.taps);
        EXPECT_EQ(reducer.DelayLineLen(), row.expected.delay);
        EXPECT_EQ(reducer.Mu(), row.expected.mu);
        EXPECT_EQ(reducer.Algorithm(), row.expected.algorithm);
        EXPECT_FALSE(reducer.NormaliseGain());
        reducer.Strength(2);
        EXPECT_EQ(reducer.DelayLineLen(), 9);
        EXPECT_EQ(reducer.LeakageFactor(), 0.5);
        EXPECT_EQ(reducer.Mu(), 0.0002);
        SaveSettings(written);  // puts the file back for the next row
    }
}
