// The main window's settings section on a real settings file: defaults, conversions, the keys
// read under another spelling or not at all, the written file's order and forms.

#include "app/App.h"
#include "app/HiLiteBorder.h"
#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "bandplan/modBandPlan.h"
#include "dsp/Dorur.h"
#include "mainwindow/frmMain.h"
#include "receiver/RozadAV8.h"
#include "support/FakeUserDialogs.h"
#include "support/TemporarySettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Checks how the main window's section survives the trip between a real settings file, the window
// and the shared state, in both directions. A test writes the file or sets the shared values, then
// has a window restore them or save them, and compares the values in use or the lines written. The
// values live mostly in globals that outlast a window, so they are put back around each test.
// Within a test they carry over from one window to the next, and a case that depends on a starting
// value has to set it itself.
class MainWindowSettings : public ::testing::Test {
protected:
    void SetUp() override {
        // The band index, the border switch and the two SPL flags live outside PublicVars, so each
        // is put back by hand next to the two resets.
        ResetPublicVarsForTest();
        modWheelMouse::ResetForTest();
        modBandPlan::CurrentMainBandIndex = 0;
        MouseOverS::HiLiteBorder = false;
        Dorur::SPLAvailable = Dorur::UseSPL = false;
    }
    void TearDown() override {
        // The window goes first, so that it never runs its end over shared state that has already
        // been reset under it.
        window.reset();
        Dorur::SPLAvailable = Dorur::UseSPL = false;
        ResetPublicVarsForTest();
    }

    // A window over the settings file as it stands; loading it restores the section once.
    frmMain& Window() {
        // The old window has to be gone before the new one is built. The assignment alone would
        // construct the second while the first still lived, and both would work on the same
        // globals. A reference returned by an earlier call dangles from here on.
        window.reset();
        window = std::make_unique<frmMain>();
        window->Form_Load();
        return *window;
    }
    // The section written and flushed to the file, as its lines.
    QStringList Saved() {
        window->SaveSettings();
        // FileLines reads the file itself, so the flush has to come between the save and the read,
        // or the lines could be those from before the save.
        FlushSettings();
        return settings.FileLines();
    }

    // Members are destroyed in reverse order, so the settings file and the dialogs, declared
    // before the window, outlive it even where TearDown has not released it.
    TemporarySettings settings;
    FakeUserDialogs dialogs;  // the receiver set-up's messages
    std::unique_ptr<frmMain> window;
};

TEST_F(MainWindowSettings, AnEmptyStoreGivesTheDefaultsAndKeepsTheCurrentValuesWhereTheyAreTheDefault) {
    // The load comes before the values are set, because it restores the section itself and would
    // overwrite anything set earlier.
    frmMain& main = Window();
    // Each value set from here on differs from the default expected below, so a key that the
    // restore skipped would show up as a leftover.
    PublicVars.DisplayMode = 0;
    PublicVars.ScopeSource = 3;
    PublicVars.DRM.DreamWindowStyle = 0;
    PublicVars.DRM.DreamCloseOnExit = false;
    PublicVars.AutoTrackPresets = false;
    PublicVars.SoundcardCorrectionAmpBalance = 0.5;
    PublicVars.RunPriority = 32;
    PublicVars.RITSetting = 100;
    PublicVars.NRLevel = 2;
    PublicVars.MuteAf = true;
    PublicVars.SDRModelNo = 3;
    PublicVars.PhaseBitCorrection = true;
    PublicVars.FlipIQ = true;
    PublicVars.EnableShaftEncoder = true;
    modBandPlan::CurrentMainBandIndex = 4;
    main.SoundCard().CurrentPlaybackDevice(3);
    main.SoundCard().CurrentCaptureDevice(2);
    main.NoiseFloor(1);

    // Restores on the same window without a second Form_Load, so that what changes comes from
    // reading the section and not from the other steps of a load.
    main.RestoreSettings();

    EXPECT_FLOAT_EQ(main.NoiseFloor(), 10.0f);
    EXPECT_EQ(PublicVars.DisplayMode, 2);
    EXPECT_EQ(PublicVars.ScopeSource, 0);
    EXPECT_EQ(PublicVars.DRM.DreamWindowStyle, 1);
    EXPECT_TRUE(PublicVars.DRM.DreamCloseOnExit);
    EXPECT_TRUE(PublicVars.AutoTrackPresets);
    EXPECT_EQ(PublicVars.SaveRecordingsPath, App::Path());
    EXPECT_EQ(PublicVars.SoundcardCorrectionAmpBalance, 0.0);
    EXPECT_EQ(PublicVars.RunPriority, 256);
    EXPECT_EQ(PublicVars.RITSetting, 12000);  // the IF centre: no receive offset
    EXPECT_EQ(PublicVars.NRLevel, 0);
    EXPECT_FALSE(PublicVars.MuteAf);
    EXPECT_EQ(main.SoundCard().CurrentPlaybackDevice(), 1);
    EXPECT_EQ(main.SoundCard().CurrentCaptureDevice(), 1);
    EXPECT_TRUE(PublicVars.DRM.PathToDream.isEmpty());
    // The keys whose default is the value in use.
    EXPECT_EQ(PublicVars.SDRModelNo, 3);
    // The band index set above stays at 4 because the missing key falls back to the value in use.
    // A fixed default would have replaced it.
    EXPECT_EQ(modBandPlan::CurrentMainBandIndex, 4);
    EXPECT_TRUE(PublicVars.PhaseBitCorrection);
    EXPECT_TRUE(PublicVars.FlipIQ);
    EXPECT_TRUE(PublicVars.EnableShaftEncoder);
}

