// The main window's settings section "frmMain": the program's global options and a few values of
// the window's own, read once at load and written once at unload, each key in its own order.

#include "mainwindow/frmMain.h"

#include "app/App.h"
#include "app/DisplaySources.h"
#include "app/ErrorPolicy.h"
#include "app/HiLiteBorder.h"
#include "app/PublicVars.h"
#include "app/ReceiveOffset.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "bandplan/BandPlanKeys.h"
#include "bandplan/modBandPlan.h"
#include "dsp/Dorur.h"
#include "platform/ProcessPriority.h"
#include "platform/SettingsStore.h"
#include "platform/ValueText.h"
#include "platform/VBError.h"
#include "receiver/RozadAV8.h"
#include "tuning/RXDefinitions.h"
#include "tuning/modSetupRX.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace {

const QString Section = QStringLiteral("frmMain");

// The stored noise floor is the floor times this. The floor is a block's RMS level on the
// sound card's 16-bit scale, far below 10^7 even with the input overdriven.
constexpr double NoiseFloorScale = 100000;
constexpr double MaxStoredNoiseFloor = 1e12;

// On an I/Q receiver whose oscillator stands still, the span position is the tuned frequency's
// place beside the oscillator: "RITSetting" is not read.
bool PositionFollowsTuning() { return PublicVars.IQMode && !modSetupRX::VFOControl; }

// A key read as its destination's type; a text that is none (an empty one too) gives the
// default, which the settings store reports.
bool Read(const QString& key, bool fallback) { return GetSettingBool(Section, key, fallback); }
double Read(const QString& key, double fallback) { return GetSettingDouble(Section, key, fallback); }
QString Read(const QString& key, const QString& fallback) { return GetSetting(Section, key, fallback); }

void Write(const QString& key, bool value) { SaveSettingBool(Section, key, value); }
void Write(const QString& key, int32_t value) { SaveSettingLong(Section, key, value); }
void Write(const QString& key, double value) { SaveSettingDouble(Section, key, value); }
void Write(const QString& key, const QString& value) { SaveSetting(Section, key, value); }

// One key of the section: where it stands in the reading order (0: never read), how it is read
// and how it is written.
struct Key {
    int16_t read;
    QString name;
    std::function<void()> restore;
    std::function<void()> save;
};

// A key kept in a variable: read with its default (none: the current value), written from it.
template <typename T>
Key Stored(int16_t read, const QString& name, T& value, std::optional<T> fallback = std::nullopt) {
    return {read, name,
            [name, &value, fallback] { value = Read(name, fallback.value_or(value)); },
            [name, &value] { Write(name, value); }};
}

// A Double held to low..high: a value outside it, empty or no number becomes the fallback,
// reported.
Key Ranged(int16_t read, const QString& name, double& value, double fallback, double low, double high) {
    return {read, name,
            [name, &value, fallback, low, high] {
                value = SettingWithin(Section, name, Read(name, fallback), fallback, low, high);
            },
            [name, &value] { Write(name, value); }};
}

// A Long used as an index or a code, read as Stored reads it (`fallback` when missing), then held
// to low..high: a number outside it becomes the fallback, reported.
Key Within(int16_t read, const QString& name, int32_t& value, int32_t fallback, int32_t low, int32_t high) {
    return {read, name,
            [name, &value, fallback, low, high] { value = GetSettingLongWithin(Section, name, fallback, low, high); },
            [name, &value] { Write(name, value); }};
}

// A key that is written and never read back.
template <typename T>
Key Written(const QString& name, const T& value) {
    return {0, name, nullptr, [name, &value] { Write(name, value); }};
}

// An option the program does not offer here, written for information with the one value it
// has: a hand-edited value in its place is told, not silently written over.
Key Fixed(const QString& name, const QString& value) {
    return {0, name, nullptr, [name, value] { SaveFixedSetting(Section, name, value); }};
}

// A sound device of the sound card, through its property; device 1 is the system's default, the
// others follow in the card's list, so a number below 1 is none. A device the sound server does
// not list (unplugged, maybe for now) is the card's to replace while it is missing, with a
// notice; the choice is kept and written back. The card exists from the load on.
Key Device(int16_t read, const QString& name, const std::unique_ptr<RozadAV8>& card,
           int32_t (RozadAV8::*get)() const, void (RozadAV8::*set)(int32_t)) {
    const auto made = [&card] () -> RozadAV8& {
        if (!card) throw NoObjectError("frmMain.SoundCard");
        return *card;
    };
    return {read, name,
            [name, made, set] {
                (made().*set)(GetSettingLongWithin(Section, name, 1, 1, std::numeric_limits<int32_t>::max()));
            },
            [name, made, get] { Write(name, (made().*get)()); }};
}

