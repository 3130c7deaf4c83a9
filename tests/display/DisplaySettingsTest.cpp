// The display's settings through the real store in a temporary folder: what init reads, what
// Release writes, and stored values the display cannot use.

#include "DisplayFixture.h"

#include "platform/SettingsStore.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace {

using DisplaySettings = DisplayFixture;

const QString Object = QStringLiteral("SpectrumAnalyser");
// Section names end in the mode index as a decimal number, so mode 2 lives in
// "SpectrumAnalyser.Mode.2". The tests use modes 0 to 2.
QString ModeSection(int m) { return QStringLiteral("SpectrumAnalyser.Mode.%1").arg(m); }

// Every key of the four sections with a value other than its default, in a state the display
// keeps as it is: mode 0's window 500 bins wide at position 300.
const std::vector<std::pair<QString, QString>> ObjectKeys = {
    {"Mode", "0"},        {"ShowNotch", "True"},          {"ShowFilter", "False"},
    {"ReverseSpectrum", "True"}, {"Active", "False"},     {"SmoothSpectrum", "False"},
    {"AutoGain", "True"}, {"HideFreqToolTip", "True"},    {"SpectrumSmooth", "12"},
    {"SpectrumSmoothMethod", "1"}, {"FrameRate", "3"},    {"DefaultSmoothCount", "6"},
    {"Y1BaseColour", "255"}, {"Y2BaseColour", "65280"},   {"ControlColourNormal", "100"},
    {"ControlColourFocused", "200"}, {"NotchFilterColour", "1"}, {"FilterCurveColour", "2"},
    {"ScopeBackColour", "3"}, {"GraticuleColour", "4"},   {"XTextColour", "5"},
    {"YTextColour", "6"},
};

// The list is both the content written for a mode and the order expected in the file, so a key
// added or moved here changes two tests. Mode 0 has to hold a consistent window: with 500 bins of
// a 1023 wide screen the position can go up to 1023 - 500 = 523, and 300 lies within that. Only
// mode 0 gets the two OtherAxis keys, at the end of its list.
std::vector<std::pair<QString, QString>> ModeKeys(int m) {
    const bool spectrum = m == 0;
    std::vector<std::pair<QString, QString>> keys{
        {"LogMode", "False"},
        {"FastMode", "True"},
        {"Chn1.Shift", "12.5"},
        {"Chn2.Shift", "-3"},
        {"Chn1.Gain", "2.5"},
        {"Chn2.Gain", "0.5"},
        {"Chn1.Enabled", "False"},
        {"Chn2.Enabled", "True"},
        {"Chn1.TriggerOn", "False"},
        {"Chn2.TriggerOn", "True"},
        // The picture's scale across the columns; the X-Y picture works its own out from its shape.
        {"ScaleLeft", "0"},
        {"ScaleWidth", "1023"},
        {"XCentreCtlMax", spectrum ? "523" : "800"},
        {"XCentreCtlMin", "0"},
        {"XCentreCtlValue", spectrum ? "300" : "77"},
        {"XWidthCtlMax", "1023"},
        {"XWidthCtlMin", "0"},
        {"XWidthCtlValue", spectrum ? "500" : "600"},
        {"ScreenWidth", spectrum ? "1023" : "640"},
    };
    // The spectrum's sweep of the axis it does not show.
    if (spectrum) keys.insert(keys.end(), {{"OtherAxis.XWidthCtlValue", "255"}, {"OtherAxis.XCentreCtlValue", "17"}});
    return keys;
}

// Builds one section as the store's file holds it: a bracketed header, then key=value lines in the
// order given, each ended by CR LF. Sections made this way can simply be joined into one file.
QByteArray Section(const QString& name, const std::vector<std::pair<QString, QString>>& keys) {
    QString text = QStringLiteral("[%1]\r\n").arg(name);
    for (const auto& [key, value] : keys) text += key + QLatin1Char('=') + value + QStringLiteral("\r\n");
    return text.toUtf8();
}

