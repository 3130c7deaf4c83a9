// The display's settings: section "SpectrumAnalyser" for the object and one section per display
// mode ("SpectrumAnalyser.Mode.0" to ".2") for its view. Read once by init, written once by
// Release; keys are read and written in different orders, as the files have always had them.

#include "display/clsSpectrumAnalyser.h"

#include "platform/SettingsTable.h"
#include "platform/VBColour.h"

#include <limits>
#include <utility>

namespace {

using M = ScopeModeSettings;
constexpr SettingsTable<M>::Restored restored{};
// A trace's shift and gain, as their labels reach.
constexpr float ShiftLimit = 100;
constexpr float GainLimit = 999;

const QString XYScaleWhy = QStringLiteral("is a fixed value, not read: the X-Y picture works it out from its shape");

QString ModeSection(const QString& name, int32_t m) { return name + QStringLiteral(".Mode.") + QString::number(m); }

// The spectrum's sweep for the axis not shown, in mode 0's section.
const QString OtherWidthKey = QStringLiteral("OtherAxis.XWidthCtlValue");
const QString OtherCentreKey = QStringLiteral("OtherAxis.XCentreCtlValue");

// A label's value held to low..high, or none: missing, -1 as written, or reported when it lies
// outside the range.
int32_t ValueOrNone(const QString& section, const QString& key, int32_t low, int32_t high) {
    constexpr int32_t none = clsSpectrumAnalyser::SweepView::None;
    if (GetSetting(section, key, QString()).trimmed() == QString::number(none)) return none;
    return GetSettingLongWithin(section, key, none, low, high);
}

// The keys of mode m's view with their ranges. The spectrum (mode 0) spans the display's
// columns; the oscilloscope's time base (1) MinWindowWidth samples or more, as the X-Y
// picture's (2) window. The picture's scale runs from 0 across the columns; the X-Y picture
// works its own out from the picture's shape at each layout, so its scale is written and never
// read (XYScaleWhy). The width label's stop lies at or below the least width, its value within
// the columns; the centre label's run over the columns and one more (mode 1's end).
SettingsTable<M> ModeTable(int32_t m) {
    using C = clsSpectrumAnalyser;
    using E = SettingsTable<M>::Entry;
    constexpr int32_t last = C::LastColumn;
    const bool xy = m == 2;
    return {
        {"LogMode", &M::LogMode, restored},
        {"FastMode", &M::FastMode, restored},
        {"Chn1.Shift", &M::Chn1Shift, restored, -ShiftLimit, ShiftLimit},
        {"Chn2.Shift", &M::Chn2Shift, restored, -ShiftLimit, ShiftLimit},
        {"Chn1.Gain", &M::Chn1Gain, restored, 0.0f, GainLimit},
        {"Chn2.Gain", &M::Chn2Gain, restored, 0.0f, GainLimit},
        {"Chn1.Enabled", &M::Chn1Enabled, restored},
        {"Chn2.Enabled", &M::Chn2Enabled, restored},
        {"Chn1.TriggerOn", &M::Chn1Trig, restored},
        {"Chn2.TriggerOn", &M::Chn2Trig, restored},
        {"ScreenWidth", &M::ScreenWidth, restored, m == 0 ? last : C::MinWindowWidth, last},
        xy ? E{"ScaleLeft", &M::ScaleLeft} : E{"ScaleLeft", &M::ScaleLeft, restored, 0, 0},
        xy ? E{"ScaleWidth", &M::ScaleWidth} : E{"ScaleWidth", &M::ScaleWidth, restored, last, last},
        {"XCentreCtlMax", &M::XCentreCtlMax, restored, 0, last + 1},
        {"XCentreCtlMin", &M::XCentreCtlMin, restored, 0, last + 1},
        {"XCentreCtlValue", &M::XCentreCtlValue, restored, 0, last + 1},
        {"XWidthCtlMax", &M::XWidthCtlMax, restored, C::MinWindowWidth, last},
        {"XWidthCtlMin", &M::XWidthCtlMin, restored, 0, C::MinWindowWidth},
        {"XWidthCtlValue", &M::XWidthCtlValue, restored, C::MinWindowWidth, last},
    };
}

const SettingsTable<M>& ModeReadOrder(int32_t m) {
    static const SettingsTable<M> tables[] = {ModeTable(0), ModeTable(1), ModeTable(2)};
    return tables[m];
}

const SettingsTable<M>& ModeWriteOrder() {
    static const SettingsTable<M> table{
        {"LogMode", &M::LogMode},
        {"FastMode", &M::FastMode},
        {"Chn1.Shift", &M::Chn1Shift},
        {"Chn2.Shift", &M::Chn2Shift},
        {"Chn1.Gain", &M::Chn1Gain},
        {"Chn2.Gain", &M::Chn2Gain},
        {"Chn1.Enabled", &M::Chn1Enabled},
        {"Chn2.Enabled", &M::Chn2Enabled},
        {"Chn1.TriggerOn", &M::Chn1Trig},
        {"Chn2.TriggerOn", &M::Chn2Trig},
        {"ScaleLeft", &M::ScaleLeft},
        {"ScaleWidth", &M::ScaleWidth},
        {"XCentreCtlMax", &M::XCentreCtlMax},
        {"XCentreCtlMin", &M::XCentreCtlMin},
        {"XCentreCtlValue", &M::XCentreCtlValue},
        {"XWidthCtlMax", &M::XWidthCtlMax},
        {"XWidthCtlMin", &M::XWidthCtlMin},
        {"XWidthCtlValue", &M::XWidthCtlValue},
        {"ScreenWidth", &M::ScreenWidth},
    };
    return table;
}

// What an empty store gives, where it is not the value the constructor left.
void ApplyModeDefaults(M& view) {
    view.LogMode = true;
    view.FastMode = false;
    view.Chn1Shift = view.Chn2Shift = 0;
    view.Chn1Gain = view.Chn2Gain = 1;
    view.Chn1Enabled = view.Chn2Enabled = true;
    view.Chn1Trig = true;
    view.Chn2Trig = false;
}

}  // namespace

