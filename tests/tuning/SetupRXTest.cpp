// Receiver set-up from settings files: the model's plan into the VFO, the driver and handler
// chosen by code and wired, the serial port's report, and the model-number fallback.

#include "app/App.h"
#include "app/MainWindowService.h"
#include "app/PublicVars.h"
#include "cy27ee16/clsCY27EE16.h"
#include "hwif/I2CBusView.h"
#include "hwif/clsDDSNullIF.h"
#include "hwif/clsDDSParallelIF.h"
#include "hwif/clsFT232IF.h"
#include "platform/HamlibApi.h"
#include "platform/SettingsStore.h"
#include "platform/VBError.h"
#include "receiver/FakeDisplay.h"
#include "support/FakeClock.h"
#include "support/FakeFtdi.h"
#include "support/FakeHamlibApi.h"
#include "support/FakeMainWindow.h"
#include "support/FakeParallelPort.h"
#include "support/FakeUserDialogs.h"
#include "support/TemporarySettings.h"
#include "tuning/PlugInFolder.h"
#include "tuning/RXDefinitions.h"
#include "tuning/RecordingHandler.h"
#include "tuning/clsAD9835.h"
#include "tuning/clsAD9850.h"
#include "tuning/clsAD9851.h"
#include "tuning/clsAD9951.h"
#include "tuning/clsEXTIODDS.h"
#include "tuning/clsHamlib.h"
#include "tuning/clsSoftDDS.h"
#include "tuning/clsVFO.h"
#include "tuning/modSetupRX.h"

#include <gtest/gtest.h>

#include <QObject>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A handler whose hardware comes later: it logs what set-up asks of it.
class HandlerStandIn final : public DDSInterfaceCommon {
public:
    HandlerStandIn() : DDSInterfaceCommon(QStringLiteral("HandlerStandIn"), 0) {}
    int32_t Initialise() override {
        log.push_back("Initialise");
        initialised_ = true;
        return 0;
    }
    // A null EventMode is logged as polling. The result is whatever the test stored in
    // openPortResult; 0 plays a port that does not open.
    int32_t OpenPort(bool* EventMode) override {
        log.push_back(EventMode != nullptr && *EventMode ? "OpenPort event" : "OpenPort poll");
        return openPortResult;
    }
    QObject* MSCommCtl() const override { return msCommCtl_; }
    void MSCommCtl(QObject* control) override { msCommCtl_ = control; }
    int32_t PortNo() const override { return 3; }
    void I2CInit() override { log.push_back("I2CInit"); }
    int32_t I2CSendSeq(const std::vector<uint8_t>& Sequ, int32_t NumBytes) override {
        // NumBytes must not exceed the size of Sequ. The line has the format RecordingHandler
        // writes, so the bytes 210, 19, 12 become "I2CSendSeq 210 19 12".
        log.push_back(LogLine("I2CSendSeq", std::vector<int64_t>(Sequ.begin(), Sequ.begin() + NumBytes)));
        return 0;
    }
    // The lines and frames a driver's Initialise sends, taken and dropped.
    int32_t ResetDevice() override { return 0; }
    int32_t SendSeqMSB(const std::vector<uint8_t>&, int16_t) override { return 0; }
    void sData(int32_t) override {}
    void SCLCK(int32_t) override {}
    void IOUPD(int32_t) override {}
    void Out8(uint8_t) override {}
    void Out16(uint16_t) override {}
    int32_t UpdateDevice() override {
        // Logged, unlike the line operations above, because the tests check where it falls between
        // the I2C calls.
        log.push_back("UpdateDevice");
        return 0;
    }

    Log log;
    int32_t openPortResult = 1;

private:
    QObject* msCommCtl_ = nullptr;
};

// The plug-in driver as set-up sees it.
class PlugInStandIn final : public DDSChipCommon {
public:
    PlugInStandIn() : DDSChipCommon({.name = QStringLiteral("PlugInStandIn"), .clkIn = 100000000}) {}
    int32_t Initialise() override {
        log.push_back("Initialise");
        // The base still runs, so set-up goes on with a driver that has been through the common
        // Initialise; only the log entry is added, ahead of it.
        return DDSChipCommon::Initialise();
    }
    // Takes the path without loading anything, so the test needs no library on disk.
    void LibraryName(const QString& value) override { log.push_back("LibraryName " + value.toStdString()); }

    Log log;
};

