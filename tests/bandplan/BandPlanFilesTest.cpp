/*
 * Each test writes a plan file into a temporary folder, loads it into the records in MainBands,
 * changes those records or the file, saves, and compares the resulting bytes or a second reading.
 * The records and flags of modBandPlan are global, so the fixture resets them around each test. A
 * plan has to be added and then selected before its records hold what the file says. A settings
 * block must also be marked as changed before a save writes it, while the header and the texts
 * need no such mark.
 */
#include "BandPlanFixture.h"

#include "app/PublicVars.h"
#include "bandplan/BandPlanKeys.h"
#include "dsp/clsLMSFilter_S.h"
#include "receiver/ReceivePath.h"
#include "support/EndedProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <unistd.h>

using namespace modBandPlan;

namespace {

// Splitting at the line feed alone leaves the carriage return on each line, so a changed line end
// counts as a changed line.
QList<QByteArray> Lines(const QByteArray& bytes) { return bytes.split('\n'); }

}  // namespace

using BandPlanFiles = BandPlanFixture;

TEST_F(BandPlanFiles, SavedWithoutChangesOnlyTheHeaderKeysAreRewritten) {
    const QByteArray original = Fixture("Fixture.bpl");
    MainBandRecord& band = Select(AddPlan("Fixture", original));
    ASSERT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
    SaveBandPlans();

    // Lines are compared by position, which works only because a save without changes adds and
    // removes none. The size check also keeps after[i] in range.
    const QList<QByteArray> before = Lines(original);
    const QList<QByteArray> after = Lines(FileBytes(band.Index));
    ASSERT_EQ(before.size(), after.size()) << FileBytes(band.Index).toStdString();
    QList<QByteArray> changed;
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) changed << before[i] + " -> " + after[i];
    }
    // Index and Name are written, never read; "true" reads as True and is written so.
    EXPECT_EQ(changed, (QList<QByteArray>{"Index=7\r -> Index=0\r", "Name=OldName\r -> Name=Fixture\r",
                                          "Active=true\r -> Active=True\r"}));
}

TEST_F(BandPlanFiles, PlanNeverSelectedIsNotTouched) {
    const QByteArray original = Fixture("Fixture.bpl");
    Select(AddPlan("Selected", Fixture("CommaDecimals.bpl")));
    // Added but never selected, so this plan has a record and a file but its contents were never
    // read. A save over all plans must pass it by.
    const int other = AddPlan("Other", original);
    SaveBandPlans();
    EXPECT_EQ(FileBytes(other), original);
    EXPECT_FALSE(MainBands[other].Loaded);
}

TEST_F(BandPlanFiles, ASaveKeepsTheFilesLineEnds) {
    const QByteArray crlf = Fixture("Fixture.bpl");
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    for (const auto& [name, original] : {std::pair{"Windows", crlf}, std::pair{"Unix", lf}}) {
        SCOPED_TRACE(name);
        MainBandRecord& band = Select(AddPlan(QLatin1String(name), original));
        ChangeEveryBlock(band);  // every settings key written, most of them new lines
        SaveBandPlan(band);
        const QByteArray saved = FileBytes(band.Index);
        // New lines must have been added, or the next check would look only at line ends that were
        // there before.
        ASSERT_GT(saved.count('\n'), original.count('\n'));
        EXPECT_EQ(saved.count("\r\n"), original.contains('\r') ? saved.count('\n') : 0);
    }
}

TEST_F(BandPlanFiles, ValuesOfEveryTypeReadAndRoundTrip) {
    const int index = AddPlan("Fixture", Fixture("Fixture.bpl"));
    // Runs twice, on the fixture as read and on the saved copy, so both readings must give the
    // same values.
    auto check = [&](const MainBandRecord& band, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(band.Caption, QStringLiteral("Forty metres"));
        EXPECT_TRUE(band.Active);                       // "true"
        EXPECT_EQ(band.ActiveSubBand, 1);
        EXPECT_EQ(band.NumSubBands, 2);
        const SubBandRecord& cw = band.SubBands[0];
        EXPECT_EQ(cw.FreqMin, 7000000);
        EXPECT_EQ(cw.Settings.DemodMode, 2);
        EXPECT_EQ(cw.Settings.BFOCurrent, 800);
        EXPECT_TRUE(cw.Settings.LowSideLO);              // "-1"
        EXPECT_EQ(cw.Settings.AGCAttack, 2.5f);
        EXPECT_EQ(cw.Settings.LMSNRMu, 2.5e-5);
        EXPECT_EQ(cw.Settings.LMSNotchLeakageFactor, 0.5);
        // 12999 is kept as it stands; the second sub-band has 13000, which reads as 100.
        EXPECT_EQ(cw.Settings.NotchFilterWidth, 12999);
        const SubBandRecord& phone = band.SubBands[1];
        EXPECT_EQ(phone.Description, QStringLiteral("M\u00c4RZ"));  // Latin-1 in the file
        EXPECT_EQ(phone.Caption, QStringLiteral("ABCDEFGH"));
    };
    MainBandRecord& band = Select(index);
    check(band, "read");

    ChangeEveryBlock(band);
    // The added mark makes the description differ from the file's, so its line has to be written
    // anew. It is taken off again before the second check.
    band.SubBands[1].Description += QStringLiteral("!");
    SaveBandPlans();
    ASSERT_TRUE(FileBytes(index).contains("Caption=ABCDEFGH\r\n"));
    const QByteArray saved = FileBytes(index);
    // The bytes are fetched first because FileBytes finds the file through the record, which the
    // reset drops. The second reading then cannot pass on values left in memory.
    ResetForTest();
    MainBandRecord& again = Select(AddPlan("Again", saved));
    again.SubBands[1].Description.chop(1);
    check(again, "after a round trip");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
}

