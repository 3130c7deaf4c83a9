#pragma once
// The receiver's two LMS filters as start-up prepares them, before their stored settings are
// read over these values.

#include <cstdint>

class clsLMSFilter_S;

// The most taps and the longest delay line either filter takes; a longer one is cut to it.
inline constexpr int32_t LMSMaxFilterTaps = 512;
inline constexpr int32_t LMSMaxDelayLine = 256;

// "LMSNoiseReducer": strengths 0, 1 and 2 (512 taps, delay 128, algorithm 1, Mu 0.02, 0.002 and
// 0.0002), left on strength 0.
void SetUpLMSNoiseReducer(clsLMSFilter_S& filter);
// "LMSNotchFilter": strength 0 (49 taps, delay 128, algorithm 0, Mu 0.02), selected; strength 1
// exists and is empty.
void SetUpLMSNotchFilter(clsLMSFilter_S& filter);