// Gives each test a program as it stands just before its receiver is set up: a settings file,
// recorded dialogs, a fake main window and fresh driver and handler tables. A test writes its
// section, calls SetUpModel and then looks at the VFO, the modSetupRX values and the logs.
// FreshProgram can be called again within a test to start over.
class SetupRX : public ::testing::Test {
protected:
    void SetUp() override {
        FreshProgram();
        window.serialControl = &serialControl;
        // The previous window is kept so that TearDown can put it back; the fake one is a member
        // and dies with the fixture.
        previousWindow_ = SetMainWindow(&window);
    }
    void TearDown() override {
        SetMainWindow(previousWindow_);
        // The choice tables are static and hold the drivers and handlers by shared pointer, so
        // without this reset the objects of one test would reach the next.
        modSetupRX::ResetForTest();
        RXDefinitions::ResetForTest();
        ResetPublicVarsForTest();
    }

    // The shared objects as start-up makes them, with stand-ins for the handlers whose hardware
    // comes later, and nothing shown yet.
    void FreshProgram() {
        ResetPublicVarsForTest();
        RXDefinitions::ResetForTest();
        modSetupRX::ResetForTest();
        // Has to follow the reset of PublicVars and come before the model table is built, since
        // the table's IQ offsets and crystal frequencies are worked out from it.
        PublicVars.IFCentre = 12000;
        PublicVars.VFO = std::make_shared<clsVFO>();
        PublicVars.DDSParallelIF = std::make_shared<clsDDSParallelIF>(std::make_unique<FakeParallelPort>());
        PublicVars.DDSNullIF = std::make_shared<clsDDSNullIF>();
        PublicVars.SoftDDS = std::make_shared<clsSoftDDS>();
        PublicVars.AD9850 = std::make_shared<clsAD9850>();
        PublicVars.CY27EE16 = std::make_shared<clsCY27EE16>();
        // Kept as members too, so that a test can read the log of the handler that set-up picked
        // from the table. A further FreshProgram replaces them, and their logs start empty.
        serial = std::make_shared<HandlerStandIn>();
        ft232 = std::make_shared<HandlerStandIn>();
        // Keyed by the DDSChip code of the model or its section. Where PublicVars has the driver,
        // the table holds the same object, so tests can compare set-up's choice with the shared
        // one by pointer.
        modSetupRX::DriverChoices = {
            {0, PublicVars.SoftDDS},
            {1, std::make_shared<clsHamlib>()},
            {2, std::make_shared<clsEXTIODDS>()},
            {9835, std::make_shared<clsAD9835>()},
            {9850, PublicVars.AD9850},
            {9851, std::make_shared<clsAD9851>()},
            {9951, std::make_shared<clsAD9951>()},
            {273316, PublicVars.CY27EE16},
        };
        // Keyed by DDSInterfaceType; the text is the name the handler bears after set-up. Code 2
        // has no entry, which the override test uses as a code to be refused.
        modSetupRX::HandlerChoices = {
            {0, {serial, "DDSInterface.Serial"}},
            {1, {PublicVars.DDSParallelIF, "DDSInterface.Parallel"}},
            {3, {PublicVars.DDSNullIF, "DDSInterface.Null"}},
            {4, {std::make_shared<HandlerStandIn>(), "DDSInterface.NTIUSB"}},
            {5, {std::make_shared<HandlerStandIn>(), "DDSInterface.DDSFTDIUS232C"}},
            {6, {ft232, "DDSInterface.DDSFTDIFT232IF"}},
        };
        dialogs.shown.clear();
    }


    // Takes the number by value because InitialiseRX wants a variable it can write the model
    // actually used back into. Tests that check this write-back call InitialiseRX themselves.
    void SetUpModel(int32_t model) { modSetupRX::InitialiseRX(model); }

    TemporarySettings settings;
    FakeUserDialogs dialogs;
    FakeMainWindow window;
    QObject serialControl;
    std::shared_ptr<HandlerStandIn> serial;
    std::shared_ptr<HandlerStandIn> ft232;

private:
    MainWindowService* previousWindow_ = nullptr;
};

