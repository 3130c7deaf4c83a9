// The post-block work on the real filters: the S-meter and its zero, the statistics read-outs
// with their formats and colours, the deferred rebuild, Dyn tracking, the automatic notch, the
// oscillator read-out and the receiver-model controls, as the main window would show them.

#include "mainwindow/PostBlock.h"

#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "app/SetupRXState.h"
#include "receiver/ChainStageFixture.h"
#include "receiver/FilterRebuild.h"
#include "receiver/FakeDisplay.h"
#include "receiver/FakeVFO.h"
#include "support/FakeClock.h"
#include "support/FakeMainWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <functional>

namespace {

using namespace frmMainDSP;

const QString InPeak = QStringLiteral("lblStatsVal_0");
const QString OutPeak = QStringLiteral("lblStatsVal_1");
const QString Gain = QStringLiteral("lblStatsVal_2");
const QString LO = QStringLiteral("lblStatsVal_3");
const QString Load = QStringLiteral("lblStatsVal_4");
const QString BlockTime = QStringLiteral("lblStatsVal_5");

// The filter's taps were designed for the band it now has.
bool DesignedFor(const clsFFTFilter& f) {
    return f.BinFLow == int32_t(std::floor(f.FLow / f.HzPerBin)) &&
           f.BinFHigh == int32_t(std::floor(f.FHigh / f.HzPerBin + 0.5));
}

class PostBlockTest : public ChainStageTest {
protected:
    void SetUp() override {
        ChainStageTest::SetUp();
        modSetupRX::VFOControl = modSetupRX::LowSideLOOption = modSetupRX::IQMode = false;
        SetMainWindow(&window);
        PublicVars.VFO = vfo;
        PublicVars.SpectrumAnalyser = display;
        PublicVars.PowerOn = true;
        previousPump = SetPumpMessages([this] {
            ++pumps;
            if (onPump) onPump();
        });
    }
    void TearDown() override {
        SetPumpMessages(previousPump);
        SetMainWindow(nullptr);
        modSetupRX::VFOControl = modSetupRX::LowSideLOOption = modSetupRX::IQMode = false;
        ChainStageTest::TearDown();
    }

    // The audio band 150..2300 Hz with the Dyn filter designed over 365..2085 Hz.
    static void DynBand(bool active) {
        PublicVars.FilterLo = 150;
        PublicVars.FilterHi = 2300;
        PublicVars.DynFilterActive = true;
        clsFFTFilter& dyn = *PublicVars.DynFilter;
        dyn.Active = active;
        dyn.FLow = 365;
        dyn.FHigh = 2085;
        dyn.MakeFilter();
        PublicVars.DynFilterLastPeak = 1000;
    }

    // One run of the work on this test's receive path, one that shows the read-outs.
    void RunPostBlock() {
        state.BlocksToReadout = 0;
        tmrPerfStats_Timer(ReceiveReadings(rx), state, rebuild);
    }

    PostBlockState state;
    FilterRebuild rebuild;
    FakeMainWindow window;
    std::shared_ptr<FakeVFO> vfo = std::make_shared<FakeVFO>();
    std::shared_ptr<FakeDisplay> display = std::make_shared<FakeDisplay>();
    int32_t pumps = 0;
    std::function<void()> onPump;
    std::function<void()> previousPump;
};

TEST_F(PostBlockTest, InputPeakReadsInCountAndDecibelsColouredByLevel) {
    struct Case {
        int16_t peak;
        const char* text;
        int32_t colour;
    };
    const Case cases[] = {
        {0, "0  0 dB", StatsYellow},
        {2047, "2,047  -24 dB", StatsYellow},
        {2048, "2,048  -24 dB", StatsGreen},
        {16383, "16,383  -6 dB", StatsGreen},
        {16384, "16,384  -6 dB", StatsRed},
        {-5, "-5  -76 dB", StatsRed},
    };
    PublicVars.PerfStatsOn = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peak);
        rx.Loop.InPeakRing.fill(c.peak);
        rx.Loop.OutPeakRing.fill(c.peak);
        RunPostBlock();
        EXPECT_EQ(window.captions[InPeak].toStdString(), c.text);
        EXPECT_EQ(window.colours[InPeak], c.colour);
        EXPECT_EQ(window.captions[OutPeak].toStdString(), c.text);
        EXPECT_EQ(window.colours.count(OutPeak), 0u);  // the output peak keeps its colour
        EXPECT_FLOAT_EQ(state.PeakMean, c.peak);
    }
}

