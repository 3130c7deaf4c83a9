/*
 * Checks that QtOneShotTimer runs its Qt timer only while enabled with a positive interval, and
 * that it switches itself off after one tick.
 */
#include "app/OneShotTimer.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

// A tick is due exactly while the timer is enabled with an interval above 0.
TEST(QtOneShotTimer, IsRunningOnlyWhenEnabledWithAnInterval) {
    struct Case {
        int32_t interval;
        bool enabled;
        bool running;
    };
    for (const Case c :
         {Case{0, true, false}, Case{-5, true, false}, Case{10000, false, false}, Case{10000, true, true}}) {
        QtOneShotTimer timer(nullptr, [] {});
        // Enabled comes before Interval here, so for the last case setting the interval has to
        // start the timer that was enabled without one.
        timer.Enabled(c.enabled);
        timer.Interval(c.interval);
        EXPECT_EQ(timer.timer.isActive(), c.running) << c.interval << " " << c.enabled;
        EXPECT_EQ(timer.Interval(), c.interval);
        EXPECT_EQ(timer.Enabled(), c.enabled);
    }
}

TEST(QtOneShotTimer, TicksOnceAndIsDisabledThen) {
    int ticks = 0;
    QEventLoop loop;
    QtOneShotTimer timer(nullptr, [&] {
        ++ticks;
        loop.quit();
    });
    timer.Interval(1);
    timer.Enabled(true);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a bound, should the tick never come
    loop.exec();
    // The first tick ends the loop; a count of 0 would mean the bound ended it.
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_FALSE(timer.timer.isActive());
}
