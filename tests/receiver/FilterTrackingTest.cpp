// The filter half of the post-block work on the real filters: the deferred rebuild, Dyn tracking,
// the automatic notch and the notch rebuild, and the wait for the chain.

#include "ChainStageFixture.h"
#include "FakeDisplay.h"

#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "dsp/clsFFTFilter.h"
#include "receiver/FilterRebuild.h"
#include "receiver/FilterTracking.h"
#include "receiver/IdleChainWait.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <functional>

namespace {

using namespace frmMainDSP;

// The filter's taps were designed for the band it now has.
bool DesignedFor(const clsFFTFilter& f) {
    return f.BinFLow == int32_t(std::floor(f.FLow / f.HzPerBin)) &&
           f.BinFHigh == int32_t(std::floor(f.FHigh / f.HzPerBin + 0.5));
}

class FilterTracking : public ChainStageTest {
protected:
    void SetUp() override {
        ChainStageTest::SetUp();
        PublicVars.SpectrumAnalyser = display;
        PublicVars.PowerOn = true;
        previousPump = SetPumpMessages([this] {
            ++pumps;
            if (onPump) onPump();
        });
    }
    void TearDown() override {
        SetPumpMessages(previousPump);
        ChainStageTest::TearDown();
    }

    // The audio band 150..2300 Hz with the Dyn filter designed over 365..2085 Hz.
    void DynBand(bool active) {
        PublicVars.FilterLo = 150;
        PublicVars.FilterHi = 2300;
        PublicVars.DynFilterActive = true;
        clsFFTFilter& dyn = *rx.Filters.DynFilter;
        dyn.Active = active;
        dyn.FLow = 365;
        dyn.FHigh = 2085;
        dyn.MakeFilter();
        rx.Audio.DynFilterLastPeak = 1000;
    }

