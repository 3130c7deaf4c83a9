/*
 * Checks that a noise blanker's settings survive a save and a restore through the settings store,
 * and that a restore leaves alone what it cannot read. Both tests work on a temporary settings
 * fixture and a blanker whose name picks its section of the file.
 */
#include "receiver/NoiseBlankerSettings.h"

#include "dsp/clsNoiseBlanker.h"
#include "platform/SettingsStore.h"
#include "support/TemporarySettings.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

class NoiseBlankerSettings : public ::testing::Test {
protected:
    TemporarySettings settings;
};

clsNoiseBlanker Named()
{
    clsNoiseBlanker nb;
    // The name has to match the section the tests look for, [NoiseBlanker], and the one they write
    // to directly.
    nb.Name = "NoiseBlanker";
    return nb;
}

}  // namespace

TEST_F(NoiseBlankerSettings, RoundTripsThroughTheStoreInItsOrder)
{
    clsNoiseBlanker saved = Named();
    saved.Active(true);
    saved.Threshold(25.0f);
    saved.BlankerAlgorithm(1);
    saved.IQMode(true);
    saved.BlankingOpt(1);
    SaveSettings(saved);
    // The file is read directly below, so pending writes must reach it first.
    FlushSettings();
    QFile file(settings.FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[NoiseBlanker]")) << text.constData();
    // Each key is compared with the next, so four comparisons fix the order of all five.
    EXPECT_LT(text.indexOf("Active=True"), text.indexOf("Threshold=25"));
    EXPECT_LT(text.indexOf("Threshold=25"), text.indexOf("BlankerAlgorithm=1"));
    EXPECT_LT(text.indexOf("BlankerAlgorithm=1"), text.indexOf("IQMode=True"));
    EXPECT_LT(text.indexOf("IQMode=True"), text.indexOf("BlankingOpt=1"));

    ResetSettingsForTest();
    clsNoiseBlanker restored = Named();
    RestoreSettings(restored);
    EXPECT_TRUE(restored.Active());
    EXPECT_EQ(restored.Threshold(), 25.0f);
    EXPECT_EQ(restored.BlankerAlgorithm(), 1);
    EXPECT_TRUE(restored.IQMode());
    EXPECT_EQ(restored.BlankingOpt(), 1);
}

TEST_F(NoiseBlankerSettings, MissingOrUnreadableKeysKeepTheCurrentValues)
{
    SaveSetting("NoiseBlanker", "Threshold", "loud");
    // "-1" counts as true, whereas "loud" is no number and leaves the threshold at 15; BlankingOpt
    // has no key here and stays 2.
    SaveSetting("NoiseBlanker", "Active", "-1");
    clsNoiseBlanker nb = Named();
    nb.Threshold(15.0f);
    nb.BlankingOpt(2);
    RestoreSettings(nb);
    EXPECT_TRUE(nb.Active());
    EXPECT_EQ(nb.Threshold(), 15.0f);
    EXPECT_EQ(nb.BlankingOpt(), 2);
}
