// Hand-edited keys of the settings file and of the receiver models, each started through the
// supervisor as the program starts: the load runs to its end with no box that waits, the trace
// holds one "Settings:" line naming the key, the text and the value used, and at the end the
// file holds the value used.

#include "DisplayTone.h"
#include "SupervisorFixture.h"

#include "app/VB.h"
#include "app/frmLog.h"
#include "app/modWheelMouse.h"
#include "display/ScopePicture.h"
#include "display/clsSpectrumAnalyser.h"
#include "mainwindow/frmMain.h"
#include "platform/SettingsStore.h"
#include "platform/VBColour.h"
#include "support/FakeSoundDevice.h"
#include "platform/ValueText.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <map>
#include <set>
#include <optional>
#include <string>

namespace {

constexpr int SoftRock40 = 13;    // a crystal, the software oscillator, an I/Q input
constexpr int IQAD9850 = 2;       // a DDS chip on the parallel port
const char* const SoftRock = "RXModel.Soft Rock 40-7.055MHz";
const char* const AD9850 = "RXModel.IQ,AD9850 DDS";
constexpr int IQCY27EE16 = 17;   // a clock generator with a crystal trimmer
const char* const CY27EE16 = "RXModel.IQ,CY27EE16 Clock Gen";
constexpr int SatSchneider = 0;  // the default model: a DDS chip on the serial port
const char* const Serial = "RXModel.Sat Schneider DEV1";

struct HandEdit {
    int model;
    const char* section;
    const char* key;
    const char* stored;
    const char* traced;   // the trace line after "Settings: [section] key="
    const char* written;  // the key's value in the file at the end
};

const HandEdit Edits[] = {
    // The chip's clock, clock input and code; the crystal and the driver's base.
    {IQAD9850, AD9850, "DDSClock", "0", "0 is below the range 1..2147483647, 100000000 used", "100000000"},
    {SoftRock40, SoftRock, "CLKIn", "0", "0 is below the range 1..2147483647, 48000 used", "48000"},
    {SoftRock40, SoftRock, "DDSChip", "99", "99 is none of 0, 1, 2, 9835, 9850, 9851, 9951, 273316, 0 used", "0"},
    {IQAD9850, AD9850, "DDSChip", "-2147483649",
     "-2147483649 is none of 0, 1, 2, 9835, 9850, 9851, 9951, 273316, 9850 used", "9850"},
    {IQAD9850, AD9850, "DDSInterfaceType", "2147483648", "2147483648 is none of 0, 1, 3, 4, 5, 6, 1 used", "1"},
    {SoftRock40, SoftRock, "XtalFrequency", "0", "0 is below the range 40000..120000000, 28220000 used", "28220000"},
    {SoftRock40, SoftRock, "BaseFrequency", "0", "0 is below the range 40000..120000000, 28220000 used", "28220000"},
    // The tuned frequency within the model's range, in tenths of a hertz.
    {SoftRock40, SoftRock, "TunedFrequency", "-1000", "-1000 is below the range 100000..300000000, 70430000 used",
     "70430000"},
    {SoftRock40, SoftRock, "TunedFrequency", "2147483647", "2147483647 is above the range 100000..300000000, 70430000 used",
     "70430000"},
    {SoftRock40, SoftRock, "TunedFrequency", "99999999999999", "99999999999999 is above the range 100000..300000000, 70430000 used",
     "70430000"},
    // Keys that were replaced for the run and written back as they stood.
    {SoftRock40, SoftRock, "WaitTime", "5", "5 is above the range 0..1, 5e-06 used", "5e-06"},
    {SoftRock40, SoftRock, "WaitTime", "NaN", "NaN is no number, 5e-06 used", "5e-06"},
    {SoftRock40, SoftRock, "RXMinFreq", "40000000", "40000000 is above the range 0..30000000, 10000 used", "10000"},
    {SoftRock40, SoftRock, "LOOffset", "99999999999", "99999999999 is above the range -214748364..214748364, 12000 used", "12000"},
    {SoftRock40, SoftRock, "IOUPDBitNo", "300", "300 is above the range 0..255, 2 used", "2"},
    // The main window's keys: the I/Q corrections within the configuration's sliders, the band,
    // the receive offset on the span.
    {SoftRock40, "frmMain", "SoundcardCorrectionAmpBalance", "1e30", "1e30 is above the range -1..1, 0 used", "0"},
    {SoftRock40, "frmMain", "SoundcardCorrection", "1e30", "1e30 is above the range -1.5708..1.5708, 0 used", "0"},
    {SoftRock40, "frmMain", "CurrentMainBandIndex", "99", "99 is above the range 0..0, 0 used", "0"},
    {SoftRock40, "frmMain", "CurrentMainBandIndex", "-5", "-5 is below the range 0..0, 0 used", "0"},
    {SatSchneider, "frmMain", "RITSetting", "99999999", "99999999 is above the range 0..24000, 12000 used", "12000"},
    // Keys this receiver takes from others, kept as written: the span position of a crystal
    // receiver follows its tuning; a driver that reads none of its keys runs on "DDSClock".
    {SoftRock40, "frmMain", "RITSetting", "5000", "5000 is not read here: it follows the tuned frequency, 12000 used",
     "5000"},
    {SatSchneider, Serial, "CLKIn", "5", "5 is not read here: it follows DDSClock, 360096000 used", "5"},
    // A sound device the server no longer lists is kept until the card starts, which then takes
    // the server's default with a notice (the sound card's own tests).
    // The recorder's rates.
    {SoftRock40, "WavFile", "Decimator", "0", "0 is none of 1, 2, 4, 8, 16, 1 used", "1"},
    {SoftRock40, "WavFile", "SamplingRate", "1", "1 is below the range 48000..48000, 48000 used", "48000"},
    {SoftRock40, "WavFile", "WavSamplingRate", "0", "0 is below the range 3000..48000, 48000 used", "48000"},
    {SoftRock40, "WavFile", "RecBlockSizeInSamples", "5000", "5000 is no multiple of 2048, 131072 used", "131072"},
    // The display's keys.
    {IQCY27EE16, CY27EE16, "XtalCap", "300", "300 is above the range 0..255, 0 used", "0"},
    {SoftRock40, "SpectrumAnalyser", "SpectrumSmooth", "-3", "-3 is below the range 1..24, 8 used", "8"},
    {SoftRock40, "SpectrumAnalyser", "Mode", "77", "77 is above the range 0..2, 0 used", "0"},
    {SoftRock40, "SpectrumAnalyser", "FrameRate", "0", "0 is below the range 1..23, 1 used", "1"},
    {SoftRock40, "SpectrumAnalyser.Mode.0", "Chn1.Gain", "-2", "-2 is below the range 0..999, 1 used", "1"},
    // The noise blanker's, the noise reducer's and the decoder's keys.
    {SoftRock40, "NoiseBlanker", "Threshold", "0", "0 is below the range 10..50, 35 used", "35"},
    {SoftRock40, "NoiseBlanker", "BlankerAlgorithm", "5", "5 is above the range 0..1, 0 used", "0"},
    {SoftRock40, "LMSNoiseReducer", "Algorithm", "7", "7 is above the range 0..1, 1 used", "1"},
    {SoftRock40, "LMSNotchFilter", "FilterMode", "-1", "-1 is below the range 0..1, 1 used", "1"},
    {SoftRock40, "frmMain", "DRM.DreamWindowStyle", "9", "9 is above the range 0..2, 1 used", "1"},
    // The interface handlers' keys.
    {SatSchneider, Serial, "PortNo", "0", "0 is below the range 1..255, 1 used", "1"},
    {SatSchneider, Serial, "SerialWaitTime", "5", "5 is above the range 0..1, 5e-06 used", "5e-06"},
    {IQAD9850, AD9850, "ParallelWaitTime", "5", "5 is above the range 0..1, 5e-06 used", "5e-06"},
    {IQAD9850, AD9850, "PortAddress", "-1", "-1 is below the range 0..65535, 888 used", "888"},
    {SoftRock40, "SpectrumAnalyser.Mode.0", "Chn1.Shift", "2147483647", "2147483647 is above the range -100..100, 0 used",
     "0"},
    // The mode at the close: a value that is no mode is told with the mode in force.
    {SoftRock40, "frmMain", "DemodMode", "abc", "abc is no number, 0 used", "0"},
    {SoftRock40, "frmMain", "DemodMode", "-1", "-1 is below the range 0..7, 0 used", "0"},
    // The PLL multiplier within the configuration's list, 1 to 32768.
    {IQAD9850, AD9850, "PLLMultiplier", "0", "0 is below the range 1..32768, 1 used", "1"},
    {IQAD9850, AD9850, "PLLMultiplier", "65536", "65536 is above the range 1..32768, 1 used", "1"},
};

// The "Settings:" lines of the trace.
QStringList SettingsLines(frmSupervisor& supervisor) {
    QStringList lines;
    const QListWidget* log = supervisor.LogWindow()->lstLog;
    for (int row = 0; row < log->count(); ++row) {
        if (log->item(row)->text().startsWith(QStringLiteral("Settings:"))) lines << log->item(row)->text();
    }
    return lines;
}

class HandEditedKeys : public SupervisorFixture, public ::testing::WithParamInterface<HandEdit> {};

TEST_P(HandEditedKeys, StartWithOneTraceLineAndWriteBackTheValueUsed) {
    const HandEdit& edit = GetParam();
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    QByteArray file = "[frmMain]\r\nSDRModelNo=" + QByteArray::number(edit.model) + "\r\n";
    if (QByteArray(edit.section) != "frmMain") file += "[" + QByteArray(edit.section) + "]\r\n";
    file += QByteArray(edit.key) + "=" + edit.stored + "\r\n";
    settings.WriteFile(file);

    auto supervisor = MakeSupervisor({"trace"});
    // A card with the server's default and one device, whether or not a sound server runs here.
    supervisor->MakeSoundDevice = &FakeSoundDevice::Desktop;
    supervisor->Form_Load();
    frmMain* main = supervisor->MainForm();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    for (const FakeUserDialogs::Shown& shown : dialogs.shown) {
        EXPECT_FALSE(shown.waited) << shown.prompt.toStdString();
    }
    const QStringList lines = SettingsLines(*supervisor);
    EXPECT_EQ(lines, QStringList{QStringLiteral("Settings: [%1] %2=%3")
                                     .arg(QLatin1String(edit.section), QLatin1String(edit.key),
                                          QLatin1String(edit.traced))})
        << lines.join(u'\n').toStdString();

    main->close();
    ASSERT_TRUE(TickUntilEnded(*supervisor));
    FlushSettings();
    ResetSettingsForTest();  // read from the file
    EXPECT_EQ(GetSetting(QLatin1String(edit.section), QLatin1String(edit.key)).toStdString(), edit.written);
}

// Every key of a settings file the program wrote, each given the same absurd value at once: a
// key whose value is not used is told in one line, and the file holds the value used once the
// load has read it; a key told nothing is used as written, and the close writes it back so.
class EveryKey : public SupervisorFixture {
protected:
    struct Entry {
        QString section, key, value;
    };
    using Entries = std::map<std::pair<QString, QString>, QString>;
    struct Run {
        QStringList lines;  // "Settings:" lines of the load and the close
        Entries loaded;     // the file once loaded
        Entries closed;     // and after the close
    };
    Run StartAndClose(const QByteArray& file) {
        Run run;
        NewProcess();
        settings.WriteFile(file);
        auto supervisor = MakeSupervisor({"trace"});
        supervisor->MakeSoundDevice = &FakeSoundDevice::Desktop;
        supervisor->Form_Load();
        frmMain* main = supervisor->MainForm();
        EXPECT_NE(main, nullptr);
        if (main == nullptr) return run;
        FlushSettings();
        run.loaded = Read();
        main->close();
        EXPECT_TRUE(TickUntilEnded(*supervisor));
        FlushSettings();
        ResetSettingsForTest();
        run.closed = Read();
        run.lines = SettingsLines(*supervisor);
        return run;
    }
    std::vector<Entry> Written() const {
        std::vector<Entry> entries;
        QString section;
        for (const QString& line : settings.FileLines()) {
            if (line.startsWith(u'[')) {
                section = line.mid(1, line.size() - 2);
            } else if (const qsizetype eq = line.indexOf(u'='); eq > 0) {
                entries.push_back({section, line.left(eq), line.mid(eq + 1)});
            }
        }
        return entries;
    }
    // The entries as a settings file.
    static QByteArray FileOf(const std::vector<Entry>& entries) {
        QByteArray file;
        QString section;
        for (const Entry& entry : entries) {
            if (entry.section != section) file += "[" + entry.section.toUtf8() + "]\r\n";
            section = entry.section;
            file += entry.key.toUtf8() + "=" + entry.value.toUtf8() + "\r\n";
        }
        return file;
    }
    Entries Read() const {
        Entries entries;
        for (const Entry& e : Written()) entries[{e.section.toLower(), e.key.toLower()}] = e.value;
        return entries;
    }
    // The same text, number or Boolean.
    static bool Same(const QString& written, const QString& as) {
        const std::optional<double> a = NumberFromText(as), w = NumberFromText(written);
        const bool boolean = written == QLatin1String("True") || written == QLatin1String("False");
        return written == as || (a && w && *a == *w) || (a && boolean && (*a != 0) == (written == QLatin1String("True")));
    }
};

// The absurd values by kind, for keys to which a kind is no absurd value.
enum Kind : unsigned { Zero = 1, Negative = 2, Beyond = 4, Text = 8 };
constexpr unsigned NonZero = Negative | Beyond;  // a Boolean's "True"
constexpr unsigned Any = Zero | NonZero | Text;
struct Absurd {
    const char* text;
    unsigned kind;
};
const Absurd AbsurdValues[] = {{"0", Zero},      {"-7", Negative}, {"1e30", Beyond},
                               {"-2147483649", Beyond}, {"nan", Text}, {"abc", Text}};

// Values a key takes without a line, each with why; the close writes the value in force. The file
// gives every key the same value, so a key may follow another's value.
const std::map<QString, unsigned> TakenAsValid{
    // Negative is the block's "none": the preset's or the IF table's edge, the speed before the
    // user speed, the width in force.
    {"AtClose:FilterHi", Negative}, {"AtClose:FilterLo", Negative}, {"AtClose:IFFilterHi", Negative},
    {"AtClose:IFFilterLo", Negative}, {"AtClose:AGCMode", Negative}, {"AtClose:NotchFilterWidth", Negative},
    // The AGC's times below the labels' least are raised to it: band plans hold such times.
    {"AtClose:AGCAttack", Zero}, {"AtClose:AGCDecay", Zero},
    // The tuning: the model's own saved tuning (TunedFrequency, RITSetting, HiSideLo) is put back
    // after the block; a frequency below 1 is a block never tuned, which the program writes as -1.
    // The block's and the model's side are one choice stored twice, which the same value in both
    // contradicts.
    {"AtClose:FreqCurrent", Zero | Negative}, {"AtClose:RITCurrent", Zero | Negative},
    {"AtClose:BFOCurrent", Zero | Negative},
    {"AtClose:LowSideLO", NonZero}, {"Model:HiSideLo", Zero},
    // Taken only with their switch on, which is off here: the IF filter's mode (IFFilterActive),
    // the AGC's box (AGCMode negative keeps the AGC as it is).
    {"AtClose:IFFilterMode", Zero}, {"AtClose:AGCOn", NonZero},
    // An IF notch's centre may lie below 0; the audio notch in force here holds it to its label.
    {"AtClose:NotchFilterCenter", Negative},
    // The display: a gain of 0 is the label's least, raised so that the trace is not flattened;
    // the centre's label is held within the width's range by its handler; the two trigger boxes
    // are one choice, the second kept when both are ticked; "SmoothSpectrum" follows the view's
    // "FastMode" (one choice stored twice), "ReverseSpectrum" the display source.
    {"SpectrumAnalyser.Mode:Chn1.Gain", Zero}, {"SpectrumAnalyser.Mode:Chn2.Gain", Zero},
    {"SpectrumAnalyser.Mode:XCentreCtlValue", Zero}, {"SpectrumAnalyser.Mode:Chn1.TriggerOn", NonZero},
    {"SpectrumAnalyser:SmoothSpectrum", NonZero}, {"SpectrumAnalyser:ReverseSpectrum", NonZero},
    // Written for information from what the user changes while running, never read: a hand edit
    // is written over as the user's own last value is (telling it would tell every change).
    {"WavFile:RecordFileName", Any}, {"frmMain:NB", Any},
};

bool Exempt(const QString& keyClass, unsigned kind) {
    const auto it = TakenAsValid.find(keyClass);
    return it != TakenAsValid.end() && (it->second & kind) != 0;
}

QString KeyClass(const QString& section, const QString& key) {
    QString kind = section;
    if (section.endsWith(QLatin1String(".AtClose"))) kind = QStringLiteral("AtClose");
    else if (section.startsWith(QLatin1String("RXModel."))) kind = QStringLiteral("Model");
    else if (section.startsWith(QLatin1String("SpectrumAnalyser.Mode."))) kind = QStringLiteral("SpectrumAnalyser.Mode");
    return kind + u':' + key;
}

TEST_F(EveryKey, AnAbsurdValueIsToldOnceAndTheValueUsedWrittenBack) {
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    for (const int model : {SatSchneider, SoftRock40}) {
        StartAndClose("[frmMain]\r\nSDRModelNo=" + QByteArray::number(model) + "\r\n");
        const std::vector<Entry> keys = Written();
        ASSERT_GT(keys.size(), 100u);
        for (const auto& [absurd, kind] : AbsurdValues) {
            SCOPED_TRACE(testing::Message() << "model " << model << ", every key " << absurd);
            QByteArray file;
            QString section;
            const auto isModelNo = [](const Entry& e) { return e.section == "frmMain" && e.key == "SDRModelNo"; };
            for (const Entry& entry : keys) {
                if (entry.section != section) file += "[" + entry.section.toUtf8() + "]\r\n";
                section = entry.section;
                file += entry.key.toUtf8() + "=" + (isModelNo(entry) ? entry.value.toUtf8() : QByteArray(absurd)) + "\r\n";
            }
            const Run run = StartAndClose(file);
            for (const Entry& entry : keys) {
                if (isModelNo(entry) || Exempt(KeyClass(entry.section, entry.key), kind)) continue;
                const QString prefix = QStringLiteral("Settings: [%1] %2=").arg(entry.section, entry.key);
                const QStringList told = run.lines.filter(prefix);
                const std::pair<QString, QString> at{entry.section.toLower(), entry.key.toLower()};
                const std::string where = (prefix + QLatin1String(absurd)).toStdString();
                if (told.isEmpty()) {
                    EXPECT_TRUE(Same(run.closed.at(at), QLatin1String(absurd)))
                        << where << " told nothing, written back as " << run.closed.at(at).toStdString();
                } else {
                    EXPECT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
                    // A key taken from another keeps what the user wrote.
                    if (told[0].contains(QLatin1String("is not read here"))) {
                        EXPECT_EQ(run.loaded.at(at), QLatin1String(absurd)) << told[0].toStdString();
                        EXPECT_EQ(run.closed.at(at), QLatin1String(absurd)) << told[0].toStdString();
                        continue;
                    }
                    // "<value> used"; a key never read is told as the close writes it.
                    const QString used = told[0].section(QStringLiteral(", "), -1).chopped(5);
                    const Entries& file = told[0].contains(QLatin1String("a fixed value")) ? run.closed : run.loaded;
                    EXPECT_TRUE(Same(file.at(at), used))
                        << told[0].toStdString() << " but the file holds " << file.at(at).toStdString();
                }
            }
        }
    }
}

// A key of a file the program wrote, edited by hand where the block kept at the close holds a
// copy that wins (or, for the blanker and the tuning, where the other key wins over the block's
// copy): told once, naming the key that wins, with the value in force written in its place; the
// next start is silent.
TEST_F(EveryKey, AKeyAnotherKeyOverridesIsToldOnceNamingTheKeyThatWins) {
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    const QString atClose = QStringLiteral("[RXModel.Soft Rock 40-7.055MHz.AtClose] ");
    struct Case {
        const char* section;
        const char* key;
        const char* edited;
        QString traced;  // after "Settings: [section] key="
    };
    const Case cases[] = {
        {"frmMain", "NBOn", "True", "True gives way to " + atClose + "AFNRActive, False used"},
        {"frmMain", "NROn", "True", "True gives way to " + atClose + "LMSNRActive, False used"},
        {"frmMain", "NRLevel", "2", "2 gives way to " + atClose + "LMSNROpt, 0 used"},
        {"LMSNoiseReducer", "DelayLineLen", "200", "200 gives way to " + atClose + "LMSNRDelayLineLen, 128 used"},
        {"LMSNoiseReducer", "Algorithm", "0", "0 gives way to " + atClose + "LMSNRAlgorithm, 1 used"},
        {"LMSNoiseReducer", "NormaliseGain", "False", "False gives way to " + atClose + "LMSNRNormaliseGain, True used"},
        {"LMSNoiseReducer", "Mu", "0.5", "0.5 gives way to " + atClose + "LMSNRMu, 0.02 used"},
        {"LMSNotchFilter", "DelayLineLen", "200", "200 gives way to " + atClose + "LMSNotchDelayLineLen, 128 used"},
        {"LMSNotchFilter", "Algorithm", "1", "1 gives way to " + atClose + "LMSNotchAlgorithm, 0 used"},
        {"LMSNotchFilter", "Active", "True", "True gives way to " + atClose + "LMSNotchActive, False used"},
        {"RXModel.Soft Rock 40-7.055MHz.AtClose", "NoiseBlankerThreshold", "20",
         "20 gives way to [NoiseBlanker] Threshold, 35 used"},
        // The tuning saved beside the block wins over the block's copies of it.
        {"RXModel.Soft Rock 40-7.055MHz.AtClose", "FreqCurrent", "7040000",
         "7040000 gives way to [RXModel.Soft Rock 40-7.055MHz] TunedFrequency, 7043000 used"},
        {"RXModel.Soft Rock 40-7.055MHz.AtClose", "DemodMode", "1", "1 gives way to [frmMain] DemodMode, 0 used"},
        {"RXModel.Soft Rock 40-7.055MHz.AtClose", "LowSideLO", "True",
         "True gives way to [RXModel.Soft Rock 40-7.055MHz] TunedFrequency, False used"},
    };
    StartAndClose("[frmMain]\r\nSDRModelNo=13\r\n");
    const std::vector<Entry> keys = Written();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key);
        std::vector<Entry> edited = keys;
        const auto at = std::ranges::find_if(edited, [&](const Entry& e) {
            return e.section == QLatin1String(c.section) && e.key == QLatin1String(c.key);
        });
        ASSERT_NE(at, edited.end());
        at->value = QLatin1String(c.edited);
        const Run run = StartAndClose(FileOf(edited));
        EXPECT_EQ(run.lines.join(u'\n').toStdString(),
                  (QStringLiteral("Settings: [%1] %2=").arg(QLatin1String(c.section), QLatin1String(c.key)) + c.traced)
                      .toStdString());
        const QString used = c.traced.section(QStringLiteral(", "), -1).chopped(5);
        EXPECT_EQ(run.loaded.at({QString::fromLatin1(c.section).toLower(), QString::fromLatin1(c.key).toLower()}).toStdString(),
                  used.toStdString());
        EXPECT_TRUE(StartAndClose(FileOf(Written())).lines.isEmpty());
    }
}

