#pragma once
// A slider's or dial's position set in code.

#include "platform/VBError.h"

#include <QAbstractSlider>

// A position outside the range is refused and leaves the control as it was: Qt would clamp it and
// run the change handler with the range's end (an AGC slider would move the AGC to 5 s).
inline void SetSliderPosition(QAbstractSlider& slider, int position) {
    if (position < slider.minimum() || position > slider.maximum()) {
        throw InvalidPropertyValueError(slider.objectName().toStdString());
    }
    slider.setValue(position);
}
