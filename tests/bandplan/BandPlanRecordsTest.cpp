/*
 * Checks the records themselves: the defaults a new plan gets, what remains of them when there is
 * no file to read, and which index and frequency values count as valid. Defaults are made by
 * InitialiseBandPlan and then overlaid by LoadBandPlan, so some tests stop after the first step
 * and others go through Select for both.
 */
#include "BandPlanFixture.h"

#include <QDateTime>
#include <QSet>

using namespace modBandPlan;

using BandPlanRecords = BandPlanFixture;

TEST_F(BandPlanRecords, NewPlanHasEighteenSubBandsOfEighteenUnusedPresets) {
    MainBandRecord& band = MainBands[AddPlan("Forty", {})];
    // The presets are stamped with the current time, so the test brackets it between two readings.
    // In this format text order is time order, and strings can be compared directly.
    const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(InitialiseBandPlan(band));
    const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    // NumSubBands is the index of the last sub-band, not a count: 17 stands for slots 0 to 17.
    EXPECT_EQ(band.NumSubBands, 17);
    for (int i = 0; i < SubBandsPerBand; ++i) {
        const SubBandRecord& subBand = band.SubBands[i];
        EXPECT_EQ(subBand.Name, QStringLiteral("Forty.SubBand(%1)").arg(i));
        EXPECT_EQ(subBand.Caption, QStringLiteral("S%1").arg(i + 1));
        EXPECT_EQ(subBand.Description, QStringLiteral("SubBand #%1").arg(i + 1));
        EXPECT_EQ(subBand.ActivePreset, -1);
        EXPECT_FALSE(subBand.Visible);
        QSet<QString> names;
        for (int j = 0; j < PresetsPerSubBandSlots; ++j) {
            const PresetRecord& preset = subBand.Presets[j];
            EXPECT_TRUE(preset.Name.endsWith(QStringLiteral(".Preset(%1)").arg(j)));
            names.insert(preset.Name);
            EXPECT_EQ(preset.Caption, QStringLiteral("P%1").arg(j + 1));
            EXPECT_EQ(preset.Description, QStringLiteral("Preset%1").arg(j + 1));
            EXPECT_EQ(preset.Settings.FreqCurrent, -1);
            EXPECT_TRUE(preset.When >= before && preset.When <= after) << preset.When.toStdString();
        }
        EXPECT_EQ(names.size(), PresetsPerSubBandSlots);
    }
}

TEST_F(BandPlanRecords, PlanWhoseFileCannotBeOpenedKeepsTheDefaultsAndCountsAsLoaded) {
    // Registered directly, because AddPlan would create the file.
    const int index = modBandPlan::AddMainBand(folder.path(), QStringLiteral("Missing.bpl")).Index;
    const MainBandRecord& band = Select(index);

    EXPECT_TRUE(band.Loaded);
    EXPECT_TRUE(Messages().isEmpty()) << "a missing file is no damage";
    EXPECT_EQ(band.SubBands[17].Caption, QStringLiteral("S18"));
    EXPECT_EQ(band.SubBands[0].Presets[17].Caption, QStringLiteral("P18"));
    // The sub-bands' blocks hold the reader's defaults.
    const BandSettings& block = band.SubBands[0].Settings;
    EXPECT_TRUE(block.Loaded);
    EXPECT_EQ(block.RITCurrent, 12000);
    EXPECT_EQ(block.TuneStep, 1000);
    EXPECT_TRUE(block.AGCOn);
    EXPECT_EQ(block.IFFilterMode, 2);
    EXPECT_EQ(block.FilterHi, -1);
}

TEST_F(BandPlanRecords, InitialisingALoadedPlanChangesNothing) {
    MainBandRecord& band = Select(AddPlan("Fixture", Fixture("Fixture.bpl")));
    // Running the defaults again would turn this caption back into "S4" and the 5 below into 17.
    band.SubBands[3].Caption = QStringLiteral("Mine");
    band.NumSubBands = 5;
    EXPECT_TRUE(InitialiseBandPlan(band));
    EXPECT_EQ(band.SubBands[3].Caption, QStringLiteral("Mine"));
    EXPECT_EQ(band.NumSubBands, 5);
}

TEST_F(BandPlanRecords, PresetWithFrequencyZeroIsUnusedAndNotWritten) {
    MainBandRecord& band = Select(AddPlan("Fixture", Fixture("Fixture.bpl")));
    // 0 and 1 lie on either side of the limit: a preset is in use from frequency 1 upwards, so
    // slot 2 gets no section and slot 3 does.
    band.SubBands[0].Presets[2].Settings.FreqCurrent = 0;
    band.SubBands[0].Presets[3].Settings.FreqCurrent = 1;
    band.SubBands[0].Presets[3].Caption = QStringLiteral("Low");
    SaveBandPlan(band);
    const QByteArray bytes = FileBytes(band.Index);
    EXPECT_FALSE(bytes.contains("[Preset.0.2]"));
    EXPECT_TRUE(bytes.contains("[Preset.0.3]\r\nIndex=3\r\nName=Fixture.SubBand(0).Preset(3)\r\nCaption=Low\r\n"));
    // The unused preset with an old section keeps it as it was.
    EXPECT_TRUE(bytes.contains("[Preset.0.1]\r\nCaption=Empty\r\nFreqCurrent=0\r\n"));
}

TEST_F(BandPlanRecords, MainBandIndexOutsideTheListIsTheFirstPlan) {
    AddPlan("A", {});
    AddPlan("B", {});
    // With two plans the valid indexes are 0 and 1, so 2 is the first one past the end and falls
    // back to 0, as -1 does.
    EXPECT_EQ(MainBandIndexInRange(1), 1);
    EXPECT_EQ(MainBandIndexInRange(2), 0);
    EXPECT_EQ(MainBandIndexInRange(-1), 0);
}