TEST_F(DisplaySettings, AnEmptyStoreGivesTheDefaults) {
    const clsSpectrumAnalyser& a = Init();
    EXPECT_TRUE(a.Initialised);
    EXPECT_EQ(a.mode(), 0);
    // The three modes start out alike in these values; the trigger is on for channel 1 alone.
    for (int m = 0; m < 3; ++m) {
        const ScopeModeSettings& view = a.ModeSettings(m);
        EXPECT_TRUE(view.LogMode) << m;
        EXPECT_FALSE(view.FastMode) << m;
        EXPECT_TRUE(view.Chn1Enabled && view.Chn2Enabled) << m;
        EXPECT_FLOAT_EQ(view.Chn1Gain, 1) << m;
        EXPECT_FLOAT_EQ(view.Chn2Gain, 1) << m;
        EXPECT_FLOAT_EQ(view.Chn1Shift, 0) << m;
        EXPECT_TRUE(view.Chn1Trig) << m;
        EXPECT_FALSE(view.Chn2Trig) << m;
    }
    EXPECT_EQ(a.ModeSettings(1).XWidthCtlValue, 1023);
    EXPECT_EQ(a.ModeSettings(1).XCentreCtlMax, 1024);
    EXPECT_EQ(a.ModeSettings(2).ScaleWidth, 1023);
    EXPECT_TRUE(a.Active);
    EXPECT_TRUE(a.SmoothSpectrum);
    EXPECT_TRUE(a.ShowFilter());
    EXPECT_FALSE(a.ShowNotch());
    EXPECT_EQ(a.SpectrumSmooth(), 8);
    EXPECT_EQ(a.FrameRate(), 1);
    EXPECT_EQ(a.Y1Colour, 0x00FF00);
    EXPECT_EQ(a.GraticuleColour(), 0x007F00);
    EXPECT_EQ(a.Points, 2048);
    // 48000 samples a second over 2048 points give 23.4375 Hz a bin.
    EXPECT_FLOAT_EQ(a.HzPerBin(), 23.4375f);
    // Mode 0's window: the whole screen.
    EXPECT_EQ(a.StartBin(), 0);
    // Both ends count, so bins 0 to 1023 are 1024 bins, half of the 2048 points.
    EXPECT_EQ(a.StopBin(), 1023);
}

// The round trip needs non-default values: a key that init skipped would come back from Release
// with its default and fail the comparison.
TEST_F(DisplaySettings, WritingThenReadingReproducesEveryKey) {
    QByteArray file = Section(Object, ObjectKeys);
    for (int m = 0; m < 3; ++m) file += Section(ModeSection(m), ModeKeys(m));
    settings.WriteFile(file);

    clsSpectrumAnalyser& a = Init();
    EXPECT_EQ(a.Y1Colour, 0x0000FF);  // trace 1 red from the first frame
    // Position 300 with a width of 500 gives bins 299 to 799, so the difference of the two bins is
    // the stored width, although 501 bins are shown.
    EXPECT_EQ(a.StopBin() - a.StartBin(), 500);
    // The sweep's members are the width first, then the centre.
    EXPECT_EQ(a.OtherAxisView(), (clsSpectrumAnalyser::SweepView{255, 17}));
    a.Release();

    // Values are compared as text, so Release must also reproduce the spelling: "True" and "False"
    // with a capital, 12.5 and -3 without padding zeros.
    for (const auto& [key, value] : ObjectKeys) EXPECT_EQ(GetSetting(Object, key), value) << key.toStdString();
    for (int m = 0; m < 3; ++m) {
        for (const auto& [key, value] : ModeKeys(m)) {
            EXPECT_EQ(GetSetting(ModeSection(m), key), value) << m << " " << key.toStdString();
        }
    }
}

// Before init the display holds only what its constructor set. Were Release to write that out, it
// would replace the user's stored mode and gain.
TEST_F(DisplaySettings, ReleaseBeforeInitKeepsTheStoredSettings) {
    settings.WriteFile("[SpectrumAnalyser]\r\nMode=1\r\n[SpectrumAnalyser.Mode.0]\r\nChn1.Gain=3\r\n");
    analyser->Release();
    EXPECT_EQ(GetSetting(Object, QStringLiteral("Mode")), QStringLiteral("1"));
    EXPECT_EQ(GetSetting(ModeSection(0), QStringLiteral("Chn1.Gain")), QStringLiteral("3"));
    // Mode 1 had no section in the file, so a gain found here would mean that Release had written
    // the modes after all.
    EXPECT_EQ(GetSetting(ModeSection(1), QStringLiteral("Chn1.Gain")), QString());
}

