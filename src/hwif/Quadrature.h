#pragma once
// A two-phase quadrature switch (the tuning shaft encoder) as its decoder sees it: a phase state
// of two input bits, and each change of state a step up, a step down or nothing.

#include <array>
#include <cstdint>

class QuadraturePhase {
public:
    // The step from the kept state to `state` (bits 0 and 1 the two inputs): +1 for the phase
    // sequence 0, 2, 3, 1, 0, -1 for 0, 1, 3, 2, 0, and 0 when both inputs changed at once or
    // nothing changed. The new state is kept either way.
    int32_t Step(int32_t state) {
        // By transition code, the previous state x 4 + the new one.
        static constexpr std::array<int32_t, 16> steps = {0, -1, 1, 0, 1, 0, 0, -1, -1, 0, 0, 1, 0, 1, -1, 0};
        state &= 3;
        const int32_t code = state_ * 4 + state;
        state_ = state;
        return steps[size_t(code)];
    }

private:
    int32_t state_ = 0;
};