// The block kept at the close with its frequency emptied by hand is still the block: the
// frequency is told with the value used, and the rest of the block is used as written.
TEST_F(EveryKey, AnEmptiedFrequencyOfTheBlockKeptAtTheCloseIsToldAndTheBlockUsed) {
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    StartAndClose("[frmMain]\r\nSDRModelNo=2\r\n");
    std::vector<Entry> edited = Written();
    const QString atClose = QStringLiteral("RXModel.IQ,AD9850 DDS.AtClose");
    for (Entry& e : edited) {
        if (e.section != atClose) continue;
        if (e.key == QLatin1String("FreqCurrent")) e.value.clear();
        if (e.key == QLatin1String("NotchFilterWidth")) e.value = QStringLiteral("345");
    }
    const Run run = StartAndClose(FileOf(edited));
    ASSERT_EQ(run.lines.size(), 1) << run.lines.join(u'\n').toStdString();
    EXPECT_TRUE(run.lines[0].startsWith(QStringLiteral("Settings: [%1] FreqCurrent= is empty, ").arg(atClose)))
        << run.lines[0].toStdString();
    EXPECT_EQ(run.closed.at({atClose.toLower(), QStringLiteral("notchfilterwidth")}), QStringLiteral("345"));
}

// The X-Y picture works its scale out from its shape: a hand edit of it is told at the close as
// not read, and the close writes the picture's own.
TEST_F(EveryKey, TheXYPicturesScaleIsToldAsNotRead) {
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    StartAndClose("[frmMain]\r\nSDRModelNo=13\r\nDisplayMode=3\r\n[SpectrumAnalyser]\r\nMode=2\r\n");
    const std::vector<Entry> written = Written();
    for (const auto& [key, value] : {std::pair{"ScaleLeft", "5"}, std::pair{"ScaleLeft", "-7"}, std::pair{"ScaleWidth", "0"}}) {
        SCOPED_TRACE(std::string(key) + "=" + value);
        std::vector<Entry> edited = written;
        const auto at = std::ranges::find_if(edited, [&](const Entry& e) {
            return e.section == QLatin1String("SpectrumAnalyser.Mode.2") && e.key == QLatin1String(key);
        });
        ASSERT_NE(at, edited.end());
        const QString own = at->value;
        at->value = QLatin1String(value);
        const Run run = StartAndClose(FileOf(edited));
        EXPECT_EQ(run.lines.join(u'\n').toStdString(),
                  QStringLiteral("Settings: [SpectrumAnalyser.Mode.2] %1=%2 is a fixed value, not read: the X-Y picture "
                                 "works it out from its shape, %3 used")
                      .arg(QLatin1String(key), QLatin1String(value), own)
                      .toStdString());
        EXPECT_EQ(run.closed.at({QStringLiteral("spectrumanalyser.mode.2"), QString::fromLatin1(key).toLower()}), own);
    }
}

