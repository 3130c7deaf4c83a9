/*
 * Restarts a single-shot QTimer from the stored interval and switch after each write to either.
 */
#include "app/OneShotTimer.h"

QtOneShotTimer::QtOneShotTimer(QObject* parent, std::function<void()> tick) : timer(parent) {
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [this, tick = std::move(tick)] {
        // Cleared before tick runs, so a tick may enable the timer again.
        enabled_ = false;
        tick();
    });
}

void QtOneShotTimer::Interval(int32_t ms) {
    interval_ = ms;
    Restart();
}

void QtOneShotTimer::Enabled(bool value) {
    enabled_ = value;
    Restart();
}

void QtOneShotTimer::Restart() {
    if (enabled_ && interval_ > 0) timer.start(interval_);
    else timer.stop();
}
