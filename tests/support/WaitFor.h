#pragma once
// Runs the event loop until `done` holds or `timeoutMs` has passed; true when it holds.
// QTest::qWaitFor sleeps 10 ms between its passes, so each wait for a 1 ms timer costs ten:
// this one sleeps only in the event loop, so it wakes with the event that makes `done` true.
// Wait only for what an event brings (a timer, a signal, a posted call), not for another
// process's files.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

template <typename Predicate>
bool WaitFor(Predicate done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    QTimer wake;  // ends the last wait at the deadline
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        // Armed again for what is left: a timer may fire a little early, before the deadline.
        if (!wake.isActive()) wake.start(std::max<qint64>(1, deadline.remainingTime()));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}