// The values each key may take, as the receiver needs them: a key with a range takes its edges
// and tells one step beyond, by its own range; a key with a list takes each value and tells any
// other by the list.
struct Accepts {
    double low = 0, high = 0;
    std::vector<int32_t> among;  // instead of a range
    bool whole = true;           // a Long; else a Single or Double
};
Accepts Longs(double low, double high) { return {low, high, {}, true}; }
Accepts Reals(double low, double high) { return {low, high, {}, false}; }
Accepts Among(std::vector<int32_t> values) { return {0, 0, std::move(values), true}; }

constexpr double LongMax = 2147483647;
constexpr double MaxHz = 214748364;  // a tuning in tenths of a hertz within a Long
constexpr double Colour = 16777215;
constexpr double LastColumn = 1023;  // the spectrum's 1024 display columns
constexpr double LeastWidth = 10;    // the fewest columns or samples a window or time base shows

// By "section class:key" (KeyClass), or "section:key" where the section's own differs.
const std::map<QString, Accepts> Ranges{
    // Main window: the one band plan of the test, the S-meter's zero (the floor times 100000),
    // the four window sizes, the five display sources, the three strengths and window styles,
    // device 1 and on, the configuration's sliders (+-90 degrees in radians, +-1), the four
    // priority classes, the real IF's span, the eight modes or none, the tuning step's digit (the
    // frequency display's nine) or none.
    {"frmMain:CurrentMainBandIndex", Longs(0, 0)},
    {"frmMain:TuneDigit", Longs(-1, 8)},
    {"frmMain:NoiseFloor", Reals(0, 1e12)},
    {"frmMain:DisplayMode", Longs(0, 3)},
    {"frmMain:ScopeSource", Longs(0, 4)},
    {"frmMain:NRLevel", Longs(0, 2)},
    {"frmMain:DRM.DreamWindowStyle", Longs(0, 2)},
    {"frmMain:CurrentPlaybackDevice", Longs(1, LongMax)},
    {"frmMain:CurrentCaptureDevice", Longs(1, LongMax)},
    {"frmMain:SoundcardCorrection", Reals(-1.5708, 1.5708)},
    {"frmMain:SoundcardCorrectionAmpBalance", Reals(-1, 1)},
    {"frmMain:RunPriority", Among({256, 128, 32, 64})},
    {"frmMain:RITSetting", Longs(0, 24000)},
    {"frmMain:DemodMode", Longs(0, 7)},
    // Each AGC speed's two times, "Off" to the user's, up to their labels' maxima; 0 is a speed
    // never given any.
    {"frmMain:AGCAttack0", Longs(0, 100)}, {"frmMain:AGCAttack1", Longs(0, 100)},
    {"frmMain:AGCAttack2", Longs(0, 100)}, {"frmMain:AGCAttack3", Longs(0, 100)},
    {"frmMain:AGCAttack4", Longs(0, 100)}, {"frmMain:AGCDecay0", Longs(0, 200)},
    {"frmMain:AGCDecay1", Longs(0, 200)}, {"frmMain:AGCDecay2", Longs(0, 200)},
    {"frmMain:AGCDecay3", Longs(0, 200)}, {"frmMain:AGCDecay4", Longs(0, 200)},
    // The block kept at the close: -1 is "none" (never tuned, the table's filter edge, the speed
    // before the user speed "u", the width in force); an I/Q input's 48000 Hz span positions and
    // a BFO offset within it either way; the panel's filter edges, AGC times, output level,
    // blanker level, notch, LMS and blanker ranges; the three strength buttons.
    {"AtClose:DemodMode", Longs(0, 7)},
    {"AtClose:FreqCurrent", Longs(-1, MaxHz)},
    {"AtClose:RITCurrent", Longs(0, 47999)},
    {"AtClose:BFOCurrent", Longs(-48000, 48000)},
    {"AtClose:TuneStep", Longs(0, MaxHz)},
    {"AtClose:IFFilterMode", Longs(0, 2)},
    {"AtClose:IFFilterHi", Longs(-1, 6000)},
    {"AtClose:IFFilterLo", Longs(-1, 6000)},
    {"AtClose:FilterMode", Longs(0, 8)},
    {"AtClose:FilterHi", Longs(-1, 12000)},
    {"AtClose:FilterLo", Longs(-1, 12000)},
    {"AtClose:AGCMode", Longs(-1, 4)},
    {"AtClose:AGCAttack", Longs(0, 100)},
    {"AtClose:AGCDecay", Longs(0, 200)},
    {"AtClose:NotchMode", Longs(0, 1)},
    {"AtClose:NotchType", Longs(0, 1)},
    {"AtClose:NotchFilterCenter", Longs(-48000, 48000)},
    {"AtClose:NotchFilterCenterOther", Longs(-48000, 48000)},
    {"AtClose:NotchFilterWidth", Longs(-1, LongMax)},
    {"AtClose:OutputAttenuation", Longs(-10000, 8000)},
    {"AtClose:NBLevel", Reals(0, 0.4)},
    {"AtClose:LMSNotchAlgorithm", Longs(0, 1)},
    {"AtClose:LMSNotchDelayLineLen", Longs(0, 256)},
    {"AtClose:LMSNotchFilterTaps", Longs(17, 512)},
    {"AtClose:LMSNotchLeakageFactor", Reals(0.00001, 1)},
    {"AtClose:LMSNotchMu", Reals(0.00001, 1)},
    {"AtClose:LMSNotchOpt", Longs(0, 2)},
    {"AtClose:LMSNotchStrength", Longs(0, 2)},
    {"AtClose:LMSNRAlgorithm", Longs(0, 1)},
    {"AtClose:LMSNRDelayLineLen", Longs(0, 256)},
    {"AtClose:LMSNRFilterTaps", Longs(17, 512)},
    {"AtClose:LMSNRLeakageFactor", Reals(0.00001, 1)},
    {"AtClose:LMSNRMu", Reals(0.00001, 1)},
    {"AtClose:LMSNROpt", Longs(0, 2)},
    {"AtClose:NoiseBlankerAlgorithm", Longs(0, 1)},
    {"AtClose:NoiseBlankerThreshold", Reals(10, 50)},
    {"AtClose:NoiseBlankingOpt", Longs(0, 2)},
    // The model's own keys that no other key bounds.
    {"Model:IFFrequency", Longs(-MaxHz, MaxHz)},
    {"Model:CalibOffset", Longs(-MaxHz, MaxHz)},
    {"Model:TuneStep", Longs(1, 100000)},
    {"Model:PLLMultiplier", Longs(1, 32768)},
    {"Model:PortNo", Longs(1, 255)},
    // The interface handlers: serial, parallel, none and the three FTDI adapters.
    {"Model:DDSInterfaceType", Among({0, 1, 3, 4, 5, 6})},
    // The display: its modes, averaging and frame rates, colours, the traces' labels, and the
    // view's geometry: the spectrum spans the display's columns, the oscilloscope's time base and
    // the X-Y picture's window the least width or more, a picture's scale runs from 0 (the X-Y
    // picture's from left of it) across a positive width.
    {"SpectrumAnalyser:Mode", Longs(0, 2)},
    {"SpectrumAnalyser:SpectrumSmooth", Longs(1, 24)},
    {"SpectrumAnalyser:SpectrumSmoothMethod", Longs(0, 1)},
    {"SpectrumAnalyser:FrameRate", Longs(1, 23)},
    {"SpectrumAnalyser:DefaultSmoothCount", Longs(1, 24)},
    {"SpectrumAnalyser:Y1BaseColour", Longs(0, Colour)},
    {"SpectrumAnalyser:Y2BaseColour", Longs(0, Colour)},
    {"SpectrumAnalyser:ControlColourNormal", Longs(0, Colour)},
    {"SpectrumAnalyser:ControlColourFocused", Longs(0, Colour)},
    {"SpectrumAnalyser:NotchFilterColour", Longs(0, Colour)},
    {"SpectrumAnalyser:FilterCurveColour", Longs(0, Colour)},
    {"SpectrumAnalyser:ScopeBackColour", Longs(0, Colour)},
    {"SpectrumAnalyser:GraticuleColour", Longs(0, Colour)},
    {"SpectrumAnalyser:XTextColour", Longs(0, Colour)},
    {"SpectrumAnalyser:YTextColour", Longs(0, Colour)},
    {"SpectrumAnalyser.Mode:Chn1.Shift", Reals(-100, 100)},
    {"SpectrumAnalyser.Mode:Chn2.Shift", Reals(-100, 100)},
    {"SpectrumAnalyser.Mode:Chn1.Gain", Reals(0, 999)},
    {"SpectrumAnalyser.Mode:Chn2.Gain", Reals(0, 999)},
    {"SpectrumAnalyser.Mode.0:ScreenWidth", Longs(LastColumn, LastColumn)},
    {"SpectrumAnalyser.Mode:ScreenWidth", Longs(LeastWidth, LastColumn)},
    {"SpectrumAnalyser.Mode:ScaleLeft", Longs(0, 0)},
    {"SpectrumAnalyser.Mode:ScaleWidth", Longs(LastColumn, LastColumn)},
    {"SpectrumAnalyser.Mode:XCentreCtlMax", Longs(0, LastColumn + 1)},
    {"SpectrumAnalyser.Mode:XCentreCtlMin", Longs(0, LastColumn + 1)},
    {"SpectrumAnalyser.Mode:XCentreCtlValue", Longs(0, LastColumn + 1)},
    {"SpectrumAnalyser.Mode:XWidthCtlMax", Longs(LeastWidth, LastColumn)},
    {"SpectrumAnalyser.Mode:XWidthCtlMin", Longs(0, LeastWidth)},
    {"SpectrumAnalyser.Mode:XWidthCtlValue", Longs(LeastWidth, LastColumn)},
    // The spectrum's sweep of the axis it does not show, as its own labels' with -1 for none
    // (also taken for the width).
    {"SpectrumAnalyser.Mode.0:OtherAxis.XWidthCtlValue", Longs(LeastWidth, LastColumn)},
    {"SpectrumAnalyser.Mode.0:OtherAxis.XCentreCtlValue", Longs(-1, LastColumn + 1)},
    // The recorder: blocks of 2048 samples up to 4 Mi, the card's rate and its divisions.
    {"WavFile:RecBlockSizeInSamples", Longs(2048, 4194304)},
    {"WavFile:Decimator", Among({1, 2, 4, 8, 16})},
    {"WavFile:WavSamplingRate", Longs(3000, 48000)},
    {"WavFile:SamplingRate", Longs(48000, 48000)},
    {"WavFile:BitsPerSample", Among({8, 16})},
    // The noise filters' panels.
    {"LMSNoiseReducer:FilterTaps", Longs(17, 512)},
    {"LMSNoiseReducer:DelayLineLen", Longs(0, 256)},
    {"LMSNoiseReducer:Mu", Reals(0.00001, 1)},
    {"LMSNoiseReducer:LeakageFactor", Reals(0.00001, 1)},
    {"LMSNoiseReducer:Algorithm", Longs(0, 1)},
    {"LMSNoiseReducer:FilterMode", Longs(0, 1)},
    {"LMSNotchFilter:FilterTaps", Longs(17, 512)},
    {"LMSNotchFilter:DelayLineLen", Longs(0, 256)},
    {"LMSNotchFilter:Mu", Reals(0.00001, 1)},
    {"LMSNotchFilter:LeakageFactor", Reals(0.00001, 1)},
    {"LMSNotchFilter:Algorithm", Longs(0, 1)},
    {"LMSNotchFilter:FilterMode", Longs(0, 1)},
    {"NoiseBlanker:Threshold", Reals(10, 50)},
    {"NoiseBlanker:BlankerAlgorithm", Longs(0, 1)},
    {"NoiseBlanker:BlankingOpt", Longs(0, 2)},
};

