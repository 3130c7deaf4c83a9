#pragma once
// The test signals the recorder tests and the recording child program hand over, one capture
// sample at a time, and the child's retuning.

#include <cmath>
#include <cstdint>

namespace RecorderTests {

constexpr int32_t Block = 2048;

// Capture sample n of the test signal: its own index, so that every sample in a file tells where
// it came from.
inline int16_t Numbered(int64_t n) { return int16_t(n % 32768); }

// Capture sample n of a 1 kHz tone at 48 kHz.
inline int16_t Tone(int64_t n) { return int16_t(std::lround(12000.0 * std::sin(2.0 * M_PI * 1000.0 * double(n) / 48000.0))); }

using Signal = int16_t (*)(int64_t);

// Capture samples a recording at a lower rate lags behind what was handed over: the centre tap
// of the low-pass it goes through first.
constexpr int64_t FilterDelay = 1023;

// The recording child retunes to this frequency before this block: its second catalogue record.
constexpr int32_t SecondCue = 71334560;
constexpr int SecondCueBlock = 20;

}  // namespace RecorderTests
