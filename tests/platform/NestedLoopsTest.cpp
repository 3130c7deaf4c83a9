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
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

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

// Notes the keys it is given; its first key's handler waits in a loop of its own.
class KeyWindow final : public QWidget {
public:
    std::vector<int> keys;
    std::function<void()> onFirst;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        keys.push_back(event->key());
        if (keys.size() == 1 && onFirst) onFirst();
    }
};

void PostKey(QWidget& window, int key) {
    QCoreApplication::postEvent(window.windowHandle(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

}  // namespace

// Keys 1 and 2 held during a wait; key 1's handler waits again, and key 3 comes meanwhile: the
// window is given 1, 2, 3, in the order made.
TEST(NestedLoops, HeldInputComesBackInOrderAlsoWhenItsHandlerWaitsAgain) {
    KeyWindow window;
    window.setFocusPolicy(Qt::StrongFocus);
    window.show();
    window.activateWindow();
    window.setFocus();
    window.onFirst = [&] {
        PostKey(window, Qt::Key_3);
        Pump();
    };
    QTimer::singleShot(0, &window, [&] {
        PostKey(window, Qt::Key_1);
        PostKey(window, Qt::Key_2);
        Pump();
        EXPECT_TRUE(window.keys.empty()) << "held while the handler waits";
    });
    ASSERT_TRUE(RunUntil([&] { return window.keys.size() >= 3; }));
    EXPECT_EQ(window.keys, (std::vector<int>{Qt::Key_1, Qt::Key_2, Qt::Key_3}));
    EXPECT_EQ(NestedLoops::Depth(), 0);
}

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
