#pragma once
// The receiver's two LMS filters as start-up prepares them, before their stored settings are
// read over these values.

class clsLMSFilter_S;

// "LMSNoiseReducer": strengths 0, 1 and 2 (512 taps, delay 128, algorithm 1, Mu 0.02, 0.002 and
// 0.0002), left on strength 0.
void SetUpLMSNoiseReducer(clsLMSFilter_S& filter);
// "LMSNotchFilter": strength 0 (49 taps, delay 128, algorithm 0, Mu 0.02), selected; strength 1
// exists and is empty.
void SetUpLMSNotchFilter(clsLMSFilter_S& filter);