void clsSpectrumAnalyser::LoadSettings() {
    using C = clsSpectrumAnalyser;
    constexpr SettingsTable<C>::Restored field{};
    static const SettingsTable<C> readOrder{
        {"Active", &C::Active, field},
        {"Mode", &C::mode, &C::mode, 0, 2},
        {"SmoothSpectrum", &C::SmoothSpectrum, field},
        {"ShowNotch", &C::ShowNotch, &C::ShowNotch},
        {"ShowFilter", &C::ShowFilter, &C::ShowFilter},
        {"AutoGain", &C::AutoGain, field},
        {"ReverseSpectrum", &C::ReverseSpectrum, field},
        {"HideFreqToolTip", &C::HideFreqToolTip, &C::HideFreqToolTip},
        {"SpectrumSmooth", &C::SpectrumSmooth, &C::StoredSpectrumSmooth, 1, MaxSpectrumSmooth},
        // 0 linear-weighted, 1 exponential.
        {"SpectrumSmoothMethod", &C::SpectrumSmoothMethod, &C::SpectrumSmoothMethod, 0, 1},
        {"FrameRate", &C::FrameRate, &C::FrameRate, 1, MaxFrameRate},
        {"DefaultSmoothCount", &C::DefaultSmoothCount, field, 1, MaxSpectrumSmooth},
        {"Y1BaseColour", &C::Y1BaseColour, &C::Y1BaseColour, 0, MaxVBColour},
        {"Y2BaseColour", &C::Y2BaseColour, &C::Y2BaseColour, 0, MaxVBColour},
        {"ControlColourNormal", &C::ControlColourNormal, field, 0, MaxVBColour},
        {"ControlColourFocused", &C::ControlColourFocused, field, 0, MaxVBColour},
        {"NotchFilterColour", &C::NotchFilterColour, &C::NotchFilterColour, 0, MaxVBColour},
        {"FilterCurveColour", &C::FilterCurveColour, &C::FilterCurveColour, 0, MaxVBColour},
        {"ScopeBackColour", &C::ScopeBackColour, &C::ScopeBackColour, 0, MaxVBColour},
        {"GraticuleColour", &C::GraticuleColour, &C::GraticuleColour, 0, MaxVBColour},
        {"XTextColour", &C::XTextColour, &C::XTextColour, 0, MaxVBColour},
        {"YTextColour", &C::YTextColour, &C::YTextColour, 0, MaxVBColour},
    };
    for (int32_t m = 0; m < 3; ++m) {
        M& view = modeSettings_[size_t(m)];
        ApplyModeDefaults(view);
        ModeReadOrder(m).Restore(view, ModeSection(Name, m));
        // A gain of 0 would flatten its trace for good.
        for (float* gain : {&view.Chn1Gain, &view.Chn2Gain}) {
            if (*gain == 0) *gain = MinGain;
        }
        // The channel the trigger looks at is kept only as the two ticks; a box that shows ticked
        // must also trigger, and the box's own handler runs only when its tick changes.
        view.TriggerChn = view.Chn1Trig ? 1 : view.Chn2Trig ? 2 : 0;
    }
    // The ranges of mode 0's own labels; none lies just below the centre's.
    const QString spectrum = ModeSection(Name, 0);
    otherAxisView_ = {ValueOrNone(spectrum, OtherWidthKey, MinWindowWidth, LastColumn),
                      ValueOrNone(spectrum, OtherCentreKey, SweepView::None, LastColumn + 1)};
    Active = true;
    mode_ = 0;
    SmoothSpectrum = true;
    ShowNotch(false);
    ShowFilter(true);
    AutoGain = false;
    ReverseSpectrum = false;
    HideFreqToolTip(false);
    readOrder.Restore(*this, Name);
    // The brightness labels show 100 at start-up.
    SetChannelBrightness(0, 100);
    SetChannelBrightness(1, 100);
    RestoreModeView(mode_);
}

