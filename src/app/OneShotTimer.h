#pragma once
// A one-shot window timer as its users see it: an interval in milliseconds and an enable
// switch. Enabled with an interval above 0 it ticks once, that interval after the last write of
// either, and is disabled then; with an interval of 0 (or below) it never ticks. The VFO restarts
// its receiver-reset countdown through it; QtOneShotTimer is the program's, over a QTimer.

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    virtual int32_t Interval() const = 0;
    virtual void Interval(int32_t ms) = 0;
    virtual bool Enabled() const = 0;
    virtual void Enabled(bool value) = 0;
};

class QtOneShotTimer final : public OneShotTimer {
public:
    // `tick` runs on the event loop when the interval has passed.
    QtOneShotTimer(QObject* parent, std::function<void()> tick);

    int32_t Interval() const override { return interval_; }
    void Interval(int32_t ms) override;
    bool Enabled() const override { return enabled_; }
    void Enabled(bool value) override;

    QTimer timer;  // running exactly while a tick is due

private:
    void Restart();

    int32_t interval_ = 0;
    bool enabled_ = false;
};