// Numbers the table leaves out, each with why: written for information and never read; the
// model's number, which picks every other key; keys bounded by other keys of the model (its
// span, crystal and multiplier), held in HandEditedKeys one at a time; the span position of a
// receiver whose oscillator stands still, which follows its tuning; the serial line's wait,
// whose 1 s a clock edge would stretch a start to minutes (HandEditedKeys holds it to 0..1); the
// clock of a driver that reads none of its keys, whose edit leaves the "CLKIn" written before
// differing, told at each start and kept as written (HandEditedKeys holds the clock's range);
// the X-Y picture's scale, which it works out from its shape.
const std::set<QString> NotRanged{"Model:SerialWaitTime", "Model:DDSClock",
    "SpectrumAnalyser.Mode.2:ScaleLeft", "SpectrumAnalyser.Mode.2:ScaleWidth",
    "frmMain:SDRModelNo", "frmMain:SDRBackgroundColour", "frmMain:SDRFrameFocusColour",
    "frmMain:SDRFrameNormalColour", "frmMain:SDRLabelColour", "frmMain:SDRTuningColour",
    "frmMain:ScrollableLabelFocusColour", "frmMain:ScrollableLabelNormalColour", "frmMain:NB",
    "frmMain:DDSIFType", "Model:TunedFrequency", "Model:OscMultiplier", "Model:CLKIn", "Model:BaseFrequency",
};

