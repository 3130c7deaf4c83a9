// The shutdown's order across the objects it saves, closes and releases, and a display whose
// redraw never ends.

#include "MainWindowFixture.h"

#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "display/clsSpectrumAnalyser.h"
#include "hwif/clsDDSNullIF.h"
#include "hwif/clsDDSParallelIF.h"
#include "hwif/clsDDSSerialIF.h"
#include "hwif/clsFT232IF.h"
#include "hwif/clsFTDIDRB30.h"
#include "hwif/clsFTDIUS232C.h"
#include "platform/SettingsStore.h"
#include "support/FakeClock.h"
#include "support/FakeFtdi.h"
#include "support/FakeParallelPort.h"
#include "tuning/clsAD9835.h"
#include "tuning/clsAD9850.h"
#include "tuning/clsAD9951.h"
#include "tuning/clsSoftDDS.h"
#include "tuning/clsVFO.h"
#include "tuning/modSetupRX.h"

#include <QRadioButton>
#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> calls;

// An interface handler that records its port's closing, its saves and its end.
template <typename Base>
class RecordingHandler final : public Base {
public:
    template <typename... Args>
    explicit RecordingHandler(std::string name, Args&&... args)
        : Base(std::forward<Args>(args)...), name_(std::move(name)) {}
    ~RecordingHandler() override { calls.push_back(name_ + " released"); }
    int32_t ClosePort() override {
        calls.push_back(name_ + ".ClosePort");
        return Base::ClosePort();
    }
    void SaveSettings() override {
        calls.push_back(name_ + ".SaveSettings");
        Base::SaveSettings();
    }

private:
    std::string name_;
};

template <typename Base>
class RecordingDriver final : public Base {
public:
    explicit RecordingDriver(std::string name) : name_(std::move(name)) {}
    ~RecordingDriver() override { calls.push_back(name_ + " released"); }
    void SaveSettings() override {
        calls.push_back(name_ + ".SaveSettings");
        Base::SaveSettings();
    }

private:
    std::string name_;
};

class RecordingVFO final : public clsVFO {
public:
    ~RecordingVFO() override { calls.push_back("VFO released"); }
};

// The calls whose text ends with `suffix`, in order.
std::vector<std::string> Ending(const std::string& suffix) {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
        if (call.size() >= suffix.size() && call.compare(call.size() - suffix.size(), suffix.size(), suffix) == 0) {
            found.push_back(call);
        }
    }
    return found;
}

size_t Position(const std::string& call) { return size_t(std::find(calls.begin(), calls.end(), call) - calls.begin()); }

class MainWindowUnload : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        calls.clear();
        onSoundEvent = [](const char* event) { calls.emplace_back(event); };
        SharedState& v = PublicVars;
        v.DDSParallelIF =
            std::make_shared<RecordingHandler<clsDDSParallelIF>>("Parallel", std::make_unique<FakeParallelPort>());
        v.DDSSerialIF = std::make_shared<RecordingHandler<clsDDSSerialIF>>("Serial");
        v.DDSNullIF = std::make_shared<RecordingHandler<clsDDSNullIF>>("Null");
        v.FTDIDRB30 = std::make_shared<RecordingHandler<clsFTDIDRB30>>("DRB30", std::make_shared<FakeFtdi>());
        v.FTDIUS232C = std::make_shared<RecordingHandler<clsFTDIUS232C>>("US232C", std::make_shared<FakeFtdi>());
        v.FT232IF = std::make_shared<RecordingHandler<clsFT232IF>>("FT232", std::make_shared<FakeFtdi>());
        v.SoftDDS = std::make_shared<RecordingDriver<clsSoftDDS>>("SoftDDS");
        v.AD9835 = std::make_shared<RecordingDriver<clsAD9835>>("AD9835");
        v.AD9951 = std::make_shared<RecordingDriver<clsAD9951>>("AD9951");
        v.AD9850 = std::make_shared<RecordingDriver<clsAD9850>>("AD9850");
        // The current model: the AD9850 on the serial port.
        auto vfo = std::make_shared<RecordingVFO>();
        vfo->OscType(v.AD9850);
        v.AD9850->IFHandler(v.DDSSerialIF);
        v.VFO = vfo;
        modSetupRX::OscType = v.AD9850;
        modSetupRX::IFHandler = v.DDSSerialIF;
    }
    void TearDown() override {
        SetPumpMessages({});
        MainWindowFixture::TearDown();
        calls.clear();
    }
};

