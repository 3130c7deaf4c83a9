// Hand-edited keys of the settings file and of the receiver models, each started through the
// supervisor as the program starts: the load runs to its end with no box that waits, the trace
// holds one "Settings:" line naming the key, the text and the value used, and at the end the
// file holds the value used.

#include "SupervisorFixture.h"

#include "app/frmLog.h"
#include "mainwindow/frmMain.h"
#include "platform/SettingsStore.h"
#include "support/FakeSoundDevice.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <cctype>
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
    QStringList lines;
    const QListWidget* log = supervisor->LogWindow()->lstLog;
    for (int row = 0; row < log->count(); ++row) {
        if (log->item(row)->text().startsWith(QStringLiteral("Settings:"))) lines << log->item(row)->text();
    }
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

INSTANTIATE_TEST_SUITE_P(HandEditedKeys, HandEditedKeys, ::testing::ValuesIn(Edits),
                         [](const ::testing::TestParamInfo<HandEdit>& info) {
                             std::string name = std::string(info.param.key) + "_" + std::to_string(info.index);
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
