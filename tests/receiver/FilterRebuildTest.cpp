// The filter rebuild on the real start-up filters: the IF band rule, every filter's edges and
// phase, the LMS filter's condition, the taps handed to the display, and re-entry.

#include "ChainStageFixture.h"
#include "FakeDisplay.h"

#include "app/DemodModes.h"
#include "receiver/FilterRebuild.h"
#include "support/ScopedPump.h"

#include <QCoreApplication>
#include <vector>

using namespace DemodModes;

namespace {

constexpr int32_t Off = 0, Man = 1, Track = 2;

class FilterRebuildTest : public ChainStageTest {
protected:
    void SetUp() override {
        ChainStageTest::SetUp();
        PublicVars.NCOFrequency = 12000;
        PublicVars.FilterLo = 300;
        PublicVars.FilterHi = 2700;
        display = std::make_shared<FakeDisplay>();
        PublicVars.SpectrumAnalyser = display;
    }
    static std::pair<int32_t, int32_t> Edges(const clsFFTFilter& f) { return {f.FLow, f.FHigh}; }

    frmMainDSP::FilterRebuild rebuild;
    std::shared_ptr<FakeDisplay> display;
};

struct BandCase {
    const char* name;
    int32_t mode;
    bool iq;
    bool upper;  // the upper half of the span on I/Q input, HiSideLo (an inverted IF) on real input
    int32_t ifMode;
    int32_t wantLo, wantHi;
};

TEST_F(FilterRebuildTest, IFFilterFollowsTheBandRuleForEveryModeAndSide) {
    const BandCase cases[] = {
        {"USB I/Q lower Track", USB, true, false, Track, 9300, 11700},
        {"USB I/Q upper Track", USB, true, true, Track, 12300, 14700},
        {"LSB I/Q upper Track", LSB, true, true, Track, 9300, 11700},
        // A high-side LO inverts a real IF: the upper side band lies below the oscillator.
        {"LSB real LO below Track", LSB, false, false, Track, 9300, 11700},
        {"USB real LO below Track", USB, false, false, Track, 12300, 14700},
        {"USB real LO above Track", USB, false, true, Track, 9300, 11700},
        {"LSB real LO above Track", LSB, false, true, Track, 12300, 14700},
        {"USB I/Q upper Man", USB, true, true, Man, 12200, 15000},
        {"LSB I/Q upper Man", LSB, true, true, Man, 8500, 11900},
        {"USB Off keeps its edges", USB, true, true, Off, 1000, 2000},
        {"LSB Off keeps its edges", LSB, false, false, Off, 1000, 2000},
        {"AM Off", AM, true, false, Off, 9300, 14700},
        {"AM Track", AM, true, false, Track, 9300, 14700},
        {"AM Man", AM, true, false, Man, 8000, 17000},
        {"SAM Man", SAM, false, false, Man, 7000, 16000},
        {"DRM Man", DRM, true, false, Man, 9300, 14700},
        {"DRM Off", DRM, true, false, Off, 9300, 14700},
        {"mode outside the table", 9, true, false, Man, 9300, 14700},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.name);
        PublicVars.DemodMode = c.mode;
        PublicVars.IQMode = c.iq;
        PublicVars.RITSetting = c.iq && c.upper ? 36000 : 12000;
        PublicVars.HiSideLo = !c.iq && c.upper;
        PublicVars.IFFilterMode = c.ifMode;
        PublicVars.IFFilterTable[Man][USB] = {.Hi = 3000, .Lo = 200};
        PublicVars.IFFilterTable[Man][LSB] = {.Hi = 3500, .Lo = 100};
        PublicVars.IFFilterTable[Man][AM] = {.Hi = 5000, .Lo = 4000};
        PublicVars.IFFilterTable[Man][SAM] = {.Hi = 4000, .Lo = 5000};
        rx.Filters.IFFilter->FLow = 1000;
        rx.Filters.IFFilter->FHigh = 2000;
        rebuild.Run(rx);
        EXPECT_EQ(Edges(*rx.Filters.IFFilter), std::make_pair(c.wantLo, c.wantHi));
        // On real input the image filters take the IF band.
        if (!c.iq) {
            EXPECT_EQ(Edges(*rx.Filters.HilbertFilter0), std::make_pair(c.wantLo, c.wantHi));
        }
    }
}

