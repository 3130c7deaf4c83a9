#include "app/PumpMessages.h"

#include <QCoreApplication>

namespace {
std::function<void()>& Pump() {
    static std::function<void()> pump;
    return pump;
}
}  // namespace

void PumpMessages() {
    if (Pump()) {
        Pump()();
    } else {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

std::function<void()> SetPumpMessages(std::function<void()> pump) {
    return std::exchange(Pump(), std::move(pump));
}
