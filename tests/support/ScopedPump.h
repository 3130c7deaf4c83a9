#pragma once
// Stands in for the event loop's pass for the life of the object: what a pumping wait lets in.

#include "app/PumpMessages.h"

#include <functional>
#include <utility>

class ScopedPump {
public:
    explicit ScopedPump(std::function<void()> handler) : previous_(SetPumpMessages(std::move(handler))) {}
    ~ScopedPump() { SetPumpMessages(previous_); }
    ScopedPump(const ScopedPump&) = delete;
    ScopedPump& operator=(const ScopedPump&) = delete;

private:
    std::function<void()> previous_;
};