TEST_F(MainWindowSettings, TheWrittenFileHoldsEveryKeyInItsOrderAndForm) {
    frmMain& main = Window();
    // The colours are all different, so two keys written with each other's value would show. They
    // are stored in decimal: 0xBFBF00 is 191 * 65536 + 191 * 256 = 12566272.
    PublicVars.SDRColourSchemes = {.SDRBackgroundColour = 1, .SDRLabelColour = 5, .SDRFrameFocusColour = 2,
                                   .SDRFrameNormalColour = 3, .SDRTuningColour = 255,
                                   .ScrollableLabelNormalColour = 0xBFBF00, .ScrollableLabelFocusColour = 7};
    PublicVars.SDRModelNo = 2;
    modBandPlan::CurrentMainBandIndex = 1;
    // The floor is stored in hundred-thousandths: 0.123456789 * 100000 is about 12345.68, and the
    // file gets 12345. The fraction is dropped, since rounding would give 12346.
    main.NoiseFloor(0.123456789f);
    PublicVars.DisplayMode = 3;
    PublicVars.PerfStatsOn = true;
    PublicVars.ScopeSource = 4;
    // The NB key is written from the label's entry in the wheel's control array, so the test sets
    // the value there.
    modWheelMouse::ctlArray[lblNBIndex].Value = 2.5f;
    PublicVars.DRM.PathToDream = QStringLiteral("/opt/dream/dream");
    PublicVars.DRM.DreamProgArgs = QStringLiteral("-c 6");
    PublicVars.SaveRecordingsPath = QStringLiteral("/home/op/recordings");
    PublicVars.SoundcardCorrection = -0.25;
    PublicVars.SoundcardCorrectionAmpBalance = 0.03;
    PublicVars.RITSetting = 1500;
    PublicVars.DemodMode = 2;

    // The whole list is compared entry by entry, so a key that is added, dropped or moved fails
    // here as much as a changed value does. A new key in the section needs its line at the
    // matching place. Keys not set above show what the load left, such as RunPriority=256.
    EXPECT_EQ(Saved(), QStringList({"[frmMain]",
                                    "SDRModelNo=2",
                                    "SDRBackgroundColour=1",
                                    "SDRFrameFocusColour=2",
                                    "SDRFrameNormalColour=3",
                                    "SDRLabelColour=5",
                                    "SDRTuningColour=255",
                                    "ScrollableLabelFocusColour=7",
                                    "ScrollableLabelNormalColour=12566272",
                                    "CurrentMainBandIndex=1",
                                    "NoiseFloor=12345",
                                    "DisplayMode=3",
                                    "PerfStatsOn=True",
                                    "UseSPL=False",
                                    "ShaftAutoRate=False",
                                    "EnableShaftEncoder=False",
                                    "ScrollWheelEnableOverScope=False",
                                    "ScopeSource=4",
                                    "NBOn=False",
                                    "NB=2.5",
                                    "NROn=False",
                                    "NRLevel=0",
                                    "CurrentPlaybackDevice=1",
                                    "CurrentCaptureDevice=1",
                                    "MuteAf=False",
                                    "AutoDDSRefresh=False",
                                    "MouseOverS.HiLiteBorder=False",
                                    "KBDSupport=False",
                                    "DRM.RunDreamOnDRM=False",
                                    "DRM.MuteAFOnDRM=False",
                                    "DRM.CloseSoundcardOnDRM=False",
                                    "DRM.PathToDream=/opt/dream/dream",
                                    "DRM.DreamProgArgs=-c 6",
                                    "DRM.DreamWindowStyle=1",
                                    "DRM.DreamCloseOnExit=True",
                                    "DRM.DreamCloseOnModeChange=False",
                                    "AutoTrackPresets=True",
                                    "FormCaptionOffOnPwrOn=False",
                                    "AutoStartSDR=False",
                                    "SaveRecordingsPath=/home/op/recordings",
                                    "PhaseBitCorrection=False",
                                    "FlipIQ=False",
                                    "SoundcardCorrection=-0.25",
                                    "SoundcardCorrectionAmpBalance=0.03",
                                    "DDSIFType=0",
                                    "RunPriority=256",
                                    "RITSetting=1500",
                                    "DemodMode=2",
                                    "TuneDigit=-1",
                                    "TuneStepLock=False",
                                    "TuningRateLocked=False",
                                    // Each AGC speed's decay and attack, "Fast" a quarter of
                                    // the labels' maxima, "Normal" half, "Slow" all of them.
                                    "AGCAttack0=0", "AGCDecay0=0", "AGCAttack1=25", "AGCDecay1=50",
                                    "AGCAttack2=50", "AGCDecay2=100", "AGCAttack3=100", "AGCDecay3=200",
                                    "AGCAttack4=0", "AGCDecay4=0"}));

    // What was written comes back.
    main.NoiseFloor(0);
    // Cleared like the floor, so that the 0.03 found after the restore can only have come from the
    // file.
    PublicVars.SoundcardCorrectionAmpBalance = 0;
    main.RestoreSettings();
    // Only the five stored decimals return: 12345 / 100000 = 0.12345, not the 0.123456789 set
    // before the save.
    EXPECT_FLOAT_EQ(main.NoiseFloor(), 0.12345f);
    EXPECT_EQ(PublicVars.SoundcardCorrectionAmpBalance, 0.03);
    EXPECT_EQ(PublicVars.RITSetting, 1500);
}

