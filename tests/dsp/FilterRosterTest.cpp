/*
 * Compares the start-up filters with a hand-written table, and the roster's bands with the IF
 * centre they are derived from. The first test walks the roster rows and the table in step, and
 * uses the table's member pointer to reach the matching filter in a freshly created set. It then
 * checks settings and looks for non-zero taps. The second test reads roster rows only and creates
 * no filters.
 */
#include "dsp/FilterRoster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

struct Expected {
    // Serves twice: it is compared with the roster row's slot to prove the order, and it picks the
    // filter out of the set.
    FilterSet::Filter FilterSet::*slot;
    const char* name;
    int32_t fLow, fHigh;  // after the design's clamps for the designed ones
    bool qPhase;
    bool normaliseGain;
    bool bandReject;
    int32_t windowType;
    // False means the filter exists with its settings stored but its taps are still zero after
    // start-up.
    bool designed;
};

// The start-up filters with an IF centre of 12000 Hz, in creation order.
const Expected Roster[] = {
    {&FilterSet::AFFilter, "", 100, 4500, false, true, false, 2, true},
    {&FilterSet::NRFilter, "", 100, 4500, false, true, false, 2, true},
    {&FilterSet::DynFilter, "", 100, 4500, false, true, false, 2, true},
    {&FilterSet::LMSFilter, "LMSFilter", 0, 6000, false, true, false, 2, true},
    {&FilterSet::IFFilter, "", 7500, 16500, false, false, false, 2, true},
    {&FilterSet::IFFilterIQ, "", 7500, 16500, false, false, false, 2, true},
    {&FilterSet::HilbertFilter0, "", 0, 24000, false, true, false, 2, true},
    {&FilterSet::HilbertFilter1, "HilbertFilter1", 0, 24000, true, true, false, 2, true},
    {&FilterSet::CarrierRejectFilter, "", 11950, 12050, false, true, false, 2, true},
    {&FilterSet::CarrierFilterI, "", 11950, 12050, false, true, false, 2, true},
    {&FilterSet::CarrierFilterQ, "", 11950, 12050, true, true, false, 2, true},
    {&FilterSet::IQAMFilterI, "IQAMFilterI", 0, 6000, false, true, false, 2, true},
    {&FilterSet::IQAMFilterQ, "IQAMFilterQ", 0, 6000, false, true, false, 2, true},
    {&FilterSet::WideFilterI, "", 0, 23000, false, true, false, 2, true},
    {&FilterSet::WideFilterQ, "", 0, 23000, true, true, false, 2, true},
    {&FilterSet::SSBFilterI, "", 300, 2300, false, true, false, 2, false},
    {&FilterSet::SSBFilterQ, "", 300, 2300, true, true, false, 2, false},
    {&FilterSet::NotchFilter, "", 950, 1050, false, true, true, 1, false},
    {&FilterSet::NotchFilter2, "", 950, 1050, false, true, true, 1, false},
};

TEST(FilterRoster, StartUpCreatesTheNineteenFiltersAsListed)
{
    const auto rows = FilterRoster(12000);
    // The loop indexes rows by table position, so a length mismatch has to end the test here.
    ASSERT_EQ(rows.size(), std::size(Roster));
    FilterSet set;
    CreateFilters(set, 12000);

    std::set<const clsFFTFilter*> distinct;
    int designed = 0;
    for (size_t i = 0; i < std::size(Roster); ++i) {
        const Expected& want = Roster[i];
        SCOPED_TRACE(std::string(rows[i].Member));
        EXPECT_TRUE(rows[i].Slot == want.slot) << "creation order";
        const clsFFTFilter* f = (set.*want.slot).get();
        ASSERT_NE(f, nullptr);
        distinct.insert(f);
        EXPECT_EQ(f->Name, want.name);
        EXPECT_EQ(f->Points, 2048);
        EXPECT_EQ(f->SegmentSize, 4096);
        EXPECT_EQ(f->FSampling, 48000);
        // 48000 / 4096 = 11.71875 is exact in binary, so no tolerance is needed.
        EXPECT_EQ(f->HzPerBin, 11.71875);
        EXPECT_EQ(f->FLow, want.fLow);
        EXPECT_EQ(f->FHigh, want.fHigh);
        EXPECT_EQ(f->QPhase, want.qPhase);
        EXPECT_EQ(f->NormaliseGain, want.normaliseGain);
        EXPECT_EQ(f->BandReject, want.bandReject);
        EXPECT_EQ(f->WindowType, want.windowType);
        EXPECT_EQ(f->PhaseAngle, 0.0);
        // Expected only on the LMSFilter row, so this flag does not tell whether a filter has
        // taps; the scan below does.
        EXPECT_EQ(f->IsInitialised, want.slot == &FilterSet::LMSFilter);

        std::vector<float> taps(2048);
        f->GetFilterCoeffs_T_S(taps.data());
        const bool hasTaps = std::any_of(taps.begin(), taps.end(), [](float t) { return t != 0; });
        EXPECT_EQ(hasTaps, want.designed);
        designed += hasTaps;
    }
    // Nineteen different addresses show that no two slots share one filter object.
    EXPECT_EQ(distinct.size(), 19u);
    EXPECT_EQ(designed, 15);
}

TEST(FilterRoster, IFAndWideBandsFollowTheIFCentre)
{
    const auto rows = FilterRoster(10000);
    for (const FilterRosterRow& row : rows) {
        if (row.Member.starts_with("IFFilter")) {
            // The prefix matches both IFFilter and IFFilterIQ; their edges are the centre minus
            // and plus 4500, here 10000 - 4500 = 5500.
            EXPECT_EQ(row.FLow, 5500);
            EXPECT_EQ(row.FHigh, 14500);
        }
        if (row.Member.starts_with("WideFilter")) {
            // The row holds the edge as requested, so it may be negative; the table above lists
            // edges after the design's clamps.
            EXPECT_EQ(row.FLow, -1000);
            EXPECT_EQ(row.FHigh, 19000);
        }
    }
}

}  // namespace