TEST_F(DisplaySettings, ReleaseWritesTheKeysInTheirOrder) {
    Init().Release();
    // The order can be seen only in the file itself, so the settings are flushed to it before its
    // lines are read.
    FlushSettings();
    const QStringList lines = settings.FileLines();
    // Collects the key names between a section's header and the next header or the end of the
    // file.
    const auto keysOf = [&](const QString& section) {
        QStringList keys;
        // indexOf gives -1 for a header that is not there, which makes i 0 and ends the loop at
        // once with an empty list. A header on the very first line gives i = 1, so the two cases
        // stay apart.
        for (qsizetype i = lines.indexOf(QLatin1Char('[') + section + QLatin1Char(']')) + 1;
             i > 0 && i < lines.size() && !lines[i].startsWith(QLatin1Char('[')); ++i) {
            keys << lines[i].section(QLatin1Char('='), 0, 0);
        }
        return keys;
    };
    QStringList objectOrder;
    for (const auto& [key, value] : ObjectKeys) objectOrder << key;
    for (int m = 0; m < 3; ++m) {
        QStringList modeOrder;
        for (const auto& [key, value] : ModeKeys(m)) modeOrder << key;
        // Comparing whole lists catches a missing, an extra and a swapped key alike. For mode 0
        // this includes the OtherAxis keys, which must be written even by a display that was only
        // initialised.
        EXPECT_EQ(keysOf(ModeSection(m)), modeOrder) << m;
    }
    EXPECT_EQ(keysOf(Object), objectOrder);
}

TEST_F(DisplaySettings, ARunEndingInOscilloscopeModeRestartsInIt) {
    clsSpectrumAnalyser& first = Init();
    first.mode(1);
    Record(lblScopeXWidthIndex).Value = 400;
    modWheelMouse::RunHandler(lblScopeXWidthIndex);
    first.Release();

    // Stands for a new program start: the wheel records are reset and given their handlers again
    // before the second Init, so that the 400 expected below comes from the store and not from the
    // first run's record.
    modWheelMouse::ResetForTest();
    MouseOverS::InstallDisplayValueHandlers();
    const clsSpectrumAnalyser& next = Init();
    EXPECT_EQ(next.mode(), 1);
    EXPECT_EQ(Record(lblScopeXWidthIndex).Value, 400);
    EXPECT_EQ(Record(lblScopeXCentreIndex).Value, 512);
    EXPECT_EQ(next.ScreenWidth, 400);
    // In this mode the window starts at sample 0, so 400 samples end at 399.
    EXPECT_EQ(next.StopBin(), 399);
}

