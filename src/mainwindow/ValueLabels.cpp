/*
 * Gives the adjustable value labels their starting state from one table of rows. The notch limits
 * are written first because the table reads them; the table is then built once, and each row is
 * copied into its record in modWheelMouse::ctlArray. Short lists of record numbers select the
 * extra steps, which run in a fixed order: colours, value handler, caption, disabling, mirror
 * controls. The steps that can fail run one by one under the load's error rule, so a missing label
 * or a failing handler does not stop the rest.
 */
#include "mainwindow/ValueLabels.h"

#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "display/clsSpectrumAnalyser.h"
#include "dsp/LMSFilterPresets.h"
#include "mainwindow/LoadTrace.h"
#include "platform/VBError.h"

#include <QLabel>
#include <algorithm>
#include <span>
#include <vector>

namespace {

constexpr float SampleRate = 48000;  // Hz of the sound card
constexpr float Bins = 1024;         // bins of the spectrum

// One record as the load fills it.
struct Fill {
    // Chooses the record; a row's place in the table sets only the order of filling, so rows need
    // not follow the record numbers.
    CtlArrayIndex index;
    const char* log;    // what the trace line says is initialising; null: no line
    const char* label;  // null: the placeholder stays
    float max, min, def, value;
    float fine, step, coarse;
    const char* format;
    bool showValue;
};

// The records whose steps go beyond setting their fields.
constexpr int16_t DisplayColoured[] = {2, 3, 4, 5, 6, 15, 19, 21, 22, 24, 25, 26, 27, 28, 29};
// Records 7 and 8 are left out on purpose of their values: both start at 0, and running their
// handlers would set the audio filter's two edges to 0.
constexpr int16_t AppliedAtLoad[] = {9, 10, 11, 12, 13, 14, 17, 18, 19,
                                     20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
constexpr int16_t CaptionFormatted[] = {2, 3, 4, 5, 17, 18, 19, 20, 21, 22, 23};
// Written as a bare number, not through the record's Format: 49 becomes "49" and 128 becomes
// "128".
constexpr int16_t CaptionPlain[] = {28, 29};
// Inactive until the notch or the IF filter is switched on.
constexpr int16_t DisabledAtLoad[] = {11, 12, 17, 18};
constexpr int16_t Mirrored[] = {1, 9, 10};

// A record may be in several lists. Record 17 is in AppliedAtLoad, CaptionFormatted and
// DisabledAtLoad but not in DisplayColoured, so it is applied, captioned and disabled, and keeps
// the colours it had.
bool In(std::span<const int16_t> set, int16_t index) { return std::ranges::find(set, index) != set.end(); }

// The notch centre's range and first value at the audio notch (0) and at the IF notch (1).
void FillNotchSettings() {
    PublicVars.NotchSettings[0] = {.Max = 6000, .Min = 0, .Value = 1000};
    // With 48000 Hz this gives -12000 to 36000, a span of exactly one sample rate. The row of
    // lblNotchC takes its limits from this entry.
    PublicVars.NotchSettings[1] = {.Max = SampleRate / 4 * 3, .Min = -(SampleRate / 4), .Value = 1000};
}

// The rows are a snapshot: the limits taken from the IF centre, the notch and the analyser are
// read here, before any handler runs, so a handler that changes them does not alter a later row.
std::vector<Fill> Fills(const clsSpectrumAnalyser& analyser) {
    const float ifCentre = static_cast<float>(PublicVars.IFCentre);
    const NotchSetting& ifNotch = PublicVars.NotchSettings[1];
    // Goes into the row's Default, while the analyser's present smoothing goes into its Value; the
    // two may differ, and the load applies the present one.
    const auto smooth = static_cast<float>(analyser.DefaultSmoothCount);
    const auto smoothed = static_cast<float>(analyser.SpectrumSmooth());
    return {
        // record, trace line, label, Max, Min, Default, Value, steps fine / normal / coarse, Format, ShowValue
        {lbl7SegIndex, "7Segment Display Tuning", nullptr, 0, 0, 0, 0, 0.1f, 1, 10, "", false},
        {lblScopeChn1GainIndex, "CtlArray(2)", "lblScopeChn1Gain", 999, 0, 1, 1, 0.01f, 0.1f, 1, "#0.0", true},
        {lblScopeChn1ShiftIndex, "CtlArray(3)", "lblScopeChn1Shift", 100, -100, 0, 0, 0.1f, 1, 10, "#0", true},
        {lblScopeChn2GainIndex, "CtlArray(4)", "lblScopeChn2Gain", 999, 0, 1, 1, 0.01f, 0.1f, 1, "#0.0", true},
        {lblScopeChn2ShiftIndex, "CtlArray(5)", "lblScopeChn2Shift", 100, -100, 0, 0, 0.1f, 1, 10, "#0", true},
        {lblFilterHiIndex, "CtlArray(7)", "lblFilterHi", MaxFilterHi, 0, 0, 0, 1, 10, 50, "#0", true},
        {lblFilterLoIndex, "CtlArray(8)", "lblFilterLo", 1999, 0, 0, 0, 1, 10, 50, "#0", true},
        {lblNBIndex, "CtlArray(9)", "lblNB", 10000, 0, 0, 0, 1, 10, 50, "#0.00", false},
        {lblOutVolIndex, "ctlArray(10)", "lblOutVol", 8000, -10000, 0, 0, 10, 50, 200, "0.0", false},
        {lblNotchCIndex, "ctlArray(11)", "lblNotchC", ifNotch.Max, ifNotch.Min, 1000, 1000, 1, 10, 50, "#0", false},
        {lblNotchWIndex, "ctlArray(12)", "lblNotchW", 5000, 0, 100, 100, 1, 10, 50, "#0", false},
        {lblAGCAttackIndex, "ctlArray(13)", "lblAGCAttack", 100, 5, 5, 5, 1, 1, 10, "#0.0", false},
        // Starts below its Min: the first step lands inside the range.
        {lblAGCDecayIndex, "ctlArray(14)", "lblAGCDecay", 200, 10, 5, 5, 1, 10, 50, "#0.0", false},
        {lblScopeXCentreIndex, "ctlArray(15)", "lblScopeXCentre", Bins, 0, Bins / 2, Bins / 2, 1, 10, 50, "#,###",
         false},
        {lblScopeXWidthIndex, "CtlArray(6)", "lblScopeXWidth", Bins, 10, Bins, Bins, 1, 10, 50, "#,###", false},
        {PicScopeIndex, "ctlArray(PicScopeIndex)", nullptr, 0, 0, 0, 0, 0, 0, 0, "", false},
        {lblIFHiIndex, "ctlArray(17)", "lblIFHi", 6000, 0, 6000, 6000, 1, 10, 50, "#0", true},
        {lblIFLoIndex, "ctlArray(18)", "lblIFLo", 6000, 0, 0, 0, 1, 10, 50, "#0", true},
        {lblSpectrumSmoothIndex, "Spectrum Analyser Averaging - ctlArray(lblSpectrumSmoothIndex)",
         "lblSpectrumSmooth", 24, 1, smooth, smoothed, 1, 1, 4, "#0", true},
        // Blocks per drawn frame: a wheel step up lowers it, so the steps are negative. From one
        // frame per block to one a second (48000 / 2048 blocks).
        {lblFrameRateIndex, "Spectrum Analyser FrameRate - ctlArray(lblFrameRateIndex)",
         "lblFrameRate", SampleRate / 2048, 1, 1, static_cast<float>(analyser.FrameRate()), -1, -1, -2, "#0", false},
        {lblIFShiftIndex, "lblIFShift - ctlArray(lblIFShiftIndex)", "lblIFShift", ifCentre, -ifCentre, 0, 0, 1, 20, 100,
         "#0", true},
        {lblBFOIndex, "lblBFO - ctlArray(lblBFOIndex)", "lblBFO", ifCentre, -ifCentre, 0, 0, 1, 20, 100, "#0", true},
        {lblY1BrightIndex, "lblY1Bright - ctlArray(lblY1BrightIndex)", "lblY1Bright", 100, 1, 100, 100, 1, 2, 10, "#0",
         true},
        {lblY2BrightIndex, "lblY2Bright - ctlArray(lblY2BrightIndex)", "lblY2Bright", 100, 1, 100, 100, 1, 2, 10, "#0",
         true},
        {picSldScopeTuneIndex, "picSldScopeTune - ctlArray(picSldScopeTuneIndex)", nullptr,
         SampleRate, 0, SampleRate / 2, SampleRate / 2, 1, 10, 100, "#0", false},
        // Mu and the leakage factor times 100000.
        {lblLMSMuIndex, nullptr, "lblLMSMu", 100000, 1, 2000, 2000, 1, 10, 100, "0.00000", false},
        {lblLMSLeakageFactorIndex, nullptr, "lblLMSLeakageFactor", 100000, 1, 99990, 99990, 1, 10, 100, "0.00000",
         false},
        {lblLMSFilterTapsIndex, nullptr, "lblLMSFilterTaps", 512, 17, 49, 49, 1, 2, 5, "#0", true},
        {lblLMSDelayLineLenIndex, nullptr, "lblLMSDelayLineLen", LMSMaxDelayLine, 0, 128, 128, 1, 2, 5, "#0", true},
    };
}

// Turns a null from the lookup into the same error that a throwing lookup raises, so the caller
// has one kind of failure to handle.
QLabel& Label(const LabelLookup& labels, const char* name) {
    QLabel* label = labels(QString::fromLatin1(name));
    if (label == nullptr) throw ControlNotFoundError(name);
    return *label;
}

}  // namespace

void FillWheelControls(const LabelLookup& labels, const clsSpectrumAnalyser& analyser, const MirrorSetUp& mirrors) {
    const ErrorPolicy::Steps steps("frmMain.Form_Load");
    // Must precede the call of Fills below, which copies the IF notch's limits into a row.
    FillNotchSettings();
    for (const Fill& fill : Fills(analyser)) {
        if (fill.log != nullptr) LoadTrace(QStringLiteral(":Initialising ") + QString::fromLatin1(fill.log));
        WheelControl& record = modWheelMouse::ctlArray[fill.index];
        // The assignment happens only after the lookup has succeeded, so a failure leaves the old
        // pointer in place and the fields below are still filled.
        if (fill.label != nullptr) steps.Run([&] { record.Label = &Label(labels, fill.label); });
        record.Max = fill.max;
        record.Min = fill.min;
        record.Default = fill.def;
        record.Value = fill.value;
        record.FineStep = fill.fine;
        record.Step = fill.step;
        record.CoarseStep = fill.coarse;
        record.Format = QString::fromLatin1(fill.format);
        record.ShowValue = fill.showValue;

        if (In(DisplayColoured, fill.index)) {
            record.NormalColour = analyser.ControlColourNormal;
            record.FocusColour = analyser.ControlColourFocused;
        }
        // The handler reads the record, so the fields must be set by now. For record 17,
        // lblIFHi_Wheel takes the Value 6000 and stores it as the IF filter's high edge in the
        // table and in force. Should it throw, for instance on a filter mode outside the table,
        // only this step is lost and the caption is still written.
        if (In(AppliedAtLoad, fill.index)) steps.Run([&] { modWheelMouse::RunHandler(fill.index); });
        // Comes after the handler, so the caption shows the Value as the handler left it.
        if (In(CaptionFormatted, fill.index)) {
            steps.Run([&] { modWheelMouse::WriteValue(record); });
        } else if (In(CaptionPlain, fill.index)) {
            steps.Run([&] { modWheelMouse::WriteCaption(record, QString::number(record.Value)); });
        }
        // Set after the handler and the caption, so both have run whatever they make of the flag.
        // It is only set here; a record outside the list keeps the state it had.
        if (In(DisabledAtLoad, fill.index)) record.Disabled = true;
        // The default argument is an empty function, and calling one throws, hence the test.
        // Records 9 and 10 have been through their handlers by now; record 1 has had no handler
        // run.
        if (mirrors && In(Mirrored, fill.index)) steps.Run([&] { mirrors(fill.index); });
    }
}
