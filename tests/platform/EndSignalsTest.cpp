// Signals to end the program, sent to this process: each reaches the desktop thread as a call and
// the process goes on; once the watch has gone they are handled as before.

#include "platform/EndSignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <csignal>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// Runs the event loop until `done`, for 10 s at most.
bool RunUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return done();
}

}  // namespace

TEST(EndSignals, EachArrivesAsACallOnTheDesktopThread) {
    std::vector<int> received;
    {
        EndSignals watch([&](int signal) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            received.push_back(signal);
        });
        ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
        ASSERT_TRUE(RunUntil([&] { return received.size() == 1; }));
        ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);
        ASSERT_TRUE(RunUntil([&] { return received.size() == 2; }));
        // Ctrl-C in the terminal closes the program as TERM does, not at once without the save.
        ASSERT_EQ(::kill(::getpid(), SIGINT), 0);
        ASSERT_TRUE(RunUntil([&] { return received.size() == 3; }));
    }
    EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGHUP, SIGINT}));
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction now {};
        ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
}

// Started under nohup, SIGHUP is ignored and stays so: closing the terminal leaves the program running.
TEST(EndSignals, AHangUpIgnoredBeforeStaysIgnored) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
    std::vector<int> received;
    {
        EndSignals watch([&](int signal) { received.push_back(signal); });
        ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);
        ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
        ASSERT_TRUE(RunUntil([&] { return !received.empty(); }));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(received, std::vector<int>{SIGTERM});
    struct sigaction now {};
    ASSERT_EQ(::sigaction(SIGHUP, &before, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
}