TEST_F(MainWindowSettings, TheNoiseFloorIsStoredAsItsWholeHundredThousandths) {
    frmMain& main = Window();
    main.NoiseFloor(10);
    EXPECT_TRUE(Saved().contains(QStringLiteral("NoiseFloor=1000000")));
    // A stored value is written back as it was, though the floor is held as a float.
    for (const char* stored : {"1000001", "12345", "7654321", "99999"}) {
        // 1000001 is the hard case. It stands for 10.00001, whose nearest float is about
        // 10.0000095, and that times 100000 is about 1000000.95. Plain truncation would write
        // 1000000 and lose one at each load and save. The conversion therefore has to bring such a
        // near miss up to the whole number and still drop a real fraction like the .68 of
        // 12345.68.
        settings.WriteFile(QByteArray("[frmMain]\r\nNoiseFloor=") + stored + "\r\n");
        Window();
        // The list's contains compares whole lines, so a longer number that merely begins with the
        // stored digits does not pass.
        EXPECT_TRUE(Saved().contains(QStringLiteral("NoiseFloor=") + stored)) << stored;
    }
}

TEST_F(MainWindowSettings, TheRecordingsFolderIsReadUnderAnyCaseOfItsKey) {
    settings.WriteFile("[frmMain]\r\nSAVERECORDINGSPATH=/data/rec\r\n");
    Window();
    EXPECT_EQ(PublicVars.SaveRecordingsPath, QStringLiteral("/data/rec"));
    PublicVars.SaveRecordingsPath = QStringLiteral("/data/new");
    // One key: the new folder under the spelling the file has.
    const QStringList lines = Saved().filter(QStringLiteral("SaveRecordingsPath="), Qt::CaseInsensitive);
    // The filter ignores case, so a second key added in the usual spelling beside the capital one
    // would be counted too.
    EXPECT_EQ(lines.size(), 1);
    // Only the value is checked, which leaves the key's spelling open. On an empty list value(0)
    // gives an empty string, so a missing key fails the test without an out-of-range access.
    EXPECT_TRUE(lines.value(0).endsWith(QStringLiteral("=/data/new")));
}