TEST_F(PostBlockTest, LoadTimeAndGainReadOuts) {
    struct Case {
        int32_t blockTimeUs;
        const char* load;
        const char* time;
        int32_t colour;
    };
    const Case cases[] = {
        {37973, "89%", "37,973 uS", StatsGreen},  // load 0.89
        {38400, "90%", "38,400 uS", StatsRed},    // load 0.90
    };
    PublicVars.PerfStatsOn = true;
    PublicVars.AGCGain = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockTimeUs);
        rx.Loop.BlockTimeRing.fill(c.blockTimeUs);
        RunPostBlock();
        EXPECT_EQ(window.captions[Load], c.load);
        EXPECT_EQ(window.captions[BlockTime], c.time);
        EXPECT_EQ(window.colours[Load], c.colour);
        EXPECT_EQ(window.colours[BlockTime], c.colour);
    }
    EXPECT_EQ(window.captions[Gain], "2.00  6.0 dB");
}

// The read-outs change on one run in five, and at once when the statistics are switched on; the
// S-meter follows every run.
TEST_F(PostBlockTest, ReadOutsShowOnOneBlockInFiveTheMeterOnEach) {
    PublicVars.PerfStatsOn = true;
    std::vector<int> shownAt;
    for (int run = 0; run < 11; ++run) {
        rx.Loop.InPeakRing.fill(int16_t(100 + run));
        vfo->osc = 70'000'000 + 10'000 * run;  // tenths of a hertz
        PublicVars.RmsRing.fill(float(10 + run));
        tmrPerfStats_Timer(ReceiveReadings(rx), state, rebuild);
        if (window.captions[InPeak].startsWith(QString::number(100 + run) + QStringLiteral("  "))) {
            shownAt.push_back(run);
            EXPECT_EQ(window.captions[LO], QStringLiteral("7 0%1 000 Hz").arg(run, 2, 10, QChar('0')));
        }
        ASSERT_EQ(window.sMeter.size(), size_t(run + 1));
        EXPECT_FLOAT_EQ(window.sMeter.back(), float(10 + run));
    }
    EXPECT_EQ(shownAt, (std::vector<int>{0, 5, 10}));

    // Switched off and on again between read-outs: they show on the next run.
    PublicVars.PerfStatsOn = false;
    tmrPerfStats_Timer(ReceiveReadings(rx), state, rebuild);
    PublicVars.PerfStatsOn = true;
    rx.Loop.InPeakRing.fill(int16_t(500));
    tmrPerfStats_Timer(ReceiveReadings(rx), state, rebuild);
    EXPECT_TRUE(window.captions[InPeak].startsWith(QStringLiteral("500  ")));
}

TEST_F(PostBlockTest, StatisticsOffOrMinimisedLeaveTheReadOutsButTheRestRuns) {
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised);
        window = FakeMainWindow{};
        window.windowState = minimised ? 1 : 0;
        PublicVars.PerfStatsOn = minimised;
        PublicVars.RmsRing.fill(10.0f);
        vfo->osc = 70'000'000;
        rebuild.Request();
        RunPostBlock();

        for (const QString& label : {InPeak, OutPeak, Gain, Load, BlockTime}) {
            EXPECT_EQ(window.captions.count(label), 0u) << label.toStdString();
        }
        EXPECT_EQ(window.captions[LO], "7 000 000 Hz");
        EXPECT_EQ(window.sMeter, std::vector<float>{10.0f});
        EXPECT_EQ(rebuild.Rebuilds(), minimised ? 2 : 1);
        EXPECT_EQ(window.visible.size(), 4u);
    }
}

