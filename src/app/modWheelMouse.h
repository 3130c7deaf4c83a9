#pragma once
// The front panel's adjustable value labels: one record per control that the mouse wheel and
// the keyboard step, with its value, limits, steps, caption format, label and value handler.
// Everyone reaches a record by its CtlArrayIndex number and reads and writes it in place.

#include <QString>
#include <Qt>
#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QWidget;

enum CtlArrayIndex : int16_t {
    lbl7SegIndex = 1,  // frequency display and tuning dial
    lblScopeChn1GainIndex = 2,
    lblScopeChn1ShiftIndex = 3,
    lblScopeChn2GainIndex = 4,
    lblScopeChn2ShiftIndex = 5,
    lblScopeXWidthIndex = 6,
    lblFilterHiIndex = 7,
    lblFilterLoIndex = 8,
    lblNBIndex = 9,
    lblOutVolIndex = 10,
    lblNotchCIndex = 11,
    lblNotchWIndex = 12,
    lblAGCAttackIndex = 13,  // holds the AGC decay, tenths of a second
    lblAGCDecayIndex = 14,   // holds the AGC attack, tenths of a millisecond
    lblScopeXCentreIndex = 15,
    PicScopeIndex = 16,  // the spectrum picture
    lblIFHiIndex = 17,
    lblIFLoIndex = 18,
    lblSpectrumSmoothIndex = 19,
    lblBFOIndex = 20,  // RIT/BFO offset, Hz from the IF centre
    lblY1BrightIndex = 21,
    lblY2BrightIndex = 22,
    lblIFShiftIndex = 23,
    lblFrameRateIndex = 24,
    picSldScopeTuneIndex = 25,  // the scope tuning strip
    lblLMSMuIndex = 26,
    lblLMSLeakageFactorIndex = 27,
    lblLMSFilterTapsIndex = 28,
    lblLMSDelayLineLenIndex = 29,
};

struct WheelControl {
    int16_t Index = 0;  // the record's own number
    bool Disabled = false;  // the wheel leaves the control alone
    float Max = 0;
    float Min = 0;
    float Default = 0;  // restored by the default actions
    float Value = 0;
    float FineStep = 0;    // with Ctrl
    float Step = 0;
    float CoarseStep = 0;  // with Shift
    bool Updating = false;  // the handler is pushing the value into the controls that mirror it
    QString Text;           // the tune step chosen over the spectrum, Hz (record 16 only)
    bool ShowValue = false;  // the wheel rewrites the caption after each step
    QString Format;
    QLabel* Label = nullptr;  // not owned
    std::function<void()> Handler;  // applies the value; empty: none
    int32_t LastMsg = 0;  // wheel delta of the last step (one notch, 120); handlers read only its sign
    int32_t FocusColour = 0;   // &H00BBGGRR
    int32_t NormalColour = 0;
};

namespace modWheelMouse {

inline constexpr int16_t ctlArrayCount = 33;
// Records 1 to 29 are in use; 0 and 30 to 32 are never selected.
extern std::array<WheelControl, ctlArrayCount> ctlArray;

// The front panel's tuning-rate lock, beside the VFO's own TuneStepLock: it stops the digit
// choice by the mouse and makes the dial step by the VFO's step.
inline bool TuningRateLocked = false;

// Every record's Label becomes `label`.
void SetWheelLabel(QLabel* label);
// Runs the record's handler, when it has one: the one way the wheel, the keyboard, the load and
// the oscillator apply a record's value.
void RunHandler(int16_t index);

// The record's caption; NoObjectError when it has no label.
void WriteCaption(const WheelControl& record, const QString& text);
// The record's caption: its Value in its Format.
void WriteValue(const WheelControl& record);

// One step of record `index` up (direction > 0) or down: with Ctrl its FineStep, else with Shift
// its CoarseStep, else its Step; clamped to Min, then Max; the caption rewritten when the record
// has a Format and ShowValue; then its handler. A record out of range or disabled is left alone.
// A failing statement is traced and skipped.
void StepValue(int16_t index, int32_t direction, Qt::KeyboardModifiers modifiers);

// Every wheel turn over `window`, whichever window is active, steps the current record
// (PublicVars.FocusArea), one step a notch, whatever lies under the pointer, and goes no further.
// With no current record, or a disabled one, the wheel reaches the controls as usual.
void HookWheel(QWidget& window);
void UnhookWheel();
bool Hooked();

// Fresh records, each knowing its own number; the wheel unhooked; the rate unlocked.
void ResetForTest();

}  // namespace modWheelMouse
