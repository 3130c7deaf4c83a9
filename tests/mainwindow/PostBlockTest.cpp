// The post-block work on a loaded window: the S-meter and its zero, the statistics read-outs with
// their formats and colours, the oscillator read-out and the receiver-model controls, on the
// window's own controls; the filter half runs too (its cases are the receiver's FilterTracking).

#include "MainWindowFixture.h"

#include "app/ControlNames.h"
#include "app/DemodModes.h"
#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "app/SetupRXState.h"
#include "receiver/FakeVFO.h"
#include "receiver/ReceivePath.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <functional>
#include <memory>

namespace {

using namespace frmMainDSP;
using namespace ControlNames;

class PostBlockTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        modSetupRX::VFOControl = modSetupRX::LowSideLOOption = modSetupRX::IQMode = false;
        PublicVars.VFO = vfo;
        main->NoiseFloor(0);  // the meter reads the level itself
        previousPump = SetPumpMessages([this] {
            if (onPump) onPump();
        });
    }
    void TearDown() override {
        SetPumpMessages(previousPump);
        modSetupRX::VFOControl = modSetupRX::LowSideLOOption = modSetupRX::IQMode = false;
        MainWindowFixture::TearDown();
    }

    QLabel& Stat(int32_t index) const { return *main->lblStatsVal[size_t(index)]; }
    QString Text(int32_t index) const { return Stat(index).text(); }
    float Meter() const { return main->PostBlock().SMeterLevel; }

    // One run of the work on the window's receive path, as its tick runs it.
    void Run() { main->RunPostBlock(*rx); }
    // One run that shows the read-outs.
    void RunPostBlock() {
        main->PostBlock().BlocksToReadout = 0;
        Run();
    }

    std::shared_ptr<FakeVFO> vfo = std::make_shared<FakeVFO>();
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
    const int32_t outColour = ForeColour(Stat(StatsOutPeak));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peak);
        rx->Loop.InPeakRing.fill(c.peak);
        rx->Loop.OutPeakRing.fill(c.peak);
        RunPostBlock();
        EXPECT_EQ(Text(StatsInPeak).toStdString(), c.text);
        EXPECT_EQ(ForeColour(Stat(StatsInPeak)), c.colour);
        EXPECT_EQ(Text(StatsOutPeak).toStdString(), c.text);
        EXPECT_EQ(ForeColour(Stat(StatsOutPeak)), outColour);  // the output peak keeps its colour
        EXPECT_FLOAT_EQ(main->PostBlock().PeakMean, c.peak);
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
    rx->Levels.AGCGain = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockTimeUs);
        rx->Loop.BlockTimeRing.fill(c.blockTimeUs);
        RunPostBlock();
        EXPECT_EQ(Text(StatsLoad), c.load);
        EXPECT_EQ(Text(StatsBlockTime), c.time);
        EXPECT_EQ(ForeColour(Stat(StatsLoad)), c.colour);
        EXPECT_EQ(ForeColour(Stat(StatsBlockTime)), c.colour);
    }
    EXPECT_EQ(Text(StatsGain), "2.00  6.0 dB");
}

// The read-outs change on one run in five, and at once when the statistics are switched on; the
// S-meter follows every run.
TEST_F(PostBlockTest, ReadOutsShowOnOneBlockInFiveTheMeterOnEach) {
    modSetupRX::VFOControl = true;  // the oscillator follows the tuning
    PublicVars.PerfStatsOn = true;
    main->PostBlock().BlocksToReadout = 0;
    std::vector<int> shownAt;
    for (int run = 0; run < 11; ++run) {
        rx->Loop.InPeakRing.fill(int16_t(100 + run));
        vfo->osc = 70'000'000 + 10'000 * run;  // tenths of a hertz
        rx->Levels.RmsRing.fill(float(10 + run));
        Run();
        if (Text(StatsInPeak).startsWith(QString::number(100 + run) + QStringLiteral("  "))) {
            shownAt.push_back(run);
            EXPECT_EQ(Text(StatsOscillator), QStringLiteral("7 0%1 000 Hz").arg(run, 2, 10, QChar('0')));
        }
        EXPECT_FLOAT_EQ(Meter(), float(10 + run));
    }
    EXPECT_EQ(shownAt, (std::vector<int>{0, 5, 10}));

    // Switched off and on again between read-outs: they show on the next run.
    PublicVars.PerfStatsOn = false;
    Run();
    PublicVars.PerfStatsOn = true;
    rx->Loop.InPeakRing.fill(int16_t(500));
    Run();
    EXPECT_TRUE(Text(StatsInPeak).startsWith(QStringLiteral("500  ")));
}