const Accepts* RangeOf(const QString& section, const QString& key) {
    if (NotRanged.contains(section + u':' + key)) return nullptr;
    for (const QString& name : {section + u':' + key, KeyClass(section, key)}) {
        if (const auto it = Ranges.find(name); it != Ranges.end()) return &it->second;
    }
    return nullptr;
}

QString Plain(double value, bool whole) {
    return whole ? QString::number(int64_t(value)) : PlainNumberText(value);
}

// The texts a key takes without a word, one step beyond, and a number beyond the key's type (a
// Long's, a Single's), at one end (0 low, 1 high).
struct Edge {
    QString text;
    bool told;
};
std::vector<Edge> EdgeValues(const Accepts& a, int end) {
    const QString beyondType = a.whole ? (end == 0 ? QStringLiteral("-2147483649") : QStringLiteral("2147483648"))
                                       : (end == 0 ? QStringLiteral("-1e39") : QStringLiteral("1e39"));
    if (!a.among.empty()) {
        // Each value of the list in turn, and a gap in it: the least number above the first not listed.
        int32_t gap = a.among.front() + 1;
        while (std::ranges::find(a.among, gap) != a.among.end()) ++gap;
        const int32_t value = a.among[size_t(end) % a.among.size()];
        return {{QString::number(value), false}, {QString::number(gap), true}, {beyondType, true}};
    }
    const double edge = end == 0 ? a.low : a.high;
    const double step = a.whole ? 1 : std::max((a.high - a.low) / 8, 1e-6);
    return {{Plain(edge, a.whole), false}, {Plain(end == 0 ? edge - step : edge + step, a.whole), true},
            {beyondType, true}};
}

