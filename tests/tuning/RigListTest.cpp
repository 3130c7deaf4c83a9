// The rig list: its rows, the look-up by number and the numbers Hamlib 4 knows them by.

#include "platform/HamlibApi.h"
#include "tuning/modRigList.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RigList, RowsStandInOrderOfTheirNumbersEachOnce) {
    modRigList::BuildRigList();
    modRigList::BuildRigList();  // building again gives the same table
    ASSERT_EQ(modRigList::Rigs.size(), 133u);
    EXPECT_EQ(modRigList::LastRigIndex, 132);
    for (size_t i = 0; i < modRigList::Rigs.size(); ++i) {
        EXPECT_EQ(modRigList::Rigs[i].Index, int32_t(i));
        EXPECT_LT(i == 0 ? 0 : modRigList::Rigs[i - 1].RigNo, modRigList::Rigs[i].RigNo) << i;
    }
    const RigListEntry& last = modRigList::Rigs[132];
    EXPECT_EQ(last.RigNo, 2503);
    EXPECT_EQ(last.Desc, "Coding-Technologies:DWT");
    EXPECT_EQ(last.Version, "0.1");
    EXPECT_EQ(last.Status, "Alpha");

    struct Case {
        int32_t rigNo;
        const char* desc;
    };
    for (const Case& c : {Case{2502, "SAT-Schneider:DEV1"}, Case{1, "Hamlib:Dummy"}, Case{1004, "Lowe:HF-235"},
                          Case{102, ""}, Case{0, ""}, Case{2504, ""}}) {
        EXPECT_EQ(modRigList::RigDescByNo(c.rigNo), c.desc) << c.rigNo;
    }
}

// The list numbers its rigs maker x 100 + model; Hamlib 4 numbers them maker x 1000 + model.
TEST(RigList, HamlibKnowsEveryRigButThreeByTheTranslatedNumber) {
    struct Case {
        int32_t rigNo, model;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{101, 1001}, Case{1004, 10004}, Case{2503, 25003}}) {
        EXPECT_EQ(modRigList::HamlibModel(c.rigNo), c.model) << c.rigNo;
    }

    modRigList::BuildRigList();
    const auto hamlib = CreateHamlibApi([](const QString&) {});
    std::vector<int32_t> missing;
    for (const RigListEntry& rig : modRigList::Rigs) {
        if (!hamlib->ModelKnown(modRigList::HamlibModel(rig.RigNo))) missing.push_back(rig.RigNo);
    }
    EXPECT_EQ(missing, (std::vector<int32_t>{1508, 2101, 2102}));
}