TEST_F(BandPlanFiles, CommaDecimalsAreRead) {
    const SubBandRecord& subBand = Select(AddPlan("Comma", Fixture("CommaDecimals.bpl"))).SubBands[0];
    EXPECT_EQ(subBand.Settings.AGCAttack, 2.5f);
    EXPECT_EQ(subBand.Settings.LMSNRMu, 0.0001);
    EXPECT_EQ(subBand.Settings.NBLevel, -1.25f);
    // A decimal comma is accepted silently and is not reported as damage.
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(BandPlanFiles, NumbersAreWrittenWithAPointWhateverTheLocale) {
    // A default-constructed QLocale holds the default of this moment. The default is process-wide,
    // so it is put back after the save or later tests would run with German number formats.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German));
    MainBandRecord& band = Select(AddPlan("Comma", Fixture("CommaDecimals.bpl")));
    ChangeEveryBlock(band);
    SaveBandPlan(band);
    QLocale::setDefault(previous);
    const QByteArray bytes = FileBytes(band.Index);
    // The line breaks on both sides pin the whole line: 2.5f becomes "2.5" and 0.0001 becomes
    // "1e-04", with nothing after them.
    EXPECT_TRUE(bytes.contains("\r\nAGCAttack=2.5\r\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\r\nLMSNRMu=1e-04\r\n"));
}

TEST_F(BandPlanFiles, ReaderDefaultsOfSubBandsAndPresets) {
    MainBandRecord& band = Select(AddPlan("Fixture", Fixture("Fixture.bpl")));
    EXPECT_EQ(band.SubBands[1].Settings.NotchFilterWidth, 100);  // 13000
    EXPECT_EQ(band.SubBands[1].Settings.BFOCurrent, 0);          // no key in a sub-band
    // A reference into the record itself, so it shows the block that LoadPresetSettings fills in
    // below.
    const PresetRecord& preset = band.SubBands[0].Presets[0];
    EXPECT_FALSE(preset.Settings.Loaded) << "a preset's block is read when the preset is used";
    LoadPresetSettings(band.Index, 0, 0);
    EXPECT_TRUE(preset.Settings.Loaded);
    EXPECT_EQ(preset.Settings.BFOCurrent, 1);                    // no key in a preset
    EXPECT_EQ(preset.Settings.NotchFilterWidth, 100);
    EXPECT_EQ(preset.Settings.DemodMode, 2);
    EXPECT_EQ(preset.Caption, QStringLiteral("7010.00"));
    EXPECT_TRUE(preset.Active);
    EXPECT_EQ(preset.When, QStringLiteral("2024-03-01 18:00:00"));
}

// The key LMSNROpt is written from LMSNRStrength but read into LMSNROpt. The numbers differ so
// that a mix-up shows: the block's option is 0, the live strength 1 and the block's strength 2, so
// the file must say 2 and the second reading must give option 2 and strength 1.
TEST_F(BandPlanFiles, NoiseReducerStrengthComesBackInTheStrengthButtonIndex) {
    auto reducer = std::make_shared<clsLMSFilter_S>();
    reducer->Strength(1);
    reducer->Opt(0);
    const auto rx = std::make_unique<frmMainDSP::ReceivePath>();
    rx->LMSNoiseReducer = reducer;
    BandPlanKeys::LiveDefaults(rx.get());
    const int index = AddPlan("Comma", Fixture("CommaDecimals.bpl"));
    MainBandRecord& band = Select(index);
    band.SubBands[0].Settings.LMSNRStrength = 2;
    band.SubBands[0].Settings.LMSNROpt = 0;
    // Stands in for a capture; without it the save would leave this block's lines alone.
    band.SubBands[0].Settings.Changed = true;
    SaveBandPlan(band);
    const QByteArray bytes = FileBytes(index);
    EXPECT_TRUE(bytes.contains("\r\nLMSNROpt=2\r\n"));
    EXPECT_FALSE(bytes.contains("LMSNRStrength"));

    ResetForTest();
    const BandSettings& block = Select(AddPlan("Again", bytes)).SubBands[0].Settings;
    EXPECT_EQ(block.LMSNROpt, 2);
    EXPECT_EQ(block.LMSNRStrength, 1) << "the live reducer's strength";
    // The live defaults outlast ResetForTest, so they are cleared here, before rx is destroyed at
    // the end of the test.
    BandPlanKeys::LiveDefaults(nullptr);
}

TEST_F(BandPlanFiles, BlockReadButNeverCapturedIntoIsNotRewritten) {
    const int index = AddPlan("Fixture", Fixture("Fixture.bpl"));
    MainBandRecord& band = Select(index);
    band.SubBands[0].Settings.TuneStep = 5;  // no capture: Changed stays False
    // Meanwhile someone edits the file.
    QByteArray edited = FileBytes(index);
    // The record still holds the 800 read earlier. A save that wrote the block would put it back
    // over the 900.
    edited.replace("BFOCurrent=800", "BFOCurrent=900");
    QFile file(band.FileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(edited);
    file.close();
    SaveBandPlan(band);
    EXPECT_TRUE(FileBytes(index).contains("BFOCurrent=900"));
    EXPECT_FALSE(FileBytes(index).contains("TuneStep="));
}

// A line break in a text would end its line and forge the next: it is written as a blank. Other
// control characters are the text's own and are written as they stand.
TEST_F(BandPlanFiles, LineBreaksInTextsBecomeBlanksOtherControlCharactersStay) {
    MainBandRecord& band = Select(AddPlan("Comma", Fixture("CommaDecimals.bpl")));
    // The carriage return and the line feed each become one blank, hence two blanks before
    // "[lines]". The tab and \x01 stay.
    band.Description = QStringLiteral("two\r\n[lines]\tand\x01more");
    SaveBandPlan(band);
    EXPECT_TRUE(FileBytes(band.Index).contains("\r\nDescription=two  [lines]\tand\x01more\r\n"));
}

TEST_F(BandPlanFiles, LoadWhileAnotherRunsReadsNothing) {
    const int index = AddPlan("Fixture", Fixture("Fixture.bpl"));
    MainBandRecord& band = MainBands[index];
    // Called directly because Select expects the load to succeed, and here it must be refused.
    InitialiseBandPlan(band);
    BandPlanFileBusy = true;
    EXPECT_FALSE(LoadBandPlan(band));
    EXPECT_FALSE(band.Loaded);
    // The values are still the defaults: the plan's name as description, and sub-band 0 where the
    // file says 1.
    EXPECT_EQ(band.Description, QStringLiteral("Fixture"));
    EXPECT_EQ(band.ActiveSubBand, 0);
    BandPlanFileBusy = false;
}

TEST_F(BandPlanFiles, TrackingHoldsBackWhileAPlanLoads) {
    std::vector<bool> loading;
    // Samples the flag whenever the load lets the event loop run.
    ScopedPump watch([&] { loading.push_back(LoadingBandPlan); });
    Select(AddPlan("Fixture", Fixture("Fixture.bpl")));
    // Without a sample the count below would be zero and prove nothing.
    ASSERT_FALSE(loading.empty());
    EXPECT_EQ(std::count(loading.begin(), loading.end(), false), 0);
    EXPECT_FALSE(LoadingBandPlan);
    EXPECT_FALSE(BandPlanFileBusy);
}

TEST_F(BandPlanFiles, FailedWriteIsReportedAndTheOldFileKept) {
    const QByteArray original = Fixture("CommaDecimals.bpl");
    const int index = AddPlan("Comma", original);
    MainBandRecord& band = Select(index);
    band.Caption = QStringLiteral("Changed");
    // A read-only folder stops a user; the superuser is stopped by a folder where the
    // temporary file would go.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
    QDir().mkdir(band.FileName + QStringLiteral(".tmp%1").arg(getpid()));
    SaveBandPlan(band);
    QDir().rmdir(band.FileName + QStringLiteral(".tmp%1").arg(getpid()));
    // Write permission comes back so that later steps and the removal of the temporary folder can
    // work.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(FileBytes(index), original);
    // Exactly one message, which also makes Messages()[0] valid below.
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("could not be saved"))) << Messages()[0].toStdString();
    EXPECT_TRUE(Messages()[0].contains(band.FileName));
}

