// The nested loops' count and what waits for it: a window's close inside one is carried out once
// the loop and its handler have returned, a message box inside one still closes at once, and an
// action that waits runs once, not when its object has gone.

#include "platform/NestedLoops.h"
#include "platform/UserDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMessageBox>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

class CountingWindow final : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        QWidget::closeEvent(event);
    }
};

// Runs the event loop until `done`, for 3 s at most.
bool RunUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(3000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// A pass of the event loop from inside a handler.
void Pump() {
    const NestedLoops::Running running;
    QCoreApplication::processEvents();
}

}  // namespace

TEST(NestedLoops, AWindowsCloseInsideALoopIsCarriedOutAfterTheHandler) {
    CountingWindow window;
    window.show();
    bool closedInside = false;
    bool closedWhenHandlerReturned = false;
    // The handler pumps twice: the close arrives in the first pass, and the call that carries it
    // out arrives in the second, which still runs inside the handler.
    QTimer::singleShot(0, &window, [&] {
        QTimer::singleShot(0, &window, [&] { window.windowHandle()->close(); });
        Pump();
        closedInside = window.closes > 0 || !window.isVisible();
        Pump();
        Pump();
        closedInside = closedInside || window.closes > 0 || !window.isVisible();
        closedWhenHandlerReturned = window.closes > 0;
    });
    ASSERT_TRUE(RunUntil([&] { return window.closes > 0; }));
    EXPECT_FALSE(closedInside);
    EXPECT_FALSE(closedWhenHandlerReturned);
    EXPECT_EQ(window.closes, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(NestedLoops::Depth(), 0);
}

// A message box opened inside a pass (a box is a loop of its own) closes by its title bar at once.
TEST(NestedLoops, AMessageBoxInsideALoopClosesAtOnce) {
    int answer = 0;
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        box->windowHandle()->close();
    });
    // A box that did not close would hold the test for good: closed after 3 s, it fails the test.
    bool forced = false;
    QTimer::singleShot(3000, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            forced = true;
            box->done(QDialog::Rejected);
        }
    });
    {
        const NestedLoops::Running running;
        answer = Dialogs().MsgBox(QStringLiteral("Go on?"), MsgBoxStyle::OKOnly, QStringLiteral("RovuvOZI"));
    }
    EXPECT_FALSE(forced);
    EXPECT_EQ(answer, MsgBoxResult::OK);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(NestedLoops, AnActionWaitsOnceAndNotForAnObjectThatHasGone) {
    QObject kept;
    auto gone = std::make_unique<QObject>();
    int runs = 0;
    int ofGone = 0;
    NestedLoops::AfterHandlers(&kept, "now", [&] { ++runs; });
    EXPECT_EQ(runs, 1);  // outside a loop: at once
    {
        const NestedLoops::Running running;
        NestedLoops::AfterHandlers(&kept, "end", [&] { ++runs; });
        NestedLoops::AfterHandlers(&kept, "end", [&] { ++runs; });
        NestedLoops::AfterHandlers(gone.get(), "end", [&] { ++ofGone; });
        gone.reset();
    }
    EXPECT_EQ(runs, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(ofGone, 0);
}

// Discarding: the open box gives its caller a cancel, and no box opens until the waiting actions ran.
TEST(NestedLoops, DiscardedDialogsAnswerAsCancelledUntilTheWaitingActionsRan) {
    QObject context;
    int first = 0;
    int second = 0;
    bool ran = false;
    QTimer::singleShot(0, &context, [&] {
        NestedLoops::DiscardDialogs();
        NestedLoops::AfterHandlers(&context, "end", [&] { ran = true; });
    });
    first = Dialogs().MsgBox(QStringLiteral("Go on?"), MsgBoxStyle::YesNo, QStringLiteral("RovuvOZI"));
    second = Dialogs().MsgBox(QStringLiteral("Sure?"), MsgBoxStyle::YesNo, QStringLiteral("RovuvOZI"));
    EXPECT_EQ(first, MsgBoxResult::Cancel);
    EXPECT_EQ(second, MsgBoxResult::Cancel);
    EXPECT_TRUE(NestedLoops::Discarding());
    EXPECT_FALSE(ran);
    ASSERT_TRUE(RunUntil([&] { return ran; }));
    EXPECT_FALSE(NestedLoops::Discarding());
}
