#pragma once
// The view of one display mode (0 spectrum, 1 oscilloscope, 2 X-Y): trace gains and shifts,
// the Y scales, the X-width and X-centre labels and the picture's horizontal scale. The display
// keeps one per mode and swaps the live view in and out when the mode changes.

#include <cstdint>

struct ScopeModeSettings {
    float Chn1Gain = 0;
    float Chn1Shift = 0;        // as the user set it, label units
    float Chn1ScaledShift = 0;  // Chn1Shift / 150 of the Y range, in Y-scale units
    bool Chn1Enabled = false;
    bool Chn1Trig = false;
    float Chn2Gain = 0;
    float Chn2Shift = 0;
    float Chn2ScaledShift = 0;
    bool Chn2Enabled = false;
    bool Chn2Trig = false;
    int16_t TriggerChn = 0;  // 1, 2, anything else: none
    bool LogMode = false;
    bool FastMode = false;   // spectrum averaging off
    float YScaleMax = 0, YScaleMin = 0, YScaleRange = 0;           // linear
    float LogYScaleMax = 0, LogYScaleMin = 0, LogYScaleRange = 0;  // decades
    int32_t XWidthCtlMax = 0, XWidthCtlMin = 0, XWidthCtlValue = 0;
    int32_t XCentreCtlMax = 0, XCentreCtlMin = 0, XCentreCtlValue = 0;
    int32_t ScreenWidth = 0;
    int32_t ScaleLeft = 0, ScaleWidth = 0;
};