TEST_F(MainWindowUnload, SavesComeBeforeReleasesAndThePortsCloseInTheirOrder) {
    main->optPwr_Click(0);
    const std::weak_ptr<clsFFTFilter> audioFilter = rx->Filters.AFFilter;
    calls.clear();
    // What the files hold when the sound is stopped: a sound server that does not answer holds
    // the close up there for a while, and a kill then must not lose what the user set.
    QStringList filedAtStop;
    onSoundEvent = [&](const char* event) {
        calls.emplace_back(event);
        if (std::string(event) == "StopSound") filedAtStop = settings.FileLines();
    };
    main->close();

    // The saves of the driver's handler and of the driver first, then the sound, then the ports.
    const std::vector<std::string> start(calls.begin(), calls.begin() + 4);
    EXPECT_EQ(start,
              (std::vector<std::string>{"Serial.SaveSettings", "AD9850.SaveSettings", "StopSound", "ReleaseDevices"}));
    for (const char* line : {"[frmMain]", "[SpectrumAnalyser.Mode.0]"}) {
        EXPECT_TRUE(filedAtStop.contains(line)) << line;
    }
    const std::vector<std::string> closes(calls.begin() + 4, calls.begin() + 10);
    EXPECT_EQ(closes, (std::vector<std::string>{"Parallel.ClosePort", "Serial.ClosePort", "Null.ClosePort",
                                                "DRB30.ClosePort", "US232C.ClosePort", "FT232.ClosePort"}));
    EXPECT_EQ(Ending(" released"),
              (std::vector<std::string>{"Null released", "DRB30 released", "US232C released", "FT232 released",
                                        "Parallel released", "Serial released", "SoftDDS released", "AD9835 released",
                                        "AD9951 released", "AD9850 released", "VFO released"}));
    // Each handler that keeps settings saves them in its release step, before it goes; the
    // configuration pages' handlers last, over the keys they share with the adapters.
    std::string previous = "FT232.ClosePort";
    for (const std::string name : {"Null", "DRB30", "US232C", "FT232", "Parallel", "Serial"}) {
        const size_t released = Position(name + " released");
        if (name != "Null") {
            const auto save =
                std::find(calls.begin() + Position(previous), calls.begin() + released, name + ".SaveSettings");
            EXPECT_NE(save, calls.begin() + released) << name;
        }
        previous = name + " released";
    }
    EXPECT_EQ(PublicVars.SpectrumAnalyser, nullptr);
    EXPECT_TRUE(audioFilter.expired());
    EXPECT_EQ(main->Receiver(), nullptr);
    EXPECT_EQ(main->WavFile(), nullptr);
    EXPECT_EQ(modSetupRX::OscType, nullptr);
    // The window's own settings reached the file.
    EXPECT_TRUE(settings.FileLines().contains("[frmMain]"));
    // So did the display's, written in its release step.
    EXPECT_TRUE(settings.FileLines().contains("[SpectrumAnalyser.Mode.0]"));
    EXPECT_TRUE(settings.FileLines().contains("Mode=0"));
}

TEST_F(MainWindowUnload, ARedrawThatNeverEndsDoesNotHoldTheShutdown) {
    dynamic_cast<clsSpectrumAnalyser&>(*PublicVars.SpectrumAnalyser).InDisplay = true;
    FakeClock clock(0, Clock::TicksPerSecond / 10);
    int pumps = 0;
    SetPumpMessages([&] { ++pumps; });
    main->show();
    main->optPwr[2]->setChecked(true);  // "Close"
    EXPECT_FALSE(main->isVisible());
    EXPECT_GT(pumps, 1);
    EXPECT_GE(clock.now, 2 * Clock::TicksPerSecond);
    EXPECT_EQ(Ending(" released").size(), 11u);
}

}  // namespace