TEST_F(FilterRebuildTest, SetsEveryFilterFromTheFrontPanel) {
    PublicVars.DemodMode = USB;
    PublicVars.IQMode = true;
    PublicVars.IFFilterMode = Track;
    rx.Filters.IQAMFilterI->FLow = 123;
    rx.Filters.IQAMFilterI->FHigh = 4567;
    rebuild.Run(rx);

    EXPECT_EQ(Edges(*rx.Filters.HilbertFilter0), std::make_pair(0, 23999));
    EXPECT_FALSE(rx.Filters.HilbertFilter0->QPhase);
    EXPECT_EQ(Edges(*rx.Filters.HilbertFilter1), std::make_pair(0, 23999));
    EXPECT_TRUE(rx.Filters.HilbertFilter1->QPhase);
    EXPECT_EQ(Edges(*rx.Filters.CarrierRejectFilter), std::make_pair(11900, 12100));
    EXPECT_TRUE(rx.Filters.CarrierRejectFilter->BandReject);
    EXPECT_FALSE(rx.Filters.CarrierRejectFilter->QPhase);
    // USB leaves the AM pair's band as it was; the quadrature twin follows.
    EXPECT_EQ(Edges(*rx.Filters.IQAMFilterI), std::make_pair(123, 4567));
    EXPECT_EQ(Edges(*rx.Filters.IQAMFilterQ), std::make_pair(123, 4567));
    EXPECT_TRUE(rx.Filters.IQAMFilterQ->QPhase);
    for (const clsFFTFilter* f : {rx.Filters.AFFilter.get(), rx.Filters.SSBFilterI.get(), rx.Filters.SSBFilterQ.get()})
        EXPECT_EQ(Edges(*f), std::make_pair(300, 2700)) << f->Name;
    EXPECT_FALSE(rx.Filters.SSBFilterI->QPhase);
    EXPECT_TRUE(rx.Filters.SSBFilterQ->QPhase);

    // The display got the IF filter's taps.
    std::vector<float> taps(2048);
    rx.Filters.IFFilter->GetFilterCoeffs_T_S(taps.data());
    EXPECT_EQ(display->tapLoads, 1);
    EXPECT_EQ(display->taps, taps);
}

struct AMCase {
    const char* name;
    int32_t mode;
    bool iq;
    int32_t nco;
    int32_t wantLo, wantHi;
    bool wantQPhase;
};

TEST_F(FilterRebuildTest, AMPairFollowsTheMode) {
    // Man with 4500 either side: the IF band 7500..16500 at N 12000.
    const AMCase cases[] = {
        {"AM", AM, true, 12000, 7500, 16500, true},
        {"FM", FM, true, 12000, 7500, 16500, true},
        {"AM1 shifted down by N, designed from 0", AM1, true, 12000, 0, 4500, false},
        {"SAM I/Q whatever N", SAM, true, 9000, 10000, 14000, true},
        {"SAM real", SAM, false, 12000, 0, 5000, true},
    };
    for (const AMCase& c : cases) {
        SCOPED_TRACE(c.name);
        PublicVars.DemodMode = c.mode;
        PublicVars.IQMode = c.iq;
        PublicVars.NCOFrequency = c.nco;
        PublicVars.IFFilterMode = Man;
        PublicVars.IFFilterTable[Man][c.mode] = {.Hi = 4500, .Lo = 4500};
        rebuild.Run(rx);
        EXPECT_EQ(Edges(*rx.Filters.IQAMFilterI), std::make_pair(c.wantLo, c.wantHi));
        EXPECT_FALSE(rx.Filters.IQAMFilterI->QPhase);
        EXPECT_EQ(Edges(*rx.Filters.IQAMFilterQ), std::make_pair(c.wantLo, c.wantHi));
        EXPECT_EQ(rx.Filters.IQAMFilterQ->QPhase, c.wantQPhase);
    }
}

TEST_F(FilterRebuildTest, LMSFilterOnlyWhileActiveAndInitialised) {
    clsFFTFilter& lms = *rx.Filters.LMSFilter;
    const auto before = Edges(lms);
    ASSERT_NE(before, std::make_pair(300, 2700));
    for (const auto& [active, initialised] : {std::pair{false, true}, std::pair{true, false}}) {
        lms.Active = active;
        lms.IsInitialised = initialised;
        rebuild.Run(rx);
        EXPECT_EQ(Edges(lms), before);
    }
    lms.Active = true;
    lms.IsInitialised = true;
    rebuild.Run(rx);
    EXPECT_EQ(Edges(lms), std::make_pair(300, 2700));
}