TEST_F(MainWindowSettings, UseSPLIsReadOnlyWhileTheLibraryIsThere) {
    struct Case {
        bool available;
        bool restored;
        const char* written;
    };
    // The file says True in both cases. Without the library the flag stays false and the next save
    // writes False over the stored True; with it the True is taken and written back.
    for (const Case c : {Case{false, false, "UseSPL=False"}, Case{true, true, "UseSPL=True"}}) {
        SCOPED_TRACE(c.available);
        settings.WriteFile("[frmMain]\r\nUseSPL=True\r\n");
        // Set before the window is made, because the load decides by it whether to read the key.
        // UseSPL is cleared next, so that a true afterwards comes from the file.
        Dorur::SPLAvailable = c.available;
        Dorur::UseSPL = false;
        Window();
        EXPECT_EQ(Dorur::UseSPL, c.restored);
        EXPECT_TRUE(Saved().contains(QLatin1String(c.written)));
    }
}

// Every number and switch of the section at its limits is taken; beyond them, empty or no value
// of its type it gives way to the key's default, with one report naming the key, the text and the
// value used. The keys nothing assigns are written as their fixed values, whatever the file held.
TEST_F(MainWindowSettings, EveryKeyIsHeldToItsRangeAndABadValueGivesItsDefault) {
    SharedState& v = PublicVars;
    struct Key {
        const char* name;
        // A function and not a value, since each case loads a new window and the value has to be
        // read after that. Through double, whole numbers, switches (0 or 1) and floats share one
        // table.
        std::function<double()> used;
        std::vector<double> accepted;  // the limits, or what else the key takes
        std::vector<double> refused;   // beyond them
    };
    // A row with two empty lists, as the switches have, is still tried with the empty text and
    // with "abc".
    const Key keys[] = {
        {"SDRModelNo", [&] { return v.SDRModelNo; }, {0, 24}, {-1, 25}},
        {"CurrentMainBandIndex", [] { return modBandPlan::CurrentMainBandIndex; }, {}, {}},
        {"NoiseFloor", [&] { return window->NoiseFloor(); }, {0}, {-1}},
        {"DisplayMode", [&] { return v.DisplayMode; }, {0, 3}, {-1, 4}},
        {"ScopeSource", [&] { return v.ScopeSource; }, {0, 4}, {-1, 5}},
        {"PerfStatsOn", [&] { return v.PerfStatsOn; }, {}, {}},
        {"ShaftAutoRate", [&] { return v.ShaftAutoRate; }, {}, {}},
        {"EnableShaftEncoder", [&] { return v.EnableShaftEncoder; }, {}, {}},
        {"ScrollWheelEnableOverScope", [&] { return v.ScrollWheelEnableOverScope; }, {}, {}},
        {"NBOn", [&] { return v.NBOn; }, {}, {}},
        {"NROn", [&] { return v.NROn; }, {}, {}},
        {"NRLevel", [&] { return v.NRLevel; }, {0, 2}, {-1, 3}},
        {"MuteAf", [&] { return v.MuteAf; }, {}, {}},
        {"MouseOverS.HiLiteBorder", [] { return MouseOverS::HiLiteBorder; }, {}, {}},
        {"KBDSupport", [&] { return v.KBDSupport; }, {}, {}},
        {"DRM.RunDreamOnDRM", [&] { return v.DRM.RunDreamOnDRM; }, {}, {}},
        {"DRM.MuteAFOnDRM", [&] { return v.DRM.MuteAFOnDRM; }, {}, {}},
        {"DRM.CloseSoundcardOnDRM", [&] { return v.DRM.CloseSoundcardOnDRM; }, {}, {}},
        {"DRM.DreamWindowStyle", [&] { return v.DRM.DreamWindowStyle; }, {0, 2}, {-1, 3}},
        {"DRM.DreamCloseOnExit", [&] { return v.DRM.DreamCloseOnExit; }, {}, {}},
        {"DRM.DreamCloseOnModeChange", [&] { return v.DRM.DreamCloseOnModeChange; }, {}, {}},
        {"AutoTrackPresets", [&] { return v.AutoTrackPresets; }, {}, {}},
        {"FormCaptionOffOnPwrOn", [&] { return v.FormCaptionOffOnPwrOn; }, {}, {}},
        {"AutoStartSDR", [&] { return v.AutoStartSDR; }, {}, {}},
        {"PhaseBitCorrection", [&] { return v.PhaseBitCorrection; }, {}, {}},
        {"FlipIQ", [&] { return v.FlipIQ; }, {}, {}},
        // The configuration's sliders: +-90 degrees (in radians) and +-1.
        {"SoundcardCorrection", [&] { return v.SoundcardCorrection; }, {-1.5708, 1.5708}, {-1.6, 1.6, 1e30}},
        {"SoundcardCorrectionAmpBalance", [&] { return v.SoundcardCorrectionAmpBalance; }, {-1, 1}, {-1.5, 1.5, 1e30}},
        // The four classes the configuration offers; no range between them.
        {"RunPriority", [&] { return v.RunPriority; }, {256, 128, 32, 64}, {5, 0}},
        // A real IF's span: no receiver set up here.
        {"RITSetting", [&] { return v.RITSetting; }, {0, 24000}, {-1, 24001, 40000}},
    };
    std::map<std::string, double> defaults;
    Window();
    // Taken from one load before any key is written to the file, so these are the values of an
    // empty store and serve as the fallback expected of each bad text.
    for (const Key& key : keys) defaults[key.name] = key.used();

    for (const Key& key : keys) {
        std::vector<std::pair<QString, std::optional<double>>> cases = {{"", {}}, {"abc", {}}};
        // QString::number keeps six significant digits. An accepted value needs to fit in them, as
        // 1.5708 does, or the file would hold a rounded number and the exact comparison below
        // would fail.
        for (const double value : key.accepted) cases.push_back({QString::number(value), value});
        for (const double value : key.refused) cases.push_back({QString::number(value), {}});
        for (const auto& [text, taken] : cases) {
            SCOPED_TRACE(std::string(key.name) + "=" + text.toStdString());
            // The file holds just the key under test, so no other key's text can influence the
            // case.
            settings.WriteFile("[frmMain]\r\n" + QByteArray(key.name) + "=" + text.toUtf8() + "\r\n");
            // Drops the reports of the case before, so that the count below belongs to this load
            // alone.
            settings.reported.clear();
            Window();
            // For NRLevel the text "2" has to give 2, while "3" carries no taken value and has to
            // give the default recorded above.
            EXPECT_EQ(key.used(), taken.value_or(defaults[key.name]));
            // The blank after the value ends the match. Without it the empty text would match a
            // report on any value of the key.
            const QStringList lines =
                settings.reported.filter(QStringLiteral("Settings: [frmMain] %1=%2 ").arg(QLatin1String(key.name), text));
            // Exactly one report for a bad text also holds the load to restoring the section once;
            // a second restore would report it twice.
            EXPECT_EQ(lines.size(), taken ? 0 : 1) << settings.reported.join(u'\n').toStdString();
        }
    }

    // Both stored values differ from the fixed ones, so a line that merely survived from the old
    // file would be noticed.
    settings.WriteFile("[frmMain]\r\nAutoDDSRefresh=True\r\nDDSIFType=6\r\n");
    Window();
    const QStringList lines = Saved();
    EXPECT_TRUE(lines.contains(QStringLiteral("AutoDDSRefresh=False")));
    EXPECT_TRUE(lines.contains(QStringLiteral("DDSIFType=0")));
}

}  // namespace