QString Why(const Accepts& a, const QString& text) {
    if (!a.among.empty()) {
        QStringList values;
        for (const int32_t value : a.among) values << QString::number(value);
        return QStringLiteral("is none of ") + values.join(QStringLiteral(", "));
    }
    const bool below = NumberFromText(text).value_or(0) < a.low;
    return QStringLiteral("is %1 the range %2..%3")
        .arg(below ? QStringLiteral("below") : QStringLiteral("above"), Plain(a.low, a.whole), Plain(a.high, a.whole));
}

TEST_F(EveryKey, EachKeyTakesItsRangesEdgesAndTellsOneStepBeyondByItsOwnRange) {
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    for (const int model : {SatSchneider, SoftRock40}) {
        StartAndClose("[frmMain]\r\nSDRModelNo=" + QByteArray::number(model) + "\r\nDisplayMode=3\r\n");
        const std::vector<Entry> keys = Written();
        for (const Entry& entry : keys) {
            const QString name = KeyClass(entry.section, entry.key);
            const bool number = NumberFromText(entry.value).has_value() && !entry.value.startsWith(u'T') &&
                                !entry.value.startsWith(u'F') && entry.key.indexOf(u'(') < 0;
            const bool fixedPosition = model == SoftRock40 && name == QLatin1String("frmMain:RITSetting");
            if (number && !fixedPosition && !NotRanged.contains(name) &&
                !NotRanged.contains(entry.section + u':' + entry.key)) {
                EXPECT_NE(RangeOf(entry.section, entry.key), nullptr) << name.toStdString() << " has no range here";
            }
        }
        // All keys at one end at once, then all one step beyond it.
        for (const int end : {0, 1}) {
            for (const int beyond : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message() << "model " << model << (end == 0 ? ", low" : ", high")
                                                << (beyond == 1 ? " and beyond" : beyond == 2 ? " beyond the type" : ""));
                QByteArray file;
                QString section;
                std::map<std::pair<QString, QString>, Edge> edited;
                for (const Entry& entry : keys) {
                    if (entry.section != section) file += "[" + entry.section.toUtf8() + "]\r\n";
                    section = entry.section;
                    const Accepts* range = RangeOf(entry.section, entry.key);
                    const bool fixedPosition = model == SoftRock40 && entry.key == QLatin1String("RITSetting");
                    QString value = entry.value;
                    if (range != nullptr && !fixedPosition) {
                        const Edge edge = EdgeValues(*range, end)[size_t(beyond)];
                        edited[{entry.section, entry.key}] = edge;
                        value = edge.text;
                    }
                    file += entry.key.toUtf8() + "=" + value.toUtf8() + "\r\n";
                }
                const Run run = StartAndClose(file);
                for (const auto& [where, edge] : edited) {
                    const auto& [sec, key] = where;
                    const QString prefix = QStringLiteral("Settings: [%1] %2=").arg(sec, key);
                    const QStringList told = run.lines.filter(prefix);
                    const QString loaded = run.loaded.at({sec.toLower(), key.toLower()});
                    if (!edge.told) {
                        EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
                        EXPECT_TRUE(Same(loaded, edge.text)) << (prefix + edge.text).toStdString() << " became "
                                                             << loaded.toStdString();
                        continue;
                    }
                    const QString line = prefix + edge.text + u' ' + Why(*RangeOf(sec, key), edge.text) +
                                         QStringLiteral(", ") + loaded + QStringLiteral(" used");
                    EXPECT_EQ(told.join(u'\n').toStdString(), line.toStdString());
                }
                // What the close wrote, the next start takes without a word.
                const Run again = StartAndClose(FileOf(Written()));
                EXPECT_TRUE(again.lines.isEmpty()) << again.lines.join(u'\n').toStdString();
            }
        }
    }
}