TEST_F(PostBlockTest, StatisticsOffOrMinimisedLeaveTheReadOutsButTheRestRuns) {
    modSetupRX::VFOControl = true;
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised);
        if (minimised) main->showMinimized();
        PublicVars.PerfStatsOn = minimised;
        rx->Levels.RmsRing.fill(10.0f);
        vfo->osc = 70'000'000;
        rx->Loop.InPeakRing.fill(int16_t(1000 + minimised));
        const int32_t statistics[] = {StatsInPeak, StatsOutPeak, StatsGain, StatsLoad, StatsBlockTime};
        std::vector<QString> before;
        for (const int32_t index : statistics) before.push_back(Text(index));
        main->RequestFilters();
        const int64_t rebuilds = main->Filters().Rebuilds();
        RunPostBlock();

        for (size_t i = 0; i < std::size(statistics); ++i) EXPECT_EQ(Text(statistics[i]), before[i]) << i;
        EXPECT_EQ(Text(StatsOscillator), "7 000 000 Hz");
        EXPECT_FLOAT_EQ(Meter(), 10.0f);
        EXPECT_EQ(main->Filters().Rebuilds(), rebuilds + 1);
        EXPECT_TRUE(main->chkTuneLo->isHidden());
        main->showNormal();
    }
}

// "Osc" shows the oscillator that runs: the one the tuning sets, or the crystal of a receiver
// without oscillator control, which the tuning cannot move (the software oscillator moves).
TEST_F(PostBlockTest, TheOscillatorReadOutShowsTheOscillatorThatRuns) {
    vfo->osc = 282'480'000;  // tenths of a hertz: four times 7 062 000 Hz
    vfo->base = 28'220'000;
    for (const bool control : {true, false}) {
        SCOPED_TRACE(control);
        modSetupRX::VFOControl = control;
        RunPostBlock();
        EXPECT_EQ(Text(StatsOscillator), control ? "28 248 000 Hz" : "28 220 000 Hz");
    }
}

TEST_F(PostBlockTest, ZeroReferenceTakesTheLongTermLevelAndTheMeterNeverGoesNegative) {
    // Blocks of RMS 100: energy 2048 x 100^2 each.
    rx->Levels.EnergyRing.fill(2048.0f * 100.0f * 100.0f);
    rx->Levels.RmsRing.fill(100.0f);
    RunPostBlock();
    EXPECT_FLOAT_EQ(Meter(), 100.0f);

    // Minimised, the meter's own reading leaves the tool tip to the zero.
    main->showMinimized();
    main->cmdCalibrateSMeter_Click();
    RunPostBlock();
    EXPECT_FALSE(main->PostBlock().SMeterZeroRequest);
    EXPECT_FLOAT_EQ(main->NoiseFloor(), 100.0f);
    EXPECT_EQ(main->picSmeter[SmeterMeter]->toolTip(), "Meter Backoff=40.00 dB");
    EXPECT_FLOAT_EQ(Meter(), 0.0f);
    main->showNormal();

    rx->Levels.RmsRing.fill(60.0f);
    RunPostBlock();
    EXPECT_FLOAT_EQ(Meter(), 0.0f);
    rx->Levels.RmsRing.fill(150.0f);
    RunPostBlock();
    EXPECT_FLOAT_EQ(Meter(), 50.0f);
}

TEST_F(PostBlockTest, RunFromItsOwnPumpReturnsAtOnce) {
    rx->Levels.RmsRing.fill(1.0f);
    // A block inside the chain: the work waits for it, pumping.
    rx->DSPBusy = true;
    int32_t nested = 0;
    onPump = [&] {
        rx->DSPBusy = false;
        rx->Levels.RmsRing.fill(5.0f);
        ++nested;
        RunPostBlock();
    };
    RunPostBlock();
    onPump = nullptr;
    EXPECT_GT(nested, 0);
    EXPECT_FLOAT_EQ(Meter(), 1.0f);  // the nested runs did not reach the meter
    EXPECT_FALSE(main->PostBlock().PerfStatsBusy);
}

TEST_F(PostBlockTest, ControlsFollowTheReceiverModel) {
    struct Case {
        bool vfoControl, lowSideLO, iq;
    };
    for (const Case c : {Case{false, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(c.iq);
        modSetupRX::VFOControl = c.vfoControl;
        modSetupRX::LowSideLOOption = c.lowSideLO;
        modSetupRX::IQMode = c.iq;
        {
            const QSignalBlocker quiet(main->chkTuneLo);  // ticked without tuning (no receiver here)
            main->chkTuneLo->setChecked(true);
        }
        RunPostBlock();
        EXPECT_EQ(main->chkIQSelectUpper->isHidden(), c.vfoControl);
        EXPECT_EQ(main->chkTuneLo->isHidden(), !c.lowSideLO);
        EXPECT_EQ(main->optMode[DemodModes::SAM]->isHidden(), c.iq);
        EXPECT_EQ(main->optSpectrumSource[DisplaySource::CorrectedIF]->isHidden(), !c.iq);
        // The low-side box is cleared only when the model does not offer it.
        EXPECT_EQ(main->chkTuneLo->isChecked(), c.lowSideLO);
    }
}

}  // namespace