TEST_F(SetupRX, AFirstStartTakesTheModelTablesPlan) {
    SetUpModel(2);
    const clsVFO& vfo = SharedVFO();
    // Set-up and the VFO count the tuned frequency in tenths of a hertz, so this is 10 MHz. The
    // limits below are in whole hertz.
    EXPECT_EQ(modSetupRX::TunedFrequency, 100000000);
    EXPECT_EQ(vfo.TunedFrequency(), 100000000);
    EXPECT_EQ(vfo.RXMinFreq(), 10000);
    EXPECT_EQ(vfo.RxMaxFreq(), 30000000);
    EXPECT_EQ(vfo.TuneStep(), 100);
    EXPECT_EQ(vfo.IFFrequency(), 12000);
    EXPECT_TRUE(vfo.HiSideLo());
    EXPECT_EQ(vfo.OscMultiplier(), 4);
    EXPECT_EQ(vfo.PLLMultiplier(), 1);
    EXPECT_EQ(vfo.Name(), "RXModel.IQ,AD9850 DDS");
    EXPECT_EQ(vfo.OscType(), PublicVars.AD9850);
    EXPECT_TRUE(PublicVars.IQMode);

    const DDSChip& driver = *PublicVars.AD9850;
    EXPECT_EQ(driver.Name(), "DDSChip.AD9850");
    EXPECT_EQ(driver.RxName(), vfo.Name());
    EXPECT_EQ(driver.Parent(), &vfo);
    EXPECT_EQ(driver.ClkIn(), 100000000);
    // The same factor as the VFO's OscMultiplier above: the chip runs at four times the oscillator
    // frequency.
    EXPECT_EQ(driver.FreqScaling(), 4.0f);
    EXPECT_EQ(driver.IFHandler(), PublicVars.DDSParallelIF);
    EXPECT_TRUE(driver.Initialised());
    const DDSInterface& handler = *PublicVars.DDSParallelIF;
    EXPECT_EQ(handler.Name(), "DDSInterface.Parallel");
    EXPECT_EQ(handler.RxName(), vfo.Name());
    EXPECT_DOUBLE_EQ(handler.WaitTime(), 5e-6);
    EXPECT_TRUE(handler.Initialised());

    // Set up over model 2 without a fresh program, so driver, handler and VFO values must all
    // change over. The table's 7064000 Hz becomes 70640000 tenths; the crystal becomes SoftDDS's
    // base frequency, and the null handler takes the parallel one's place.
    SetUpModel(6);
    EXPECT_EQ(modSetupRX::TunedFrequency, 70640000);
    EXPECT_FALSE(modSetupRX::VFOControl);
    EXPECT_EQ(SharedVFO().OscType(), PublicVars.SoftDDS);
    EXPECT_EQ(PublicVars.SoftDDS->BaseFrequency(), 28304000);
    EXPECT_EQ(PublicVars.SoftDDS->ClkIn(), 48000);
    EXPECT_EQ(PublicVars.SoftDDS->IFHandler(), PublicVars.DDSNullIF);
    EXPECT_EQ(PublicVars.DDSNullIF->Name(), "DDSInterface.Null");
    EXPECT_TRUE(dialogs.shown.empty());

    // Only set-up's own pointers are dropped here; PublicVars and the choice tables keep their
    // shares in the objects.
    modSetupRX::ReleaseRX();
    EXPECT_EQ(modSetupRX::OscType, nullptr);
    EXPECT_EQ(modSetupRX::IFHandler, nullptr);
}

