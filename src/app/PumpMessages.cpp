#include "app/PumpMessages.h"

#include "platform/NestedLoops.h"

#include <QCoreApplication>

namespace {
std::function<void()>& Pump() {
    static std::function<void()> pump;
    return pump;
}
}  // namespace

void PumpMessages() {
    // Counted for the replacement too: a test's pass stands for the real one.
    const NestedLoops::Running running;
    if (Pump()) {
        Pump()();
    } else {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

std::function<void()> SetPumpMessages(std::function<void()> pump) {
    return std::exchange(Pump(), std::move(pump));
}
