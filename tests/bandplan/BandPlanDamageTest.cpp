/*
 * Feeds damaged band plan files to the loader and checks what is kept, what falls back to a
 * default and what the user is told. Nearly every test spoils one good plan in a known place, adds
 * it as a file, selects it and then reads the band record and the messages shown. Sub-band blocks
 * are read when the plan is selected, preset blocks only by LoadPresetSettings, so damage in a
 * preset comes to light later. Once damage has been found, saving must leave the file's bytes
 * alone, even after the record has changed.
 */
#include "BandPlanFixture.h"

#include "platform/VBError.h"

#include <QDir>

#include <string_view>

using namespace modBandPlan;

namespace {

// One way to spoil a plan, with the whole file content it gives; lines count from 1.
struct DamageCase {
    const char* name;
    QByteArray content;
    int line;  // the line the message names
};

// Its third line holds a NUL among other bytes that are not text. It is an array so that sizeof
// knows its full length: read as a plain C string it would end at the NUL.
const char Garbage[] = "[MainBand]\r\nNumSubBands=1\r\n\x01\xff\x00\x7f garbage\r\n";

// The good plan that the tests spoil. The expected line numbers count on this order, so a line
// added or moved here shifts them. The preset section has to stay last, because one test appends a
// key that must fall into it.
const QByteArray Plan = "[MainBand]\r\n"           // 1
                        "NumSubBands=1\r\n"         // 2
                        "ActiveSubBand=1\r\n"       // 3
                        "[SubBand.0]\r\n"           // 4
                        "FreqCurrent=7000000\r\n"   // 5
                        "ActivePreset=2\r\n"        // 6
                        "DemodMode=1\r\n"           // 7
                        "TuneStep=100\r\n"          // 8
                        "[SubBand.1]\r\n"           // 9
                        "FreqCurrent=7100000\r\n"   // 10
                        "[Preset.0.2]\r\n"          // 11
                        "FreqCurrent=7001000\r\n"   // 12
                        "DemodMode=2\r\n";          // 13

// Replaces every occurrence of the text and returns the plan unchanged when there is none, so
// `from` must match exactly one place: "DemodMode=1" meets only the sub-band's key, as the preset
// has DemodMode=2.
QByteArray With(const QByteArray& from, const QByteArray& to) {
    QByteArray text = Plan;
    return text.replace(from, to);
}

}  // namespace

using BandPlanDamage = BandPlanFixture;

TEST_F(BandPlanDamage, DamagedPlanIsReportedOnceLoadedWithDefaultsAndNeverWritten) {
    const DamageCase cases[] = {
        {"binary garbage", QByteArray(Garbage, sizeof Garbage - 1), 3},
        {"NumSubBands 99", With("NumSubBands=1", "NumSubBands=99"), 2},
        {"ActiveSubBand beyond NumSubBands", With("ActiveSubBand=1", "ActiveSubBand=5"), 3},
        {"negative ActivePreset", With("ActivePreset=2", "ActivePreset=-5"), 6},
        {"DemodMode 42", With("DemodMode=1", "DemodMode=42"), 7},
        {"letters in a Long key", With("TuneStep=100", "TuneStep=abc"), 8},
        {"an empty Long key", With("FreqCurrent=7100000", "FreqCurrent="), 10},
        {"a Long out of range", With("FreqCurrent=7000000", "FreqCurrent=99999999999"), 5},
        {"two faults", With("DemodMode=1\r\nTuneStep=100", "DemodMode=9\r\nTuneStep=x"), 7},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts afresh, so that the single message counted below is its own.
        ResetForTest();
        dialogs.shown.clear();
        const int index = AddPlan(QStringLiteral("Damaged"), c.content);
        MainBandRecord& band = Select(index);

        EXPECT_TRUE(band.Loaded);
        ASSERT_EQ(Messages().size(), 1) << Messages().join('\n').toStdString();
        EXPECT_TRUE(Messages()[0].contains(QDir::toNativeSeparators(band.FileName)));
        EXPECT_TRUE(Messages()[0].contains(QStringLiteral("at line %1 ").arg(c.line))) << Messages()[0].toStdString();
        // Whatever the file says, the record must come out within its limits: at most 17
        // sub-bands, an active one among them, and a preset of -1 or more.
        EXPECT_LE(band.NumSubBands, 17);
        EXPECT_LE(band.ActiveSubBand, band.NumSubBands);
        EXPECT_GE(band.SubBands[0].ActivePreset, -1);
        EXPECT_LE(band.SubBands[0].Settings.DemodMode, 7);

        // The preset is loaded and the caption and blocks are changed first, so that there is
        // something to save; otherwise an untouched file would prove nothing. None of these steps
        // may bring a second message.
        LoadPresetSettings(index, 0, 2);
        band.Caption = QStringLiteral("Changed");
        ChangeEveryBlock(band);
        SaveBandPlans();
        EXPECT_EQ(FileBytes(index), c.content) << "the user's file stays as it was";
        EXPECT_EQ(Messages().size(), 1);
    }
}