TEST_F(FilterRebuildTest, RequestDuringARebuildRunsOnceMoreAfterIt) {
    // A block is inside the chain at the first wait; the pump lets it finish.
    rx.DSPBusy = true;
    int32_t pumps = 0;
    ScopedPump pump([&] {
        rx.DSPBusy = false;
        if (++pumps != 1) return;
        // A control moves the pass band while the first rebuild waits.
        EXPECT_TRUE(rebuild.Busy());
        PublicVars.FilterHi = 3100;
        rebuild.Run(rx);
        EXPECT_EQ(display->tapLoads, 0);  // the nested call returned at once
    });
    rebuild.Run(rx);
    EXPECT_FALSE(rebuild.Busy());
    EXPECT_EQ(display->tapLoads, 2);
    EXPECT_EQ(rx.Filters.AFFilter->FHigh, 3100);
}

// With the receiver off, the requests of one handler meet in one rebuild once it has returned;
// with it on, they wait for the post-block work.
TEST_F(FilterRebuildTest, RequestsMeetInOneRebuildAfterTheHandler) {
    int32_t pumps = 0;
    ScopedPump pump([&] { ++pumps; });
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "receiver on" : "receiver off");
        PublicVars.PowerOn = on;
        const int64_t before = rebuild.Rebuilds();
        display->scopeTunes = 0;
        pumps = 0;
        PublicVars.FilterHi = 2900;
        rebuild.Request(path);
        PublicVars.FilterLo = 400;
        rebuild.Request(path);
        rebuild.Request(path);
        EXPECT_TRUE(rebuild.Requested());
        EXPECT_EQ(rebuild.Rebuilds(), before);  // nothing runs inside the handler
        QCoreApplication::processEvents();
        EXPECT_EQ(rebuild.Rebuilds(), before + (on ? 0 : 1));
        if (on) {
            rebuild.RunRequested(rx);  // the post-block work's turn
            EXPECT_EQ(rebuild.Rebuilds(), before + 1);
        }
        EXPECT_FALSE(rebuild.Requested());
        EXPECT_EQ(Edges(*rx.Filters.AFFilter), std::make_pair(400, 2900));
        EXPECT_EQ(display->scopeTunes, 1);
        EXPECT_EQ(pumps, 0);  // no block in the chain: nothing is waited for
        rebuild.RunRequested(rx);           // met already
        QCoreApplication::processEvents();
        EXPECT_EQ(rebuild.Rebuilds(), before + 1);
        PublicVars.FilterLo = 300;
        PublicVars.FilterHi = 2700;
    }
}

// A rebuild run directly (switching on) meets what was asked before it.
TEST_F(FilterRebuildTest, ADirectRebuildMeetsAPendingRequest) {
    PublicVars.PowerOn = false;
    rebuild.Request(path);
    PublicVars.PowerOn = true;
    rebuild.Run(rx);
    EXPECT_FALSE(rebuild.Requested());
    QCoreApplication::processEvents();
    rebuild.RunRequested(rx);
    EXPECT_EQ(rebuild.Rebuilds(), 1);
}

TEST_F(FilterRebuildTest, WaitsForTheChainBetweenDesigns) {
    // A block is inside the chain at the first wait; the pump lets it finish.
    rx.DSPBusy = true;
    int32_t pumps = 0;
    ScopedPump pump([&] {
        ++pumps;
        rx.DSPBusy = false;
    });
    rebuild.Run(rx);
    // The busy pump alone: the chain idle, nothing more is waited for.
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(display->tapLoads, 1);
}

TEST_F(FilterRebuildTest, FailureEndsTheRebuildWhereItHappened) {
    rx.Filters.SSBFilterI.reset();
    PublicVars.FilterHi = 3300;
    rebuild.Run(rx);
    EXPECT_FALSE(rebuild.Busy());
    EXPECT_EQ(rx.Filters.AFFilter->FHigh, 3300);  // designed before the failure
    EXPECT_EQ(display->tapLoads, 0);                 // not reached
}

}  // namespace