std::vector<Key> Keys(float& noiseFloor, const std::unique_ptr<RozadAV8>& soundCard, int32_t& restoredDemodMode,
                      frmMain::TuneStepKept& tuneStep) {
    SharedState& v = PublicVars;
    SDRColourScheme& colours = v.SDRColourSchemes;
    DRMOptions& drm = v.DRM;
    // In the order they are written; the first number is the place in the reading order.
    return {
        // Receiver set-up has read this key within its range already and traced a value outside
        // it: such a value keeps the model set up.
        {1, QStringLiteral("SDRModelNo"),
         [&v] {
             const int32_t stored = GetSettingLong(Section, QStringLiteral("SDRModelNo"), v.SDRModelNo);
             if (stored >= 0 && stored < RXDefinitions::ModelCount) v.SDRModelNo = stored;
         },
         [&v] { Write(QStringLiteral("SDRModelNo"), v.SDRModelNo); }},
        Written(QStringLiteral("SDRBackgroundColour"), colours.SDRBackgroundColour),
        Written(QStringLiteral("SDRFrameFocusColour"), colours.SDRFrameFocusColour),
        Written(QStringLiteral("SDRFrameNormalColour"), colours.SDRFrameNormalColour),
        Written(QStringLiteral("SDRLabelColour"), colours.SDRLabelColour),
        Written(QStringLiteral("SDRTuningColour"), colours.SDRTuningColour),
        Written(QStringLiteral("ScrollableLabelFocusColour"), colours.ScrollableLabelFocusColour),
        Written(QStringLiteral("ScrollableLabelNormalColour"), colours.ScrollableLabelNormalColour),
        // A number is held to the band plans once the load has counted them, which tells one
        // outside them (beyond a Long too); a text that is no number is told here.
        {2, QStringLiteral("CurrentMainBandIndex"),
         [] {
             const QString key = QStringLiteral("CurrentMainBandIndex");
             int32_t& band = modBandPlan::CurrentMainBandIndex;
             const QString text = GetSetting(Section, key);
             if (!NumberFromText(text)) band = GetSettingLong(Section, key, band);
             else if (const std::optional<int32_t> number = LongFromText(text)) band = *number;
         },
         [] { Write(QStringLiteral("CurrentMainBandIndex"), modBandPlan::CurrentMainBandIndex); }},
        // The S-meter's zero, stored as the whole part of the floor times 100000.
        {3, QStringLiteral("NoiseFloor"),
         [&noiseFloor] {
             constexpr double fallback = 1000000;
             const QString key = QStringLiteral("NoiseFloor");
             noiseFloor = float(GetSettingDoubleWithin(Section, key, fallback, 0.0, MaxStoredNoiseFloor) /
                                NoiseFloorScale);
         },
         [&noiseFloor] { Write(QStringLiteral("NoiseFloor"), VB::Int(double(noiseFloor) * NoiseFloorScale)); }},
        Within(4, QStringLiteral("DisplayMode"), v.DisplayMode, 2, 0, 3),
        Stored(6, QStringLiteral("PerfStatsOn"), v.PerfStatsOn, std::optional(false)),
        // Read only while the Intel library is there; without it the key is a fixed "False".
        {7, QStringLiteral("UseSPL"),
         [] {
             if (!Dorur::SPLAvailable) return;
             Dorur::UseSPL = Read(QStringLiteral("UseSPL"), false);
         },
         [] {
             if (Dorur::SPLAvailable) Write(QStringLiteral("UseSPL"), Dorur::UseSPL);
             else SaveFixedSetting(Section, QStringLiteral("UseSPL"), BoolText(false));
         }},
        Stored(8, QStringLiteral("ShaftAutoRate"), v.ShaftAutoRate, std::optional(false)),
        // Read by the load before receiver set-up already: that value is the default here.
        Stored(9, QStringLiteral("EnableShaftEncoder"), v.EnableShaftEncoder),
        Stored(10, QStringLiteral("ScrollWheelEnableOverScope"), v.ScrollWheelEnableOverScope, std::optional(false)),
        Within(5, QStringLiteral("ScopeSource"), v.ScopeSource, 0, 0, DisplaySource::Count - 1),
        Stored(14, QStringLiteral("NBOn"), v.NBOn, std::optional(false)),
        {0, QStringLiteral("NB"), nullptr,
         [] { SaveSettingSingle(Section, QStringLiteral("NB"), modWheelMouse::ctlArray[lblNBIndex].Value); }},
        Stored(15, QStringLiteral("NROn"), v.NROn, std::optional(false)),
        Within(16, QStringLiteral("NRLevel"), v.NRLevel, 0, 0, 2),
        Device(11, QStringLiteral("CurrentPlaybackDevice"), soundCard, &RozadAV8::CurrentPlaybackDevice,
               &RozadAV8::CurrentPlaybackDevice),
        Device(12, QStringLiteral("CurrentCaptureDevice"), soundCard, &RozadAV8::CurrentCaptureDevice,
               &RozadAV8::CurrentCaptureDevice),
        Stored(13, QStringLiteral("MuteAf"), v.MuteAf, std::optional(false)),
        Fixed(QStringLiteral("AutoDDSRefresh"), BoolText(v.AutoDDSRefresh)),
        Stored(17, QStringLiteral("MouseOverS.HiLiteBorder"), MouseOverS::HiLiteBorder, std::optional(false)),
        Stored(26, QStringLiteral("KBDSupport"), v.KBDSupport, std::optional(false)),
        Stored(18, QStringLiteral("DRM.RunDreamOnDRM"), drm.RunDreamOnDRM, std::optional(false)),
        Stored(19, QStringLiteral("DRM.MuteAFOnDRM"), drm.MuteAFOnDRM, std::optional(false)),
        Stored(20, QStringLiteral("DRM.CloseSoundcardOnDRM"), drm.CloseSoundcardOnDRM, std::optional(false)),
        Stored(21, QStringLiteral("DRM.PathToDream"), drm.PathToDream, std::optional(QString())),
        Stored(22, QStringLiteral("DRM.DreamProgArgs"), drm.DreamProgArgs, std::optional(QString())),
        // The configuration's three window options.
        Within(23, QStringLiteral("DRM.DreamWindowStyle"), drm.DreamWindowStyle, 1, 0, 2),
        Stored(24, QStringLiteral("DRM.DreamCloseOnExit"), drm.DreamCloseOnExit, std::optional(true)),
        Stored(25, QStringLiteral("DRM.DreamCloseOnModeChange"), drm.DreamCloseOnModeChange, std::optional(false)),
        Stored(27, QStringLiteral("AutoTrackPresets"), v.AutoTrackPresets, std::optional(true)),
        Stored(28, QStringLiteral("FormCaptionOffOnPwrOn"), v.FormCaptionOffOnPwrOn, std::optional(false)),
        Stored(29, QStringLiteral("AutoStartSDR"), v.AutoStartSDR, std::optional(false)),
        // Keys compare without regard to case: the spelling read is the spelling written.
        Stored(30, QStringLiteral("SaveRecordingsPath"), v.SaveRecordingsPath, std::optional(App::Path())),
        Stored(31, QStringLiteral("PhaseBitCorrection"), v.PhaseBitCorrection),
        Stored(32, QStringLiteral("FlipIQ"), v.FlipIQ),
        // The configuration's sliders: the phase within +-90 degrees (in radians, the limit
        // rounded up so that the slider's end reads back inside), the balance within +-1.
        Ranged(33, QStringLiteral("SoundcardCorrection"), v.SoundcardCorrection, 0.0, -1.5708, 1.5708),
        // 0, not 1: the I/Q chain scales Q by 1 - balance, and 1 silenced the Q channel.
        Ranged(34, QStringLiteral("SoundcardCorrectionAmpBalance"), v.SoundcardCorrectionAmpBalance, 0.0, -1.0, 1.0),
        Fixed(QStringLiteral("DDSIFType"), LongText(v.DDSIFType)),
        // One of the four classes the configuration offers.
        {35, QStringLiteral("RunPriority"),
         [&v] {
             using namespace ProcessPriority;
             constexpr int32_t classes[] = {Realtime, High, Normal, Idle};
             const QString key = QStringLiteral("RunPriority");
             v.RunPriority = GetSettingLongAmong(Section, key, Realtime, classes);
         },
         [&v] { Write(QStringLiteral("RunPriority"), v.RunPriority); }},
        // 12000, not 0: the IF centre, no receive offset. 0 put a first start's receiver 12 kHz
        // below the frequency it showed, demodulating at the edge of the span. Receiver set-up
        // has chosen the span: the position lies on it, where the RIT label reaches. An I/Q
        // receiver whose oscillator stands still takes the position from its tuning instead (the
        // load tells a stored one that differs), and the stored one stays as it was written.
        {36, QStringLiteral("RITSetting"),
         [&v] {
             if (PositionFollowsTuning()) return;
             const auto [low, high] = ReceiveOffset::PositionRange(v.IQMode);
             v.RITSetting =
                 GetSettingLongWithin(Section, QStringLiteral("RITSetting"), ReceiveOffset::Quarter, low, high);
         },
         [&v] {
             const QString key = QStringLiteral("RITSetting");
             if (PositionFollowsTuning() && !GetSetting(Section, key).isEmpty()) return;
             Write(key, v.RITSetting);
         }},
        // The mode at the close, with the tuned frequency and the offset the tuning a restart
        // comes back to where the band plan's sub-band does not hold it (the load applies it).
        // A value that is no mode is none here, and told once the load has put a mode in force
        // (TellStoredDemodMode).
        {37, QStringLiteral("DemodMode"),
         [&restoredDemodMode] {
             const std::optional<int32_t> mode = LongFromText(GetSetting(Section, QStringLiteral("DemodMode")));
             restoredDemodMode = mode && *mode >= 0 && *mode < ControlNames::optModeCount ? *mode : -1;
         },
         [&v] { Write(QStringLiteral("DemodMode"), v.DemodMode); }},
        // The digit the tuning step is shown on (0 the 10 MHz digit) and its locks; the step is
        // the receiver model's "TuneStep".
        Within(38, QStringLiteral("TuneDigit"), tuneStep.digit, -1, -1, 8),
        Stored(39, QStringLiteral("TuneStepLock"), tuneStep.vfoLock, std::optional(false)),
        Stored(40, QStringLiteral("TuningRateLocked"), tuneStep.rateLock, std::optional(false)),
    };
}

}  // namespace