// Damage counts by block: one value that does not convert leaves its own block marked as not
// loaded, while the next sub-band's block is loaded as usual.
TEST_F(BandPlanDamage, BlockWithAValueThatDoesNotConvertIsNotLoaded) {
    const MainBandRecord& band = Select(AddPlan(QStringLiteral("Damaged"), With("TuneStep=100", "TuneStep=abc")));
    const BandSettings& block = band.SubBands[0].Settings;
    EXPECT_FALSE(block.Loaded);
    EXPECT_EQ(block.TuneStep, 1000) << "the default";
    EXPECT_EQ(block.DemodMode, 1) << "the other keys are read";
    EXPECT_TRUE(band.SubBands[1].Settings.Loaded);
}

TEST_F(BandPlanDamage, OutOfRangeValuesTakeTheirDefaults) {
    const MainBandRecord& band = Select(AddPlan(
        QStringLiteral("Damaged"),
        With("ActivePreset=2", "ActivePreset=18").replace("DemodMode=1", "DemodMode=42").replace("NumSubBands=1", "NumSubBands=-3")));
    // Neither -3 nor 18 is pulled to the nearest limit: the count becomes 17 and the preset -1.
    // ActiveSubBand was good in the file and keeps its 1.
    EXPECT_EQ(band.NumSubBands, 17);
    EXPECT_EQ(band.ActiveSubBand, 1);
    EXPECT_EQ(band.SubBands[0].ActivePreset, -1);
    EXPECT_EQ(band.SubBands[0].Settings.DemodMode, 0);
}

// The LMS filters' Mu and leakage factor are read into the LMS panel's ranges (0.00001 to 1): a
// Mu of 5 or -1, or a leakage of 1e308, made every block of the filter diverge.
TEST_F(BandPlanDamage, LMSMuAndLeakageAreTakenIntoThePanelsRanges) {
    struct Case {
        const char* key;
        const char* text;
        double read;
    };
    const Case cases[] = {
        {"LMSNRMu", "5", 1.0},
        {"LMSNRMu", "-1", 0.00001},
        {"LMSNRMu", "0", 0.00001},
        {"LMSNRMu", "0.02", 0.02},
        {"LMSNRLeakageFactor", "1e308", 1.0},
        {"LMSNRLeakageFactor", "0.99999", 0.99999},
        {"LMSNotchMu", "1.5", 1.0},
        {"LMSNotchMu", "0.00001", 0.00001},
        {"LMSNotchLeakageFactor", "-0.5", 0.00001},
        {"LMSNotchLeakageFactor", "0.5", 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << "=" << c.text);
        ResetForTest();
        dialogs.shown.clear();
        // The key goes on a line of its own after TuneStep, inside [SubBand.0]; the line end that
        // followed TuneStep now closes it.
        const QByteArray line = QByteArray("TuneStep=100\r\n") + c.key + "=" + c.text;
        const MainBandRecord& band = Select(AddPlan(QStringLiteral("LMS"), With("TuneStep=100", line)));
        const BandSettings& block = band.SubBands[0].Settings;
        const std::string_view key = c.key;
        // The comparison below is exact, so a value within the range, such as 0.02, has to come
        // through unchanged.
        const double read = key == "LMSNRMu"              ? block.LMSNRMu
                            : key == "LMSNRLeakageFactor" ? block.LMSNRLeakageFactor
                            : key == "LMSNotchMu"         ? block.LMSNotchMu
                                                          : block.LMSNotchLeakageFactor;
        // A value outside the range is moved to the nearer end without counting as damage: the
        // block is loaded and no message appears.
        EXPECT_TRUE(block.Loaded);
        EXPECT_EQ(read, c.read);
        EXPECT_TRUE(Messages().isEmpty());
    }
}