TEST_F(PostBlockTest, ZeroReferenceTakesTheLongTermLevelAndTheMeterNeverGoesNegative) {
    // Blocks of RMS 100: energy 2048 x 100^2 each.
    PublicVars.EnergyRing.fill(2048.0f * 100.0f * 100.0f);
    PublicVars.RmsRing.fill(100.0f);
    RunPostBlock();
    EXPECT_EQ(window.toolTips.count(QStringLiteral("picSmeter_2")), 0u);

    state.SMeterZeroRequest = true;
    RunPostBlock();
    EXPECT_FALSE(state.SMeterZeroRequest);
    EXPECT_FLOAT_EQ(state.NoiseFloor, 100.0f);
    EXPECT_EQ(window.toolTips[QStringLiteral("picSmeter_2")], "Meter Backoff=40.00 dB");

    PublicVars.RmsRing.fill(60.0f);
    RunPostBlock();
    PublicVars.RmsRing.fill(150.0f);
    RunPostBlock();
    EXPECT_EQ(window.sMeter, (std::vector<float>{100.0f, 0.0f, 0.0f, 50.0f}));
}

TEST_F(PostBlockTest, DynFilterFollowsMovesAboveOneHundredHertzWithinTheAudioBand) {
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
        PublicVars.TrackedPeak = 1000 + c.move;
        RunPostBlock();
        const clsFFTFilter& dyn = *PublicVars.DynFilter;
        EXPECT_EQ(dyn.FLow, c.low);
        EXPECT_EQ(dyn.FHigh, c.high);
        EXPECT_EQ(DesignedFor(dyn), c.active);
        EXPECT_EQ(PublicVars.DynFilterShift, c.move);
        EXPECT_EQ(PublicVars.DynFilterLastPeak, c.follows ? 1000 + c.move : 1000);
        EXPECT_EQ(PublicVars.NotchCentre, 1000 + c.move);
    }
}

