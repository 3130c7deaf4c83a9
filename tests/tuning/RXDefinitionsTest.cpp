// The receiver model table: the rows' values and the cells worked out from the IF centre.

#include "app/PublicVars.h"
#include "tuning/RXDefinitions.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks the receiver model table that RXDefinitions::Initialise builds: one test holds the rows
// to their constants, the other builds the table again with a second IF centre and compares row by
// row. The table and PublicVars are shared by the whole process, so the fixture resets both before
// and after a test. The IF centre must be set before Initialise, because the build works it into
// some cells.
class ModelTable : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPublicVarsForTest();
        RXDefinitions::ResetForTest();
        PublicVars.IFCentre = 12000;
    }
    void TearDown() override {
        RXDefinitions::ResetForTest();
        ResetPublicVarsForTest();
    }
};

// The rows a property holds for, in row order.
template <typename Test>
std::vector<int32_t> RowsWhere(Test test) {
    std::vector<int32_t> rows;
    for (const RxDefinition& model : RXDefinitions::RXModels) {
        if (test(model)) rows.push_back(model.ModelNo);
    }
    return rows;
}

TEST_F(ModelTable, RowsHoldTheModelsWithTheirPlans) {
    RXDefinitions::Initialise();
    ASSERT_TRUE(RXDefinitions::Initialised);
    ASSERT_EQ(RXDefinitions::LastModelIndex, 24);
    ASSERT_EQ(RXDefinitions::RXModels.size(), 25u);

    const RxDefinition& elektor = RXDefinitions::RXModels[19];
    EXPECT_EQ(elektor.ModelName, "Elektor 2007-05 IQ SDR");
    EXPECT_EQ(elektor.DDSChip, 273316);
    EXPECT_EQ(elektor.DDSChipName, "CY27EE16");
    EXPECT_EQ(elektor.DDSInterfaceType, 6);
    EXPECT_EQ(elektor.RXMinFreq, 20000);

    const RxDefinition& pappradio = RXDefinitions::RXModels[24];
    EXPECT_EQ(pappradio.ExtIODLLName, "EXTIO_Pappradio.dll");
    EXPECT_EQ(pappradio.DDSChip, 2);
    EXPECT_EQ(pappradio.IOUPDBitNo, 4);

    const RxDefinition& funk = RXDefinitions::RXModels[6];
    EXPECT_EQ(funk.ModelName, "FunkAmateur IQ-SDR4080-7076");
    EXPECT_EQ(funk.ListTag, 4);
    EXPECT_EQ(funk.XtalFrequency, 28304000);
    // The crystal rows' frequency is a quarter of the crystal less the IF centre: 28304000 / 4 -
    // 12000 = 7064000.
    EXPECT_EQ(funk.TunedFrequency, 7064000);
    EXPECT_EQ(funk.DDSClock, 48000);

    EXPECT_EQ(RXDefinitions::RXModels[9].TunedFrequency, 3567500);  // 14318000 / 4 - 12000
    EXPECT_EQ(RXDefinitions::RXModels[5].PLLMultiplier, 2);
    EXPECT_EQ(RXDefinitions::RXModels[15].LOOffset, 44998000);

    std::set<QString> names;
    for (const RxDefinition& model : RXDefinitions::RXModels) {
        SCOPED_TRACE(model.ModelNo);
        names.insert(model.ModelName);
        EXPECT_EQ(model.LowSideDefault, 0);
        EXPECT_EQ(model.Spare, 0);
        EXPECT_EQ(model.ExtIODLLName.isEmpty(), model.ModelNo != 24);
        EXPECT_EQ(model.IFCount == 1, model.IQMode);
        EXPECT_EQ(model.XtalFrequency > 0, model.DDSChip == 0);  // the crystal-controlled rows
        // The sign of XtalFrequency carries meaning: a positive value is a crystal, a negative one
        // goes with a row whose oscillator the VFO controls.
        EXPECT_EQ(model.VFOControl, model.XtalFrequency < 0);
    }
    // A set drops duplicates, so 25 names prove that no two rows share one. Set-up depends on
    // this, as the name picks the settings section "RXModel.<name>".
    EXPECT_EQ(names.size(), 25u);

    EXPECT_EQ(RowsWhere([](const RxDefinition& m) { return m.RXMinFreq == 0; }), std::vector<int32_t>{1});
    EXPECT_EQ(RowsWhere([](const RxDefinition& m) { return m.RXMaxFreq != 30000000; }),
              (std::vector<int32_t>{20, 22, 24}));
    EXPECT_EQ(RXDefinitions::RXModels[20].RXMaxFreq, 60000000);
    EXPECT_EQ(RXDefinitions::RXModels[22].RXMaxFreq, 60000000);
    EXPECT_EQ(RXDefinitions::RXModels[24].RXMaxFreq, 120000000);
    EXPECT_EQ(RowsWhere([](const RxDefinition& m) { return m.CanDoHWReset; }), std::vector<int32_t>{20});
    EXPECT_EQ(RowsWhere([](const RxDefinition& m) { return m.TuneResolution != 0; }),
              (std::vector<int32_t>{19, 24}));
    EXPECT_EQ(RXDefinitions::RXModels[19].TuneResolution, 1000);
    EXPECT_EQ(RowsWhere([](const RxDefinition& m) { return m.LowSideLOOption; }), (std::vector<int32_t>{1, 21}));
    EXPECT_EQ(RowsWhere([](const RxDefinition& m) { return m.Inverting; }), (std::vector<int32_t>{0, 1, 5, 18, 21}));
}

TEST_F(ModelTable, TheIFCentreAtBuildMovesTheIQOffsetAndTheCrystalRowsTuning) {
    RXDefinitions::Initialise();
    // Must be a copy: Initialise rebuilds the shared vector, and a reference would compare the
    // table with itself. The equality below also shows that a second build replaces the rows
    // instead of appending to them.
    const std::vector<RxDefinition> first = RXDefinitions::RXModels;
    RXDefinitions::Initialise();
    EXPECT_EQ(RXDefinitions::RXModels, first);

    PublicVars.IFCentre = 11000;
    RXDefinitions::Initialise();
    for (size_t row = 0; row < first.size(); ++row) {
        SCOPED_TRACE(row);
        const RxDefinition& before = first[row];
        const RxDefinition& after = RXDefinitions::RXModels[row];
        // An IQ row takes the IF centre itself as its offset; the others keep their own, such as
        // the 45000000 of row 0.
        EXPECT_EQ(after.LOOffset, before.IQMode ? 11000 : before.LOOffset);
        // The IF centre is subtracted, so lowering it from 12000 to 11000 raises these rows by
        // 1000. Row 9 goes from 3567500 to 14318000 / 4 - 11000 = 3568500.
        const int32_t moved = before.XtalFrequency > 0 ? 1000 : 0;  // the crystal rows
        EXPECT_EQ(after.TunedFrequency, before.TunedFrequency + moved);
    }
    EXPECT_EQ(RXDefinitions::RXModels[9].TunedFrequency, 3568500);
    EXPECT_EQ(RXDefinitions::RXModels[0].LOOffset, 45000000);
}

}  // namespace