TEST_F(BandPlanDamage, PresetBlockDamageFoundOnUseKeepsTheFile) {
    const QByteArray content = With("DemodMode=2", "DemodMode=zz");
    const int index = AddPlan(QStringLiteral("Damaged"), content);
    MainBandRecord& band = Select(index);
    // Selecting the plan does not read the preset block, so its bad DemodMode is not noticed until
    // the preset is loaded.
    EXPECT_TRUE(Messages().isEmpty());
    LoadPresetSettings(index, 0, 2);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("at line 13 (DemodMode=zz)"))) << Messages()[0].toStdString();
    EXPECT_FALSE(band.SubBands[0].Presets[2].Settings.Loaded);
    band.Caption = QStringLiteral("Changed");
    ChangeEveryBlock(band);
    // The damage was found after the plan had loaded cleanly, and it must still stop this save.
    SaveBandPlan(band);
    EXPECT_EQ(FileBytes(index), content);
}

TEST_F(BandPlanDamage, PresetIndexesOutsideThePlanRaiseSubscriptOutOfRange) {
    const int index = AddPlan(QStringLiteral("Plan"), Plan);
    Select(index);
    // 18 is one above the highest sub-band count, -1 lies below the first preset, and index + 1 is
    // past the only plan added.
    EXPECT_THROW(LoadPresetSettings(index, 18, 0), SubscriptError);
    EXPECT_THROW(LoadPresetSettings(index, 0, -1), SubscriptError);
    EXPECT_THROW(LoadPresetSettings(index + 1, 0, 0), SubscriptError);
}

// Binary data at the end of a plan (a copy cut short, a crash while it was edited): what comes
// before the line that holds it is used; the file is still not written in the run.
TEST_F(BandPlanDamage, APlanDamagedAtItsEndKeepsWhatComesBeforeTheDamage) {
    const char tail[] = "RITCurrent=5\r\nTune\0\x01\xff\r\n[SubBand.2]\r\nFreqMin=1\r\n";
    const QByteArray content = Plan + QByteArray(tail, sizeof tail - 1);
    const int index = AddPlan(QStringLiteral("Damaged"), content);
    MainBandRecord& band = Select(index);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("at line 15 (it holds binary data)"))) << Messages()[0].toStdString();
    EXPECT_EQ(band.NumSubBands, 1);
    EXPECT_EQ(band.ActiveSubBand, 1);
    EXPECT_TRUE(band.SubBands[0].Visible);
    EXPECT_EQ(band.SubBands[0].Settings.FreqCurrent, 7000000);
    EXPECT_EQ(band.SubBands[0].ActivePreset, 2);
    EXPECT_TRUE(band.SubBands[1].Visible);
    // Its section stands after the damaged line, so it is not read, although its own text is
    // intact.
    EXPECT_FALSE(band.SubBands[2].Visible);
    EXPECT_EQ(band.SubBands[0].Presets[2].Settings.FreqCurrent, 7001000);
    // The preset is read from the part before the damage, and loading it does not report the same
    // damage again.
    LoadPresetSettings(index, 0, 2);
    EXPECT_EQ(band.SubBands[0].Presets[2].Settings.RITCurrent, 5) << "the last intact line";

    band.Caption = QStringLiteral("Changed");
    ChangeEveryBlock(band);
    SaveBandPlans();
    EXPECT_EQ(FileBytes(index), content);
    EXPECT_EQ(Messages().size(), 1);
}

// A centre at a Long's end once ended the program from the tracking timer's capture.
TEST_F(BandPlanDamage, ANotchCentreBeyondTheSoundCardsSpanIsDamage) {
    // Both ends, 48000 and -48000, still belong to the range; 48001 is the first value past it.
    for (const auto& [value, damaged] : {std::pair{"48000", false}, std::pair{"-48000", false},
                                         std::pair{"48001", true}, std::pair{"2147483647", true}}) {
        SCOPED_TRACE(value);
        ResetForTest();
        dialogs.shown.clear();
        const MainBandRecord& band =
            Select(AddPlan(QStringLiteral("Notch"), With("TuneStep=100", QByteArray("NotchFilterCenter=") + value)));
        EXPECT_EQ(Messages().size(), damaged ? 1 : 0);
        // A centre outside the range becomes the default 1000 and is not cut to 48000.
        EXPECT_EQ(band.SubBands[0].Settings.NotchFilterCenter, damaged ? 1000 : QByteArray(value).toInt());
    }
}