// Saves killed between writing and renaming leave "<plan>.tmp<pid>"; start-up removes those of
// processes that no longer run, whether or not the plan is used.
TEST_F(BandPlanFiles, LeftoversOfEndedSavesAreRemovedAtStartUp) {
    const qint64 endedPid = EndedProcessId();
    ASSERT_GT(endedPid, 0);
    const QString plan = folder.filePath(QStringLiteral("Plan.bpl"));
    const QString ended = QFileInfo(plan).fileName() + ".tmp" + QString::number(endedPid);
    const QString own = QFileInfo(plan).fileName() + ".tmp" + QString::number(QCoreApplication::applicationPid());
    // Three leftovers, of which only the first may go: the second belongs to this running process,
    // and the third to a plan that is never added.
    for (const QString& leftover : {ended, own, QStringLiteral("Other.bpl.tmp") + QString::number(endedPid)}) {
        QFile file(folder.filePath(leftover));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Adding the plan is enough to trigger the removal; it is neither selected nor loaded.
    AddPlan("Plan", Fixture("Fixture.bpl"));
    QStringList expected{"Other.bpl.tmp" + QString::number(endedPid), "Plan.bpl", own};
    // entryList returns names in sorted order, and the process numbers vary from run to run.
    expected.sort();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), expected);
}