// Each stored key overrides the model table's value; a code no object has takes the model's own,
// reported (no box stops the set-up).
TEST_F(SetupRX, StoredSettingsOverrideTheModelTable) {
    struct Case {
        const char* what;
        int32_t model;
        const char* stored;
        std::function<void()> check;
    };
    // Shared by the codes 2, 7 and -1, none of which has a handler. Each falls back to the model's
    // own interface, 1, with exactly one report that lists the valid codes and ends with the one
    // used.
    const auto parallelHandler = [this] {
        EXPECT_EQ(modSetupRX::IFHandler, PublicVars.DDSParallelIF);
        EXPECT_EQ(modSetupRX::IFHandlerName, "DDSInterface.Parallel");
        ASSERT_EQ(settings.reported.size(), 1) << settings.reported.join(u'\n').toStdString();
        EXPECT_TRUE(settings.reported[0].endsWith(" is none of 0, 1, 3, 4, 5, 6, 1 used"))
            << settings.reported[0].toStdString();
    };
    const Case cases[] = {
        {"interface 2, reserved", 2, "DDSInterfaceType=2", parallelHandler},
        {"interface 3, null", 2, "DDSInterfaceType=3",
         [] {
             EXPECT_EQ(modSetupRX::IFHandler, PublicVars.DDSNullIF);
             EXPECT_EQ(modSetupRX::IFHandlerName, "DDSInterface.Null");
             EXPECT_EQ(PublicVars.DDSNullIF->Name(), "DDSInterface.Null");
         }},
        {"interface 7, unknown", 2, "DDSInterfaceType=7", parallelHandler},
        {"interface -1, unknown", 2, "DDSInterfaceType=-1", parallelHandler},
        {"an unknown chip", 2, "DDSChip=9852",
         [this] {
             EXPECT_EQ(modSetupRX::OscType, PublicVars.AD9850);
             EXPECT_EQ(PublicVars.AD9850->Name(), "DDSChip.AD9850");
             EXPECT_TRUE(dialogs.shown.empty());
             EXPECT_EQ(settings.reported,
                       QStringList{"Settings: [RXModel.IQ,AD9850 DDS] DDSChip=9852 is none of 0, 1, 2, 9835, 9850, "
                                   "9851, 9951, 273316, 9850 used"});
         }},
        {"no crystal on a crystal model", 6, "XtalFrequency=-1",
         [this] {
             // A crystal model cannot do without its crystal, so -1 falls below its range and the
             // table's 28304000 stands. The next case stores the same -1 on a model without a
             // crystal, where the result is 0.
             EXPECT_EQ(modSetupRX::XtalFrequency, 28304000);
             EXPECT_EQ(PublicVars.SoftDDS->BaseFrequency(), 28304000);
             EXPECT_EQ(settings.reported, QStringList{"Settings: [RXModel.FunkAmateur IQ-SDR4080-7076] "
                                                      "XtalFrequency=-1 is below the range 40000..120000000, 28304000 used"});
         }},
        {"no crystal", 2, "XtalFrequency=-1",
         [] {
             EXPECT_EQ(modSetupRX::XtalFrequency, 0);
             EXPECT_EQ(PublicVars.AD9850->BaseFrequency(), 0);
         }},
        {"the VFO's own offset", 2, "LOOffset=13000\r\nIFFrequency=15000",
         [] {
             EXPECT_EQ(modSetupRX::LOOffset, 13000);
             // The VFO's own IFFrequency key wins over LOOffset, which set-up still keeps as its
             // own value. With LOOffset alone, as in the next case, the VFO takes that.
             EXPECT_EQ(SharedVFO().IFFrequency(), 15000);
         }},
        {"the model's offset", 2, "LOOffset=13000", [] { EXPECT_EQ(SharedVFO().IFFrequency(), 13000); }},
        {"a bit number that is no byte", 2, "SDATABitNo=300\r\nSCLCKBitNo=5",
         [] {
             // 300 does not fit the range 0 to 255, so this key alone goes back to the table's
             // value; its neighbour in the same section is still taken.
             EXPECT_EQ(modSetupRX::SDATABitNo, 0);
             EXPECT_EQ(modSetupRX::SCLCKBitNo, 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshProgram();
        // FreshProgram has emptied the table, and the row's name is needed for the section header
        // before set-up builds the table itself.
        RXDefinitions::Initialise();
        const QString& name = RXDefinitions::RXModels[c.model].ModelName;
        settings.WriteFile("[RXModel." + name.toUtf8() + "]\r\n" + c.stored + "\r\n");
        // Cleared after the file is written, so that the checks count only what the set-up
        // reports.
        settings.reported.clear();
        SetUpModel(c.model);
        c.check();
    }
}

// Every number of a model's section at its limits is taken; beyond them, empty or no number it
// gives way to the model table's value, with one report naming the key, the text and the value
// used. The VFO reads its keys again and keeps what set-up took.
TEST_F(SetupRX, EveryNumberOfAModelsSectionIsHeldToItsRange) {
    using namespace modSetupRX;
    struct Key {
        const char* name;
        // Reads the value in force after set-up, as a double so that flags, whole numbers and
        // fractions compare alike. The readers capture nothing and call SharedVFO() afresh, so
        // they stay valid when FreshProgram replaces the VFO.
        std::function<double()> used;
        std::optional<std::pair<double, double>> range;  // none: any value of the type
    };
    const Key keys[] = {
        {"LOOffset", [] { return LOOffset; }, std::pair(-214748364.0, 214748364.0)},
        {"HiSideLo", [] { return HiSideLo; }, {}},
        {"AutoUpdate", [] { return AutoUpdate; }, {}},
        // The model's range, in tenths of a hertz.
        {"TunedFrequency", [] { return TunedFrequency; }, std::pair(100000.0, 300000000.0)},
        {"TuneStep", [] { return SharedVFO().TuneStep(); }, std::pair(1.0, 100000.0)},
        {"OscMultiplier", [] { return SharedVFO().OscMultiplier(); }, std::pair(1.0, 8.0)},
        {"PLLMultiplier", [] { return SharedVFO().PLLMultiplier(); }, std::pair(1.0, 32768.0)},
        {"CalibOffset", [] { return SharedVFO().CalibOffset(); }, std::pair(-214748364.0, 214748364.0)},
        {"DDSInterfaceType", [] { return DDSInterfaceType; }, {}},
        {"DDSClock", [] { return DDSClock; }, std::pair(1.0, 2147483647.0)},
        // A model without a crystal: no negative base.
        {"XtalFrequency", [] { return XtalFrequency; }, std::pair(0.0, 214748364.0)},
        {"IQMode", [] { return IQMode; }, {}},
        {"VFOControl", [] { return VFOControl; }, {}},
        {"LowSideLOOption", [] { return LowSideLOOption; }, {}},
        {"IOUPDBitNo", [] { return IOUPDBitNo; }, std::pair(0.0, 255.0)},
        {"SCLCKBitNo", [] { return SCLCKBitNo; }, std::pair(0.0, 255.0)},
        {"SDATABitNo", [] { return SDATABitNo; }, std::pair(0.0, 255.0)},
        {"Inverting", [] { return Inverting; }, {}},
        {"WaitTime", [] { return WaitTime; }, std::pair(0.0, 1.0)},
        {"RXMaxFreq", [] { return SharedVFO().RxMaxFreq(); }, std::pair(0.0, 214748364.0)},
        // Never above the upper limit, here the model table's.
        {"RXMinFreq", [] { return SharedVFO().RXMinFreq(); }, std::pair(0.0, 30000000.0)},
        {"CanDoHWReset", [] { return CanDoHWReset; }, {}},
        {"IFCount", [] { return IFCount; }, {}},
        {"TuneResolution", [] { return TuneResolution; }, std::pair(0.0, 214748364.0)},
    };
    // The chip's settling waits, some hundred set-ups of them, pass on a clock that steps 10 ms
    // a reading.
    FakeClock clock(0, Clock::TicksPerSecond / 100);
    constexpr int32_t model = 2;
    std::map<std::string, double> tableValue;
    // Run before any section is written, so the readings below are the model table's values as
    // set-up applies them. They serve as the expected result for each refused text, in the units
    // the readers use: TunedFrequency gives 100000000 tenths, not 10000000 Hz.
    SetUpModel(model);
    for (const Key& key : keys) tableValue[key.name] = key.used();
    const QByteArray section = "[RXModel." + RXDefinitions::RXModels[model].ModelName.toUtf8() + "]\r\n";

    const auto setUpWith = [&](const Key& key, const QString& text) {
        // Starting afresh keeps the previous case's value from passing for this one's. The section
        // holds the single key under test, so a report can only be about that key.
        FreshProgram();
        settings.WriteFile(section + key.name + "=" + text.toUtf8() + "\r\n");
        settings.reported.clear();
        SetUpModel(model);
    };
    for (const Key& key : keys) {
        // A case without a number expects the table's value and a report. Empty and non-numeric
        // text is refused for each key, with or without a range.
        std::vector<std::pair<QString, std::optional<double>>> cases = {{"", {}}, {"abc", {}}};
        if (key.range) {
            const auto [low, high] = *key.range;
            // Ten significant digits write 2147483647 in full; the default of six would turn it
            // into 2.14748e+09 and test another number.
            cases.insert(cases.end(), {{QString::number(low, 'g', 10), low}, {QString::number(high, 'g', 10), high}});
            // The step beyond a limit is 1, or 0.5 where the range ends at 1 or less. Bit numbers
            // are tried with -1 and 256, WaitTime with -0.5 and 1.5.
            const double below = low - (high <= 1 ? 0.5 : 1), above = high + (high <= 1 ? 0.5 : 1);
            if (below >= -2147483648.0) cases.push_back({QString::number(below, 'g', 10), {}});
            // Neighbours outside 32 bits are left out, so that the refusal tested is that of the
            // key's range. This drops only the value above DDSClock's limit.
            if (above <= 2147483647.0) cases.push_back({QString::number(above, 'g', 10), {}});
        }
        for (const auto& [text, taken] : cases) {
            SCOPED_TRACE(std::string(key.name) + "=" + text.toStdString());
            setUpWith(key, text);
            EXPECT_EQ(key.used(), taken.value_or(tableValue[key.name]));
            if (taken) {
                EXPECT_TRUE(settings.reported.isEmpty()) << settings.reported.join(u'\n').toStdString();
            } else {
                ASSERT_EQ(settings.reported.size(), 1) << settings.reported.join(u'\n').toStdString();
                // Trimming takes the line end off the header. For SDATABitNo the report begins
                // "Settings: [RXModel.IQ,AD9850 DDS] SDATABitNo=256 is ".
                EXPECT_TRUE(settings.reported[0].startsWith("Settings: " + QString::fromUtf8(section.trimmed()) + " " + key.name +
                                                             "=" + text + " is "));
                EXPECT_TRUE(settings.reported[0].endsWith(" used"));
                // The file holds the value used.
                FlushSettings();
                // Takes what follows the last ", " and cuts the five characters of " used": "...,
                // 28304000 used" gives "28304000". The flush has to come first, as the file is
                // read directly.
                const QString used = settings.reported[0].section(QStringLiteral(", "), -1).chopped(5);
                EXPECT_TRUE(settings.FileLines().contains(QString::fromUtf8(key.name) + "=" + used))
                    << settings.FileLines().join(u'\n').toStdString();
            }
        }
    }
}

TEST_F(SetupRX, TheModelNumberComesFromTheCallerOrTheStoredModel) {
    struct Case {
        int32_t sdrModelNo, argument;
        const char* section;
        int32_t argumentAfter, sdrModelNoAfter;
    };
    // An argument of -1 means the stored model, and a valid argument wins over it but leaves it as
    // it was. A number outside rows 0 to 24, whether stored (99) or passed (25), leads to row 0,
    // and then both the argument and the stored number become 0.
    for (const Case& c : {Case{6, -1, "RXModel.FunkAmateur IQ-SDR4080-7076", 6, 6},
                          Case{6, 19, "RXModel.Elektor 2007-05 IQ SDR", 19, 6},
                          Case{99, -1, "RXModel.Sat Schneider DEV1", 0, 0},
                          Case{6, 25, "RXModel.Sat Schneider DEV1", 0, 0}}) {
        SCOPED_TRACE(c.section);
        PublicVars.SDRModelNo = c.sdrModelNo;
        int32_t model = c.argument;
        modSetupRX::InitialiseRX(model);
        EXPECT_EQ(SharedVFO().Name(), c.section);
        EXPECT_EQ(model, c.argumentAfter);
        EXPECT_EQ(PublicVars.SDRModelNo, c.sdrModelNoAfter);
        EXPECT_EQ(modSetupRX::ModelIndex, c.argumentAfter);
    }

    int32_t model = -1;  // SetRx alone keeps the row set up last
    modSetupRX::SetRx(model);
    // The last case above left row 0 set up. Unlike InitialiseRX, SetRx does not write the row
    // back, so the variable remains -1.
    EXPECT_EQ(modSetupRX::RXModelSection, "RXModel.Sat Schneider DEV1");
    EXPECT_EQ(model, -1);
}

// The plug-in gets its library, an absolute path, only after its Initialise.
TEST_F(SetupRX, ThePlugInLibraryIsNamedAfterTheDriversInitialise) {
    auto plugIn = std::make_shared<PlugInStandIn>();
    modSetupRX::DriverChoices[2] = plugIn;
    SetUpModel(24);
    EXPECT_EQ(plugIn->log, (Log{"Initialise", "LibraryName " + App::Path().toStdString() + "/EXTIO_Pappradio.dll"}));
    EXPECT_EQ(modSetupRX::ExtIODLLName, "EXTIO_Pappradio.dll");
}

// The plug-in of the "PappRadio V1" row is the shared object of the model's DLL name in the program
// folder; it is started once set-up is done and tuned by the VFO from then on.
TEST_F(SetupRX, ThePlugInModelLoadsItsSharedObjectAndTunesIt) {
    // Has to exist before set-up: its constructor makes the folder the program path, in which
    // set-up looks for the library, and names the record file the plug-in writes to.
    const PlugInFolder plugIns;
    // Copied with the ending .so although the row says EXTIO_Pappradio.dll; the LibraryName check
    // below shows that set-up finds it under this name.
    const QString path = plugIns.Add(QStringLiteral("EXTIO_Pappradio.so"));
    settings.WriteFile("[RXModel.PappRadio V1]\r\nTunedFrequency=70000000\r\n");
    SetUpModel(24);
    const DDSChip& driver = *modSetupRX::DriverChoices[2];
    EXPECT_EQ(driver.LibraryName(), path);
    EXPECT_EQ(driver.ClkIn(), 300000000);
    // Set-up opens the hardware but sends no frequency, even though one is stored; the first
    // SetHWLO comes with the VFO's next tuning.
    EXPECT_EQ(plugIns.Calls(), (QStringList{"InitHW", "OpenHW"}));

    clsVFO& vfo = SharedVFO();
    vfo.TunedFrequency(71000000);
    ASSERT_GT(vfo.OscOut(), 0);
    // OscOut is in tenths of a hertz and the plug-in gets whole hertz, hence the division by ten.
    // The check above keeps an oscillator that was never worked out from matching as 0.
    EXPECT_EQ(plugIns.Calls(), (QStringList{"InitHW", "OpenHW", QStringLiteral("SetHWLO %1").arg(vfo.OscOut() / 10)}));
    EXPECT_TRUE(dialogs.shown.empty());
}

// The CY27EE16 restores its keys at Initialise, releases the I2C bus, sends it and then the
// stored crystal capacitance.
TEST_F(SetupRX, TheClockGeneratorRestoresItsKeysAndReleasesTheBus) {
    struct Case {
        int32_t model;
        Log handlerLog;
    };
    // The last byte is the XtalCap=12 written to the section below; without that key the other
    // tests see 0 here.
    const Log capacitance{"I2CSendSeq 210 19 12", "UpdateDevice"};
    // Model 17 goes through the serial handler, whose port is opened, polled because the shaft
    // encoder is off. Model 19 goes through the FT232R handler, for which set-up opens no port.
    for (const Case& c : {Case{17, {"Initialise", "OpenPort poll", "I2CInit", "UpdateDevice"}},
                          Case{19, {"Initialise", "I2CInit", "UpdateDevice"}}}) {
        SCOPED_TRACE(c.model);
        FreshProgram();
        RXDefinitions::Initialise();
        const QString& name = RXDefinitions::RXModels[c.model].ModelName;
        settings.WriteFile("[RXModel." + name.toUtf8() + "]\r\nClkIn=200000000\r\nAutoRefresh=True\r\nXtalCap=12\r\n");
        SetUpModel(c.model);
        const DDSChip& driver = *PublicVars.CY27EE16;
        EXPECT_EQ(driver.Name(), "DDSChip.CY27EE16");
        EXPECT_EQ(driver.ClkIn(), 200000000);
        EXPECT_TRUE(driver.AutoRefresh());
        EXPECT_EQ(driver.XtalCap(), 12);
        // Float limits without a cap: the range about a base of 0, scaled by 4, beyond 32 bits.
        EXPECT_EQ(driver.MaxFreq(), 4000000000.0);
        // The order matters: handler up first, then the bus release by the driver's Initialise,
        // and the capacitance last, once the bus can carry it.
        EXPECT_EQ((c.model == 17 ? serial : ft232)->log, Concat(c.handlerLog, capacitance));
    }
}

// On the FT232R adapter the clock generator's Initialise releases the bus in one transfer, the
// switching lines stored in the model's section riding on both states; the crystal capacitance
// follows in a second.
TEST_F(SetupRX, TheElektorModelReleasesTheBusThroughTheFT232RAdapter) {
    auto fake = std::make_shared<FakeFtdi>();
    fake->attached = {"FT232R USB UART"};
    auto adapter = std::make_shared<clsFT232IF>(fake);
    modSetupRX::HandlerChoices[6] = {adapter, "DDSInterface.DDSFTDIFT232IF"};
    RXDefinitions::Initialise();
    const QString& name = RXDefinitions::RXModels[19].ModelName;
    ASSERT_EQ(name, "Elektor 2007-05 IQ SDR");
    settings.WriteFile("[RXModel." + name.toUtf8() + "]\r\nDDSInterfaceType=6\r\nPortState=20\r\n");
    SetUpModel(19);
    EXPECT_EQ(adapter->Name(), "DDSInterface.DDSFTDIFT232IF");
    EXPECT_TRUE(adapter->Initialised());
    EXPECT_EQ(PublicVars.CY27EE16->IFHandler(), adapter);
    EXPECT_EQ(fake->calls, std::vector<std::string>({"Open FT232R USB UART 0:0", "SetBitMode 1 0xFF 1",
                                                     "SetBaudRate 1 38400", "Write 1 2", "Write 1 89"}));
    ASSERT_EQ(fake->writes.size(), 2u);
    // PortState=20 is 0x14, and its bits are present in both bytes: 0x14 + 2 = 0x16, then 0x14 + 3
    // = 0x17. A release that dropped them would switch the stored lines.
    EXPECT_EQ(fake->writes[0], std::vector<uint8_t>({0x16, 0x17}));
    EXPECT_EQ(DecodeI2C(fake->writes[1]).frames, (std::vector<std::vector<uint8_t>>{{0xD2, 0x13, 0x00}}));
}

// Tuned through the VFO, the clock generator's six register writes leave the FT232R adapter in one
// transfer: the LO 12 kHz above 7050 kHz, the chip at four times that.
TEST_F(SetupRX, TheElektorModelTunesTheClockGeneratorInOneFT232RTransfer) {
    auto fake = std::make_shared<FakeFtdi>();
    fake->attached = {"FT232R USB UART"};
    modSetupRX::HandlerChoices[6] = {std::make_shared<clsFT232IF>(fake), "DDSInterface.DDSFTDIFT232IF"};
    PublicVars.SpectrumAnalyser = std::make_shared<FakeDisplay>();
    SetUpModel(19);
    ASSERT_EQ(RXDefinitions::RXModels[19].ModelName, "Elektor 2007-05 IQ SDR");
    // Drops the transfers of set-up, so that the count below covers the tuning alone.
    fake->writes.clear();
    SharedVFO().TunedFrequency(70500000);
    // Traced in hertz: 7050000 + 12000 = 7062000, times 4 is 28248000, which is 282480000 in
    // tenths.
    EXPECT_EQ(SharedVFO().OscOut(), 282480000);
    ASSERT_EQ(fake->writes.size(), 1u);
    EXPECT_EQ(fake->writes[0].size(), 615u);
    const I2CBus bus = DecodeI2C(fake->writes[0]);
    EXPECT_EQ(bus.frames, (std::vector<std::vector<uint8_t>>{{0xD2, 0x09, 0x20},
                                                             {0xD2, 0x40, 0xD2, 0x08, 0x33},
                                                             {0xD2, 0x0C, 0x07},
                                                             {0xD2, 0x45, 0x8E, 0x47},
                                                             {0xD2, 0x44, 0x02},
                                                             {0xD2, 0x47, 0x80}}));
    // One stop for each of the six frames: they share a transfer but remain separate I2C writes.
    EXPECT_EQ(bus.stops, 6);
}

// The port's failure is told by the handler alone and set-up goes on.
TEST_F(SetupRX, ASerialPortThatDoesNotOpenIsReportedAndSetUpGoesOn) {
    serial->openPortResult = 0;
    // Makes set-up ask for event mode, seen as "OpenPort event" in the log; switched off further
    // down, the same model logs "OpenPort poll".
    PublicVars.EnableShaftEncoder = true;
    SetUpModel(17);
    // The control comes from the main window; set-up has to hand it to the serial handler.
    EXPECT_EQ(serial->MSCommCtl(), &serialControl);
    EXPECT_EQ(serial->log,
              (Log{"Initialise", "OpenPort event", "I2CInit", "UpdateDevice", "I2CSendSeq 210 19 0", "UpdateDevice"}));
    EXPECT_TRUE(dialogs.shown.empty());

    PublicVars.VFO.reset();
    // Set-up needs the shared VFO and throws without one. The run after this shows that a new VFO
    // is enough to set the model up again on the same objects.
    EXPECT_THROW(SetUpModel(17), NoObjectError);
    PublicVars.VFO = std::make_shared<clsVFO>();
    PublicVars.EnableShaftEncoder = false;
    serial->log.clear();
    SetUpModel(17);
    // The driver, initialised already, is tuned while set-up wires it; then the handler comes up,
    // and the driver's restore and its Initialise each send the capacitance.
    const auto handlerUp = std::find(serial->log.begin(), serial->log.end(), "Initialise");
    // Leaves out what was logged before the handler's Initialise. If that entry were missing, the
    // range would be empty and the comparison would fail.
    EXPECT_EQ(Log(handlerUp, serial->log.end()),
              (Log{"Initialise", "OpenPort poll", "I2CSendSeq 210 19 0", "UpdateDevice", "I2CInit", "UpdateDevice",
                   "I2CSendSeq 210 19 0", "UpdateDevice"}));
    EXPECT_TRUE(dialogs.shown.empty());
}

// The model "Hamlib" set up from its section tunes the rig stored there: Hamlib's dummy rig.
TEST_F(SetupRX, TheHamlibModelTunesTheStoredRig) {
    auto api = std::make_unique<FakeHamlibApi>(CreateHamlibApi([](const QString&) {}));
    // Ownership moves into the driver on the next line, so this reference is the test's only way
    // to the log. It holds as long as the driver stays in DriverChoices.
    FakeHamlibApi& hamlib = *api;
    modSetupRX::DriverChoices[1] = std::make_shared<clsHamlib>(std::move(api), [](const QString&) {});
    RXDefinitions::Initialise();
    ASSERT_EQ(RXDefinitions::RXModels[18].ModelName, "Hamlib");
    settings.WriteFile("[RXModel.Hamlib]\r\nRigNo=1\r\n");
    SetUpModel(18);
    // Set-up only notes the rig number; the first Hamlib call comes when the VFO is tuned.
    EXPECT_TRUE(hamlib.log.empty());
    clsVFO& vfo = SharedVFO();
    vfo.TunedFrequency(70000000);
    // The rig is given hertz, so the oscillator's tenths are divided by ten and written with one
    // decimal, as the log has it.
    const std::string tuned = "rig_set_freq 1 " + QString::number(vfo.OscOut() / 10, 'f', 1).toStdString();
    EXPECT_EQ(hamlib.log.at(2), "rig_init 1");
    EXPECT_NE(std::find(hamlib.log.begin(), hamlib.log.end(), tuned), hamlib.log.end()) << tuned;
    EXPECT_TRUE(hamlib.failures.empty());
}

}  // namespace