void clsSpectrumAnalyser::Release() {
    using C = clsSpectrumAnalyser;
    static const SettingsTable<C> writeOrder{
        {"Mode", &C::mode},
        {"ShowNotch", &C::ShowNotch},
        {"ShowFilter", &C::ShowFilter},
        {"ReverseSpectrum", &C::ReverseSpectrum},
        {"Active", &C::Active},
        {"SmoothSpectrum", &C::SmoothSpectrum},
        {"AutoGain", &C::AutoGain},
        {"HideFreqToolTip", &C::HideFreqToolTip},
        {"SpectrumSmooth", &C::SpectrumSmooth},
        {"SpectrumSmoothMethod", &C::SpectrumSmoothMethod},
        {"FrameRate", &C::FrameRate},
        {"DefaultSmoothCount", &C::DefaultSmoothCount},
        {"Y1BaseColour", &C::Y1BaseColour},
        {"Y2BaseColour", &C::Y2BaseColour},
        {"ControlColourNormal", &C::ControlColourNormal},
        {"ControlColourFocused", &C::ControlColourFocused},
        {"NotchFilterColour", &C::NotchFilterColour},
        {"FilterCurveColour", &C::FilterCurveColour},
        {"ScopeBackColour", &C::ScopeBackColour},
        {"GraticuleColour", &C::GraticuleColour},
        {"XTextColour", &C::XTextColour},
        {"YTextColour", &C::YTextColour},
    };
    // Without the settings read, writing would replace them with the constructor's values.
    if (!Initialised) return;
    SaveModeView(mode_);
    // A hand edit of the X-Y picture's scale is told before the view is written over it.
    const QString xy = ModeSection(Name, 2);
    for (const auto& [key, value] : {std::pair{QStringLiteral("ScaleLeft"), modeSettings_[2].ScaleLeft},
                                     std::pair{QStringLiteral("ScaleWidth"), modeSettings_[2].ScaleWidth}}) {
        if (!GetSetting(xy, key).isEmpty()) SaveFixedSetting(xy, key, LongText(value), XYScaleWhy);
    }
    for (int32_t m = 0; m < 3; ++m) ModeWriteOrder().Save(modeSettings_[size_t(m)], ModeSection(Name, m));
    SaveSettingLong(ModeSection(Name, 0), OtherWidthKey, otherAxisView_.Width);
    SaveSettingLong(ModeSection(Name, 0), OtherCentreKey, otherAxisView_.Centre);
    writeOrder.Save(*this, Name);
}