void frmMain::RestoreSettings() {
    ErrorPolicy::TraceLine(QStringLiteral("RestoreSettings : Start"));
    {
        const ErrorPolicy::Steps steps("frmMain.RestoreSettings");
        std::vector<Key> keys = Keys(postBlock_.NoiseFloor, soundCard_, restoredDemodMode_, tuneStepKept_);
        std::erase_if(keys, [](const Key& key) { return key.read == 0; });
        std::ranges::sort(keys, {}, &Key::read);
        for (const Key& key : keys) steps.Run(key.restore);
    }
    ErrorPolicy::TraceLine(QStringLiteral("RestoreSettings : End"));
}

void frmMain::SaveSettings() {
    const ErrorPolicy::Steps steps("frmMain.SaveSettings");
    steps.Run([this] { tuneStepKept_ = TuneStepNow(); });
    for (const Key& key : Keys(postBlock_.NoiseFloor, soundCard_, restoredDemodMode_, tuneStepKept_)) {
        steps.Run(key.save);
    }
    steps.Run([this] { SaveAGCSpeedTimes(); });
    steps.Run([this] { SaveReceiverAtClose(); });
}

void frmMain::TellPositionTaken() {
    if (!PositionFollowsTuning()) return;
    ReportSettingTaken(Section, QStringLiteral("RITSetting"), QStringLiteral("the tuned frequency"),
                       LongText(PublicVars.RITSetting));
}

void frmMain::TellStoredDemodMode() {
    GetSettingLongWithin(Section, QStringLiteral("DemodMode"), PublicVars.DemodMode, 0, ControlNames::optModeCount - 1);
}

QString frmMain::AtCloseSection() { return modSetupRX::RXModelSection + QStringLiteral(".AtClose"); }

// What the receiver had at the close, under the keys a band plan's block has: a restart where
// neither the sub-band nor its preset holds the saved tuning brings it back (KeepSavedTuning).
void frmMain::SaveReceiverAtClose() {
    if (modSetupRX::RXModelSection.isEmpty()) return;
    BandPlanKeys::SaveToSettings(AtCloseSection(), ReceiverBlock());
}