// The display's geometry edited by hand to 0 or -7: the value is told with the key's own range
// and the value used, and the spectrum still spans its whole window and draws its frequency labels.
TEST_F(EveryKey, AHandEditedDisplayWidthStillDrawsTheTraceAndTheLabels) {
    AddBandPlan(QStringLiteral("Broadcast.bpl"));
    struct Case {
        const char* key;
        const char* range;
    };
    for (const Case c : {Case{"ScreenWidth", "1023..1023"}, Case{"XWidthCtlValue", "10..1023"},
                         Case{"ScaleWidth", "1023..1023"}}) {
        for (const char* value : {"0", "-7"}) {
            SCOPED_TRACE(std::string(c.key) + "=" + value);
            NewProcess();
            settings.WriteFile("[frmMain]\r\nSDRModelNo=13\r\nDisplayMode=3\r\n[SpectrumAnalyser.Mode.0]\r\n" +
                               QByteArray(c.key) + "=" + value + "\r\n");
            auto supervisor = MakeSupervisor({"trace"});
            supervisor->MakeSoundDevice = &FakeSoundDevice::Desktop;
            supervisor->Form_Load();
            frmMain* main = supervisor->MainForm();
            ASSERT_NE(main, nullptr);
            FlushSettings();
            const QString used = GetSetting(QStringLiteral("SpectrumAnalyser.Mode.0"), QLatin1String(c.key));
            EXPECT_EQ(SettingsLines(*supervisor),
                      QStringList{QStringLiteral("Settings: [SpectrumAnalyser.Mode.0] %1=%2 is below the range %3, %4 used")
                                      .arg(QLatin1String(c.key), QLatin1String(value), QLatin1String(c.range), used)});

            clsSpectrumAnalyser& display = SharedSpectrumAnalyser();
            display.Active = true;
            display.Freeze = false;
            modWheelMouse::ctlArray[lblFrameRateIndex].Value = 1;
            FeedTone(display);
            const ScopePicture& picture = *(main->picScope[0]->isHidden() ? main->picScope[1] : main->picScope[0]);
            // The window the trace is drawn over.
            EXPECT_EQ(display.StopBin() - display.StartBin(), 1023);
            // The frequency labels: kHz, each its own.
            std::set<QString> frequencies;
            for (const QString& label : picture.Printed()) {
                if (VB::Val(label) > 1000) frequencies.insert(label);
            }
            EXPECT_GE(frequencies.size(), 5u);
            main->close();
            ASSERT_TRUE(TickUntilEnded(*supervisor));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(HandEditedKeys, HandEditedKeys, ::testing::ValuesIn(Edits),
                         [](const ::testing::TestParamInfo<HandEdit>& info) {
                             std::string name = std::string(info.param.key) + "_" + std::to_string(info.index);
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
