// Hand-edited keys of the settings file and of the receiver models, each started through the
// supervisor as the program starts: the load runs to its end with no box that waits, the trace
// holds one "Settings:" line naming the key, the text and the value used, and at the end the
// file holds the value used.

#include "SupervisorFixture.h"

#include "app/frmLog.h"
#include "mainwindow/frmMain.h"
#include "platform/SettingsStore.h"
#include "support/FakeSoundDevice.h"
#include "platform/ValueText.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <cctype>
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
    {SoftRock40, "frmMain", "RITSetting", "99999999", "99999999 is above the range 0..47999, 12000 used", "12000"},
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

// Keys not yet held to one check, each with why its absurd value goes by without a line:
const std::set<QString> NotYetChecked{
    // The block's tuning: the model's own saved tuning (TunedFrequency, RITSetting, HiSideLo)
    // is put back after it, and the close writes the tuning in force.
    "AtClose:FreqCurrent", "AtClose:RITCurrent", "AtClose:BFOCurrent", "AtClose:LowSideLO", "AtClose:TuneStep",
    // A negative value is the block's "none: the preset's or the speed's own", the close writing
    // what is in force; 0 selects the first button, whose handler picks other values.
    "AtClose:FilterHi", "AtClose:FilterLo", "AtClose:IFFilterHi", "AtClose:IFFilterLo", "AtClose:IFFilterMode",
    "AtClose:AGCMode", "AtClose:AGCOn", "AtClose:AGCAttack", "AtClose:AGCDecay", "AtClose:NotchFilterCenter",
    "AtClose:NotchFilterWidth", "AtClose:LMSNotchOpt", "AtClose:NotchMirror", "AtClose:DynFilterActive",
    // The model's clock and oscillator side as set up from its chip and its "Low Side LO" box.
    "Model:CLKIn", "Model:HiSideLo", "frmMain:RITSetting",
    // The display's view: a gain of 0 is raised to the least, the trigger boxes are a pair, the
    // centre's record and the smoothing and reversal follow the source.
    "SpectrumAnalyser.Mode:Chn1.Gain", "SpectrumAnalyser.Mode:Chn2.Gain", "SpectrumAnalyser.Mode:Chn1.TriggerOn",
    "SpectrumAnalyser.Mode:XCentreCtlMax", "SpectrumAnalyser.Mode:XCentreCtlMin",
    "SpectrumAnalyser.Mode:XCentreCtlValue", "SpectrumAnalyser:ReverseSpectrum", "SpectrumAnalyser:SmoothSpectrum",
    // Written and never read: the recorder's name field starts empty; options the program does
    // not offer here.
    "WavFile:RecordFileName", "frmMain:AutoDDSRefresh", "frmMain:DDSIFType", "frmMain:NB", "frmMain:UseSPL",
};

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
        for (const char* absurd : {"0", "-7", "1e30", "-2147483649", "nan", "abc"}) {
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
                if (isModelNo(entry) || NotYetChecked.contains(KeyClass(entry.section, entry.key))) continue;
                const QString prefix = QStringLiteral("Settings: [%1] %2=").arg(entry.section, entry.key);
                const QStringList told = run.lines.filter(prefix);
                const std::pair<QString, QString> at{entry.section.toLower(), entry.key.toLower()};
                const std::string where = (prefix + QLatin1String(absurd)).toStdString();
                if (told.isEmpty()) {
                    EXPECT_TRUE(Same(run.closed.at(at), QLatin1String(absurd)))
                        << where << " told nothing, written back as " << run.closed.at(at).toStdString();
                } else {
                    EXPECT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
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

INSTANTIATE_TEST_SUITE_P(HandEditedKeys, HandEditedKeys, ::testing::ValuesIn(Edits),
                         [](const ::testing::TestParamInfo<HandEdit>& info) {
                             std::string name = std::string(info.param.key) + "_" + std::to_string(info.index);
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