// A value out of range, empty or no number gives the current value (the constructor's), reported
// and written back in its place.
TEST_F(DisplaySettings, UnusableStoredValuesAreReportedAndDefaulted) {
    settings.WriteFile(
        "[SpectrumAnalyser]\r\nMode=7\r\nSpectrumSmooth=500\r\nFrameRate=abc\r\nActive=maybe\r\n"
        "[SpectrumAnalyser.Mode.0]\r\nChn1.Gain=0\r\nChn2.Gain=abc\r\nLogMode=x\r\nScreenWidth=1e99\r\n"
        "Chn1.Shift=2147483647\r\n"
        "[SpectrumAnalyser.Mode.1]\r\nChn1.Gain=-0\r\n");
    const clsSpectrumAnalyser& a = Init();
    EXPECT_TRUE(a.Initialised);
    EXPECT_EQ(a.mode(), 0);
    EXPECT_EQ(a.SpectrumSmooth(), 8);
    EXPECT_EQ(a.FrameRate(), 1);
    EXPECT_TRUE(a.Active);
    // A gain of zero is not replaced by the default of 1 as "abc" is below; it is raised to the
    // smallest gain, the same limit the gain label's handler keeps. Mode 1's "-0" shows that a
    // negative zero gets the same treatment.
    EXPECT_FLOAT_EQ(a.ModeSettings(0).Chn1Gain, 0.000001f);
    EXPECT_FLOAT_EQ(a.ModeSettings(0).Chn2Gain, 1);
    EXPECT_TRUE(a.ModeSettings(0).LogMode);
    EXPECT_EQ(a.ModeSettings(0).ScreenWidth, 1023);
    EXPECT_FLOAT_EQ(a.ModeSettings(0).Chn1Shift, 0);
    EXPECT_FLOAT_EQ(a.ModeSettings(1).Chn1Gain, 0.000001f);
    for (const char* line : {"[SpectrumAnalyser] Mode=7 is above the range 0..2, 0 used",
                             "[SpectrumAnalyser] SpectrumSmooth=500 is above the range 1..24, 8 used",
                             "[SpectrumAnalyser] FrameRate=abc is no number, 1 used",
                             "[SpectrumAnalyser.Mode.0] Chn1.Shift=2147483647 is above the range -100..100, 0 used"}) {
        // The list is searched for a complete entry, so section, key, stored value, range and
        // replacement must all match to the letter.
        EXPECT_TRUE(settings.reported.contains(QStringLiteral("Settings: ") + QLatin1String(line)))
            << line << "\n" << settings.reported.join(u'\n').toStdString();
    }

    // The other axis's sweep: each value "none" as -1 or missing, and told as none when it lies
    // outside its label's range.
    using View = clsSpectrumAnalyser::SweepView;
    // One stored sweep, the view init should make of it, and the report expected; with a null
    // report the messages are not looked at.
    struct Other {
        const char* keys;
        View read;
        const char* reported;
    };
    // The width's range is 10..1023, yet -1 is taken as "none"; the centre's range of -1..1024
    // includes it. The cases sit at the limits: 1024 is kept, 1025 and a width of 9 are not. Each
    // value is judged by itself, so a bad centre leaves the width of 300 standing.
    for (const Other& other : {Other{"OtherAxis.XWidthCtlValue=-1\r\nOtherAxis.XCentreCtlValue=-1", {}, nullptr},
                               Other{"OtherAxis.XWidthCtlValue=300", {300, -1}, nullptr},
                               Other{"OtherAxis.XWidthCtlValue=10\r\nOtherAxis.XCentreCtlValue=1024", {10, 1024}, nullptr},
                               Other{"OtherAxis.XWidthCtlValue=9\r\nOtherAxis.XCentreCtlValue=5", {-1, 5},
                                     "OtherAxis.XWidthCtlValue=9 is below the range 10..1023, -1 used"},
                               Other{"OtherAxis.XWidthCtlValue=300\r\nOtherAxis.XCentreCtlValue=1025", {300, -1},
                                     "OtherAxis.XCentreCtlValue=1025 is above the range -1..1024, -1 used"}}) {
        SCOPED_TRACE(other.keys);
        // Without this, a message from an earlier case could satisfy the check.
        settings.reported.clear();
        settings.WriteFile("[SpectrumAnalyser.Mode.0]\r\n" + QByteArray(other.keys) + "\r\n");
        EXPECT_EQ(Init().OtherAxisView(), other.read);
        if (other.reported != nullptr) {
            EXPECT_TRUE(settings.reported.contains(QStringLiteral("Settings: [SpectrumAnalyser.Mode.0] ") +
                                                   QLatin1String(other.reported)))
                << settings.reported.join(u'\n').toStdString();
        }
    }

    // The lower ends of the ranges: smoothing starts at 1, the mode at 0 and the frame rate at 1,
    // so each value is one too low.
    settings.WriteFile("[SpectrumAnalyser]\r\nSpectrumSmooth=0\r\nMode=-1\r\nFrameRate=0\r\n");
    EXPECT_EQ(Init().SpectrumSmooth(), 8);
    EXPECT_EQ(analyser->mode(), 0);
    EXPECT_EQ(analyser->FrameRate(), 1);
    // No Release has run since the file was written, so init itself must have put the replacement
    // into the store.
    EXPECT_EQ(GetSetting(QStringLiteral("SpectrumAnalyser"), QStringLiteral("FrameRate")), "1");
}

}  // namespace
