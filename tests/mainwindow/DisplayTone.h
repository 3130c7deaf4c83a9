#pragma once
// A 3 kHz tone fed to the display and drawn on every block, as a running receiver does.

#include "display/clsSpectrumAnalyser.h"

#include <cmath>
#include <numbers>
#include <vector>

inline void FeedTone(clsSpectrumAnalyser& display) {
    std::vector<float> i(2048), q(2048);
    for (int n = 0; n < 2048; ++n) {
        const double phase = 2 * std::numbers::pi * 3000 * n / 48000;
        i[size_t(n)] = float(4000 * std::cos(phase));
        q[size_t(n)] = float(4000 * std::sin(phase));
    }
    for (int frame = 0; frame < 4; ++frame) {
        display.LoadSamples_S(i.data(), q.data());
        display.Display();
    }
}