    FilterRebuild rebuild;
    std::shared_ptr<FakeDisplay> display = std::make_shared<FakeDisplay>();
    int32_t pumps = 0;
    std::function<void()> onPump;
    std::function<void()> previousPump;
};

TEST_F(FilterTracking, DynFilterFollowsMovesAboveOneHundredHertzWithinTheAudioBand) {
    struct Case {
        int32_t move;
        bool active;
        int32_t low, high;
        bool follows;  // DynFilterLastPeak takes the new peak
    };
    const Case cases[] = {
        {+500, true, 365, 2300, true},
        {-500, true, 150, 1870, true},
        {+100, true, 365, 2085, false},
        {-100, true, 365, 2085, false},
        {+500, false, 865, 2585, true},  // not Active: moved, neither bounded nor redesigned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        DynBand(c.active);
        rx.Audio.TrackedPeak = 1000 + c.move;
        TrackFilters(rebuild, rx);
        const clsFFTFilter& dyn = *rx.Filters.DynFilter;
        EXPECT_EQ(dyn.FLow, c.low);
        EXPECT_EQ(dyn.FHigh, c.high);
        EXPECT_EQ(DesignedFor(dyn), c.active);
        EXPECT_EQ(rx.Audio.DynFilterShift, c.move);
        EXPECT_EQ(rx.Audio.DynFilterLastPeak, c.follows ? 1000 + c.move : 1000);
        EXPECT_EQ(PublicVars.NotchCentre, 1000 + c.move);
    }
}

TEST_F(FilterTracking, AutomaticNotchRebuildsOnlyForAMoveBeyondOneBin) {
    clsFFTFilter& notch = *rx.Filters.NotchFilter;
    clsFFTFilter& notch2 = *rx.Filters.NotchFilter2;
    notch.Active = true;
    PublicVars.NotchMode = 1;
    PublicVars.NotchCentrePrevious = 1000;

    rx.Audio.TrackedPeak = 1000;
    TrackFilters(rebuild, rx);
    EXPECT_EQ(PublicVars.NotchLow, 900);
    EXPECT_EQ(PublicVars.NotchHigh, 1100);

    rx.Audio.TrackedPeak = 1011;  // below the bin width of 11.71875 Hz
    TrackFilters(rebuild, rx);
    EXPECT_EQ(PublicVars.NotchLow, 911);
    EXPECT_EQ(notch.FLow, 950);
    EXPECT_EQ(notch2.FLow, 950);
    EXPECT_EQ(PublicVars.NotchCentrePrevious, 1000);

    rx.Audio.TrackedPeak = 1012;
    TrackFilters(rebuild, rx);
    EXPECT_FALSE(PublicVars.NotchChanged);
    EXPECT_EQ(PublicVars.NotchCentrePrevious, 1012);
    for (const clsFFTFilter* f : {&notch, &notch2}) {
        EXPECT_EQ(f->FLow, 912);
        EXPECT_EQ(f->FHigh, 1112);
        EXPECT_TRUE(f->Active);
        EXPECT_TRUE(f->BandReject);
        EXPECT_TRUE(DesignedFor(*f));
    }
}

TEST_F(FilterTracking, ManualNotchChangeRebuildsBothFiltersMirroredAsAPeak) {
    PublicVars.NotchMode = 0;
    PublicVars.NotchMirror = true;
    PublicVars.NotchCentre = 1500;
    PublicVars.NotchLow = 1400;
    PublicVars.NotchHigh = 1600;
    PublicVars.NotchChanged = true;
    rx.Audio.TrackedPeak = 700;  // a manual notch does not follow the tone
    TrackFilters(rebuild, rx);
    for (const clsFFTFilter* f : {rx.Filters.NotchFilter.get(), rx.Filters.NotchFilter2.get()}) {
        EXPECT_EQ(f->FLow, 1400);
        EXPECT_EQ(f->FHigh, 1600);
        EXPECT_FALSE(f->BandReject);
        EXPECT_TRUE(DesignedFor(*f));
    }
    EXPECT_EQ(PublicVars.NotchCentrePrevious, 1500);
    EXPECT_EQ(rx.Audio.TrackedPeakPrevious, 700);
}

TEST_F(FilterTracking, PendingFilterChangeRunsExactlyOneRebuild) {
    rebuild.Request(path);  // while the receiver runs: only stored
    rebuild.Request(path);
    QCoreApplication::processEvents();
    ASSERT_EQ(rebuild.Rebuilds(), 0);
    TrackFilters(rebuild, rx);
    EXPECT_EQ(rebuild.Rebuilds(), 1);
    EXPECT_EQ(display->scopeTunes, 1);
    EXPECT_FALSE(rebuild.Requested());
    TrackFilters(rebuild, rx);
    EXPECT_EQ(rebuild.Rebuilds(), 1);

    // A late tick after the receiver went off still meets a request made while it ran.
    rebuild.Request(path);
    PublicVars.PowerOn = false;
    TrackFilters(rebuild, rx);
    EXPECT_EQ(rebuild.Rebuilds(), 2);
    EXPECT_EQ(display->scopeTunes, 2);
    EXPECT_FALSE(rebuild.Requested());
}

TEST_F(FilterTracking, FiltersWaitForTheChainAndAreLeftWhenItStaysBusy) {
    // A block that leaves the chain during the third pump.
    rx.DSPBusy = true;
    onPump = [this] { if (pumps == 3) rx.DSPBusy = false; };
    rebuild.Request(path);
    TrackFilters(rebuild, rx);
    EXPECT_EQ(rebuild.Rebuilds(), 1);

    // Run from a pump inside the chain, the block cannot leave: the work gives up in time.
    FakeClock clock(0, ChainIdleWaitTicks / 8);
    onPump = nullptr;
    rx.DSPBusy = true;
    rebuild.Request(path);
    DynBand(true);
    rx.Audio.TrackedPeak = 1500;
    TrackFilters(rebuild, rx);
    EXPECT_EQ(rebuild.Rebuilds(), 1);
    EXPECT_TRUE(rebuild.Requested());
    EXPECT_EQ(rx.Filters.DynFilter->FHigh, 2085);
}

// A failing step is skipped, in development mode too, and the steps after it still run.
TEST_F(FilterTracking, AFailingStepIsSkippedInBothModes) {
    for (const bool development : {false, true}) {
        SCOPED_TRACE(development);
        PublicVars.RunningInIDE = development;
        rx.Filters.NotchFilter2.reset();
        DynBand(true);
        rx.Filters.NotchFilter->Active = true;
        PublicVars.NotchMode = 1;
        PublicVars.NotchCentrePrevious = 1000;
        rx.Audio.TrackedPeak = 1500;
        EXPECT_NO_THROW(TrackFilters(rebuild, rx));
        EXPECT_EQ(rx.Filters.DynFilter->FHigh, 2300);
        EXPECT_EQ(rx.Filters.NotchFilter->FLow, 1400);
        EXPECT_EQ(PublicVars.NotchCentrePrevious, 1500);
        EXPECT_EQ(rx.Audio.TrackedPeakPrevious, 1500);
    }
}

}  // namespace