TEST_F(PostBlockTest, AutomaticNotchRebuildsOnlyForAMoveBeyondOneBin) {
    clsFFTFilter& notch = *PublicVars.NotchFilter;
    clsFFTFilter& notch2 = *PublicVars.NotchFilter2;
    notch.Active = true;
    PublicVars.NotchMode = 1;
    PublicVars.NotchCentrePrevious = 1000;

    PublicVars.TrackedPeak = 1000;
    RunPostBlock();
    EXPECT_EQ(PublicVars.NotchLow, 900);
    EXPECT_EQ(PublicVars.NotchHigh, 1100);

    PublicVars.TrackedPeak = 1011;  // below the bin width of 11.71875 Hz
    RunPostBlock();
    EXPECT_EQ(PublicVars.NotchLow, 911);
    EXPECT_EQ(notch.FLow, 950);
    EXPECT_EQ(notch2.FLow, 950);
    EXPECT_EQ(PublicVars.NotchCentrePrevious, 1000);

    PublicVars.TrackedPeak = 1012;
    RunPostBlock();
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

TEST_F(PostBlockTest, ManualNotchChangeRebuildsBothFiltersMirroredAsAPeak) {
    PublicVars.NotchMode = 0;
    PublicVars.NotchMirror = true;
    PublicVars.NotchCentre = 1500;
    PublicVars.NotchLow = 1400;
    PublicVars.NotchHigh = 1600;
    PublicVars.NotchChanged = true;
    PublicVars.TrackedPeak = 700;  // a manual notch does not follow the tone
    RunPostBlock();
    for (const clsFFTFilter* f : {PublicVars.NotchFilter.get(), PublicVars.NotchFilter2.get()}) {
        EXPECT_EQ(f->FLow, 1400);
        EXPECT_EQ(f->FHigh, 1600);
        EXPECT_FALSE(f->BandReject);
        EXPECT_TRUE(DesignedFor(*f));
    }
    EXPECT_EQ(PublicVars.NotchCentrePrevious, 1500);
    EXPECT_EQ(PublicVars.TrackedPeakPrevious, 700);
}

TEST_F(PostBlockTest, PendingFilterChangeRunsExactlyOneRebuild) {
    rebuild.Request();  // while the receiver runs: only stored
    rebuild.Request();
    QCoreApplication::processEvents();
    ASSERT_EQ(rebuild.Rebuilds(), 0);
    RunPostBlock();
    EXPECT_EQ(rebuild.Rebuilds(), 1);
    EXPECT_EQ(display->scopeTunes, 1);
    EXPECT_FALSE(rebuild.Requested());
    RunPostBlock();
    EXPECT_EQ(rebuild.Rebuilds(), 1);

    // A late tick after the receiver went off still meets a request made while it ran.
    rebuild.Request();
    PublicVars.PowerOn = false;
    RunPostBlock();
    EXPECT_EQ(rebuild.Rebuilds(), 2);
    EXPECT_EQ(display->scopeTunes, 2);
    EXPECT_FALSE(rebuild.Requested());
}

TEST_F(PostBlockTest, FiltersWaitForTheChainAndAreLeftWhenItStaysBusy) {
    // A block that leaves the chain during the third pump.
    PublicVars.DSPBusy = true;
    onPump = [this] { if (pumps == 3) PublicVars.DSPBusy = false; };
    rebuild.Request();
    RunPostBlock();
    EXPECT_EQ(rebuild.Rebuilds(), 1);

    // Run from a pump inside the chain, the block cannot leave: the work gives up in time.
    FakeClock clock(0, ChainIdleWaitTicks / 8);
    onPump = nullptr;
    PublicVars.DSPBusy = true;
    rebuild.Request();
    DynBand(true);
    PublicVars.TrackedPeak = 1500;
    vfo->osc = 35'000'000;
    RunPostBlock();
    EXPECT_EQ(rebuild.Rebuilds(), 1);
    EXPECT_TRUE(rebuild.Requested());
    EXPECT_EQ(PublicVars.DynFilter->FHigh, 2085);
    EXPECT_EQ(window.captions[LO], "3 500 000 Hz");
    EXPECT_FALSE(state.PerfStatsBusy);
}

TEST_F(PostBlockTest, RunFromItsOwnPumpReturnsAtOnce) {
    PublicVars.RmsRing.fill(1.0f);
    onPump = [this] { RunPostBlock(); };
    RunPostBlock();
    EXPECT_EQ(window.sMeter.size(), 1u);
    EXPECT_FALSE(state.PerfStatsBusy);
}

TEST_F(PostBlockTest, ControlsFollowTheReceiverModel) {
    struct Case {
        bool vfoControl, lowSideLO, iq;
    };
    for (const Case c : {Case{false, false, false}, Case{true, true, true}}) {
        window = FakeMainWindow{};
        modSetupRX::VFOControl = c.vfoControl;
        modSetupRX::LowSideLOOption = c.lowSideLO;
        modSetupRX::IQMode = c.iq;
        RunPostBlock();
        EXPECT_EQ(window.visible[QStringLiteral("chkIQSelectUpper")], !c.vfoControl);
        EXPECT_EQ(window.visible[QStringLiteral("chkTuneLo")], c.lowSideLO);
        EXPECT_EQ(window.visible[QStringLiteral("optMode_6")], !c.iq);
        EXPECT_EQ(window.visible[QStringLiteral("optSpectrumSource_4")], c.iq);
        // The low-side box is cleared only when the model does not offer it.
        EXPECT_EQ(window.checked.count(QStringLiteral("chkTuneLo")), c.lowSideLO ? 0u : 1u);
    }
}

// Every front-panel step fails without the window; in development mode too they are skipped.
TEST_F(PostBlockTest, WithoutMainWindowTheFilterWorkStillRunsInBothModes) {
    SetMainWindow(nullptr);
    for (const bool development : {false, true}) {
        SCOPED_TRACE(development);
        PublicVars.RunningInIDE = development;
        DynBand(true);
        PublicVars.NotchFilter->Active = true;
        PublicVars.NotchMode = 1;
        PublicVars.NotchCentrePrevious = 1000;
        PublicVars.TrackedPeak = 1500;
        vfo->osc = 70'000'000;
        EXPECT_NO_THROW(RunPostBlock());
        EXPECT_EQ(PublicVars.DynFilter->FHigh, 2300);
        EXPECT_EQ(PublicVars.NotchFilter->FLow, 1400);  // the steps after the read-outs ran too
        EXPECT_EQ(PublicVars.NotchCentrePrevious, 1500);
        EXPECT_FALSE(state.PerfStatsBusy);
    }
}

}  // namespace
