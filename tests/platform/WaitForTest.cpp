// The tests' event-loop wait gives up at its deadline even where nothing else happens: a timer
// may fire a little early, and a wait that slept again after it would sleep for ever.

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <thread>

TEST(WaitFor, GivesUpAtItsDeadlineWithNothingElseToWakeIt) {
    for (const int timeoutMs : {20, 50, 100, 230, 500, 1000}) {
        SCOPED_TRACE(timeoutMs);
        std::atomic<bool> returned = false;
        // Should the wait sleep on, this wakes it once at 3 s so that the test fails, not hangs.
        std::thread watchdog([&] {
            for (int i = 0; i < 300 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!returned) QMetaObject::invokeMethod(qApp, [] {}, Qt::QueuedConnection);
        });
        QElapsedTimer took;
        took.start();
        EXPECT_FALSE(WaitFor([] { return false; }, timeoutMs));
        returned = true;
        watchdog.join();
        EXPECT_GE(took.elapsed(), timeoutMs);
        EXPECT_LT(took.elapsed(), 3000) << "slept past its deadline";
    }
}
