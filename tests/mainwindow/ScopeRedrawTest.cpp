// When the display is redrawn: one Display per redraw request while the receiver runs, the held
// picture while it is off, nothing while the window is minimised, and the start-up timer that
// switches itself off once the receiver runs. Frames are counted with a divisor that never wraps.

#include "MainWindowFixture.h"

#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "display/clsSpectrumAnalyser.h"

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
    main->UpdateScopeDisplay();
    main->UpdateScopeDisplay();
    EXPECT_EQ(drawn(), 2);
    EXPECT_FALSE(main->tmrScopeRedraw.isActive());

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

}  // namespace
