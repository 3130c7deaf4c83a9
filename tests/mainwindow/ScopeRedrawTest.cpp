// When the display is redrawn: one Display per redraw request while the receiver runs, the held
// picture while it is off, nothing while the window is minimised, and the start-up timer that
// switches itself off once the receiver runs. Frames are counted with a divisor that never wraps.

#include "MainWindowFixture.h"

#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "app/modWheelMouse.h"
#include "display/clsSpectrumAnalyser.h"
#include "receiver/BlockGeometry.h"
#include "support/FakeClock.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QRadioButton>
#include <vector>

namespace {

clsSpectrumAnalyser& Display() { return dynamic_cast<clsSpectrumAnalyser&>(*PublicVars.SpectrumAnalyser); }

using ScopeRedraw = MainWindowFixture;

TEST_F(ScopeRedraw, RequestsFollowTheReceiverAndTheWindowState) {
    modWheelMouse::ctlArray[lblFrameRateIndex].Value = 1000;
    clsSpectrumAnalyser& display = Display();
    display.Active = true;
    int32_t frames = display.FrameCount();
    const auto drawn = [&] {
        const int32_t now = display.FrameCount();
        const int32_t count = now - frames;
        frames = now;
        return count;
    };

    // Receiver on: one frame per request, and the request never arms the timer itself.
    display.Freeze = false;
    main->tmrScopeRedraw.stop();
    main->tmrSpectrumDisplay.stop();
    main->UpdateScopeDisplay();
    main->UpdateScopeDisplay();
    EXPECT_EQ(drawn(), 2);
    EXPECT_FALSE(main->tmrScopeRedraw.isActive());
    EXPECT_FALSE(main->tmrSpectrumDisplay.isActive());

    main->showMinimized();
    main->UpdateScopeDisplay();
    EXPECT_EQ(drawn(), 0);
    main->showNormal();
    main->UpdateScopeDisplay();
    EXPECT_EQ(drawn(), 1);

    // Receiver off: the held picture, and the chain goes on; minimised ends it.
    display.Freeze = true;
    main->UpdateScopeDisplay();
    EXPECT_EQ(drawn(), 1);
    EXPECT_TRUE(main->tmrScopeRedraw.isActive());
    EXPECT_FALSE(main->tmrScopeRedraw.isSingleShot());
    main->showMinimized();
    main->UpdateScopeDisplay();
    EXPECT_EQ(drawn(), 0);
    EXPECT_FALSE(main->tmrScopeRedraw.isActive());
    main->showNormal();
}

// Receiver on: every block the card plays owes one tick, which draws one frame and then runs the
// post-block work once, also where the sound server takes several blocks at a time; no frame
// while the window is minimised (the post-block work still runs), and the first block after it is
// restored draws again.
TEST_F(ScopeRedraw, EachPlayedBlockDrawsOneFrameThenRunsThePostBlockWork) {
    // A block period passes at every reading of this clock, so each wake-up owed is due at once
    // instead of a real block period after the last (their spacing is the block loop's test).
    const FakeClock clock{0, int64_t(frmMainDSP::BlockPeriod * Clock::TicksPerSecond)};
    modWheelMouse::ctlArray[lblFrameRateIndex].Value = 1000;
    clsSpectrumAnalyser& display = Display();
    display.Active = true;
    main->optPwr[0]->setChecked(true);
    ASSERT_FALSE(display.Freeze);
    const std::vector<int16_t> silence(2 * 2048);
    // Playback starts once the first blocks are in hand.
    for (int k = 0; k < 16 && !Card().playing; ++k) ASSERT_TRUE(Card().CaptureBlock(silence));
    ASSERT_TRUE(Card().playing);
    ASSERT_TRUE(WaitFor([&] { return !main->tmrPerfStats.isActive(); }, 1000));
    // The post-block work waits for a block found inside the chain: the frames drawn by then,
    // once per run.
    std::vector<int32_t> framesAtPostBlock;
    const auto previous = SetPumpMessages([&] {
        framesAtPostBlock.push_back(display.FrameCount());
        rx->DSPBusy = false;
    });
    // Frames drawn by k played blocks, each tick run before the next block comes.
    const auto framesFor = [&](int blocks) {
        const int32_t start = display.FrameCount();
        for (int k = 0; k < blocks; ++k) {
            framesAtPostBlock.clear();
            const int32_t before = display.FrameCount();
            rx->DSPBusy = true;
            EXPECT_TRUE(Card().PlayBlock());
            EXPECT_TRUE(main->tmrPerfStats.isActive());
            EXPECT_TRUE(WaitFor([&] { return !main->tmrPerfStats.isActive(); }, 1000));
            EXPECT_FALSE(framesAtPostBlock.empty());
            // The frame came first.
            if (!framesAtPostBlock.empty()) {
                EXPECT_EQ(framesAtPostBlock.front(), display.FrameCount());
            }
            EXPECT_LE(display.FrameCount() - before, 1);
            EXPECT_TRUE(Card().CaptureBlock(silence));
        }
        return display.FrameCount() - start;
    };
    EXPECT_EQ(framesFor(3), 3);
    main->showMinimized();
    EXPECT_EQ(framesFor(2), 0);
    main->showNormal();
    EXPECT_EQ(framesFor(1), 1);
    for (int group : {2, 3}) {
        const int32_t before = display.FrameCount();
        for (int k = 0; k < group; ++k) EXPECT_TRUE(Card().PlayBlock());
        EXPECT_TRUE(WaitFor([&] { return !main->tmrPerfStats.isActive(); }, 1000));
        EXPECT_EQ(display.FrameCount() - before, group);
        for (int k = 0; k < group; ++k) EXPECT_TRUE(Card().CaptureBlock(silence));
    }
    SetPumpMessages(previous);
    EXPECT_FALSE(main->tmrSpectrumDisplay.isActive());
    EXPECT_FALSE(main->tmrScopeRedraw.isActive());
}

TEST_F(ScopeRedraw, StartUpTimerStopsOnceTheReceiverRuns) {
    modWheelMouse::ctlArray[lblFrameRateIndex].Value = 1000;
    clsSpectrumAnalyser& display = Display();
    display.Active = true;
    const int32_t start = display.FrameCount();
    main->tmrSpectrumDisplay.start(100);
    display.Freeze = true;
    main->tmrSpectrumDisplay_Timer();
    EXPECT_TRUE(main->tmrSpectrumDisplay.isActive());
    display.Freeze = false;
    main->tmrSpectrumDisplay_Timer();
    EXPECT_FALSE(main->tmrSpectrumDisplay.isActive());
    EXPECT_EQ(display.FrameCount() - start, 2);
}

// A block played while the window's unload waits for a redraw under way arms the redraw once more:
// the redraw must never run after the display is released (the sanitizer build reports any use
// of it).
TEST_F(ScopeRedraw, ClosingWithARedrawPendingNeverReachesAReleasedDisplay) {
    modWheelMouse::ctlArray[lblFrameRateIndex].Value = 1000;
    Display().Active = true;
    main->optPwr[0]->setChecked(true);
    const std::vector<int16_t> silence(2 * 2048);
    for (int k = 0; k < 16 && !Card().playing; ++k) ASSERT_TRUE(Card().CaptureBlock(silence));
    ASSERT_TRUE(Card().playing);
    int played = 0;
    Display().InDisplay = true;
    const auto previous = SetPumpMessages([&] {
        if (Card().playing && Card().PlayBlock()) ++played;
        Display().InDisplay = false;
        QCoreApplication::processEvents();
    });
    main->close();
    SetPumpMessages(previous);
    EXPECT_GT(played, 0);
    EXPECT_EQ(PublicVars.SpectrumAnalyser, nullptr);
    EXPECT_FALSE(main->tmrScopeRedraw.isActive());
    EXPECT_FALSE(main->tmrPerfStats.isActive());
    QCoreApplication::processEvents();
}

}  // namespace
