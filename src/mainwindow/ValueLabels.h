#pragma once
// The first filling of the adjustable value-label records 1 to 29 during the main window's load:
// limits, steps, formats, labels and colours, the notch places, the first application of the
// values and the captions. It needs only a way to find the labels by name, so it runs without
// the window.

#include "app/DemodModes.h"

#include <QString>
#include <cstdint>
#include <functional>

class QLabel;
class clsSpectrumAnalyser;

// Hz: the audio pass band's high edge reaches as far as the modes let it, on its label and on its
// slider alike.
inline constexpr int32_t MaxFilterHi = DemodModes::AudioRange.Hi;

// The label control of that name; null, or ControlNotFoundError, when there is none.
using LabelLookup = std::function<QLabel*(const QString& name)>;
// Sets up the controls that mirror a record, with their own trace lines; called after record 1
// (the tuning dial), 9 (the noise-gate slider and dial) and 10 (the volume dial and slider).
using MirrorSetUp = std::function<void(int16_t index)>;

// Fills the records in the load's order, each after its trace line. Every record keeps the
// label it had (the placeholder) unless it has one of its own, and the handler it had: the
// handlers present run once for the records whose value is applied at load. A failing statement
// is skipped under the load's error rule, leaving what it would have set as it was.
void FillWheelControls(const LabelLookup& labels, const clsSpectrumAnalyser& analyser,
                       const MirrorSetUp& mirrors = {});
