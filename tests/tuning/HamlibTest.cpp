// The Hamlib driver: the calls it makes of Hamlib for a frequency, when it makes none, its
// settings, and a real rig: Hamlib's dummy rig, in process and behind rigctld.

#include "hwif/clsDDSNullIF.h"
#include "platform/SettingsStore.h"
#include "support/FakeHamlibApi.h"
#include "support/FakeSerialLines.h"
#include "support/FakeUserDialogs.h"
#include "support/Rigctld.h"
#include "support/TemporarySettings.h"
#include "tuning/clsHamlib.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// The calls after rig_init of a rig without a port of its own.
const Log Opened = {"rig_set_conf timeout 500", "rig_set_conf retry 0", "rig_get_conf rig_pathname", "rig_open"};
const Log Closed = {"rig_close", "rig_cleanup"};

Log Sequence(int32_t model, const std::string& hz) {
    Log log = {"rig_set_debug 5", "rig_get_caps " + std::to_string(model), "rig_init " + std::to_string(model)};
    log.insert(log.end(), Opened.begin(), Opened.end());
    log.push_back("rig_set_freq 1 " + hz);
    log.insert(log.end(), Closed.begin(), Closed.end());
    return log;
}

// A driver on the null handler over a Hamlib (the recording one on its own by default).
struct Driver {
    explicit Driver(std::unique_ptr<FakeHamlibApi> api = std::make_unique<FakeHamlibApi>())
        : hamlib(api.get()),
          driver(std::make_shared<clsHamlib>(std::move(api), [this](const QString& line) { trace << line; })) {
        driver->IFHandler(std::make_shared<clsDDSNullIF>());
    }
    Driver(const Driver&) = delete;  // the trace goes to this object
    Driver& operator=(const Driver&) = delete;
    // Initialised, with nothing logged yet.
    Driver& Initialised() {
        driver->Initialise();
        hamlib->log.clear();
        return *this;
    }

    FakeHamlibApi* hamlib;
    QStringList trace;
    std::shared_ptr<clsHamlib> driver;
};

std::unique_ptr<FakeHamlibApi> RealHamlib(QStringList& trace) {
    return std::make_unique<FakeHamlibApi>(CreateHamlibApi([&trace](const QString& line) { trace << line; }));
}

}  // namespace

TEST(Hamlib, AFrequencyInitialisesOpensTunesClosesAndCleansUpTheRig) {
    Driver rig;
    rig.Initialised();
    EXPECT_EQ(rig.driver->SetFrequency(70000000), 70000000);
    EXPECT_EQ(rig.hamlib->log, Sequence(25002, "7000000.0"));  // the list's 2502 in Hamlib 4
    EXPECT_TRUE(rig.trace.isEmpty());
    rig.hamlib->log.clear();
    rig.driver->Refresh();  // the handler's, never the rig's
    EXPECT_TRUE(rig.hamlib->log.empty());
}

// The request in 0.1 Hz goes to the rig in whole Hz, the tenths dropped; only MaxFreq clamps.
TEST(Hamlib, TheRigGetsTheClampedRequestInWholeHertz) {
    struct Case {
        const char* what;
        int32_t request, result;
        const char* hz;
    };
    for (const Case& c : {Case{"7 MHz", 70000000, 70000000, "7000000.0"},
                          Case{"tenths dropped", 70000009, 70000009, "7000000.0"},
                          Case{"above MaxFreq at the construction clock", 600000000, 500000000, "50000000.0"},
                          Case{"at MaxFreq", 500000000, 500000000, "50000000.0"},
                          Case{"below MinFreq, towards zero", -15, -15, "-1.0"}}) {
        SCOPED_TRACE(c.what);
        Driver rig;
        rig.Initialised();
        EXPECT_EQ(rig.driver->SetFrequency(c.request), c.result);
        EXPECT_EQ(rig.hamlib->log, Sequence(25002, c.hz));
    }
}

// A rig Hamlib does not have, or one it cannot make, ends the sequence with a trace line: Hamlib's
// later calls would crash on a null rig. The frequency is answered as usual.
TEST(Hamlib, ARigHamlibCannotMakeEndsTheSequenceWithATraceLine) {
    Driver unknown;
    unknown.hamlib->unknownModels = {15008};
    unknown.driver->RigNo(1508);
    unknown.Initialised();
    EXPECT_EQ(unknown.driver->SetFrequency(70000000), 70000000);
    EXPECT_EQ(unknown.hamlib->log, Log({"rig_set_debug 5", "rig_get_caps 15008"}));
    EXPECT_EQ(unknown.trace, QStringList{"clsHamlib.SetFrequency:Hamlib has no rig 1508 (model 15008)"});

    Driver noRig;
    noRig.hamlib->noRig = true;
    noRig.Initialised();
    EXPECT_EQ(noRig.driver->SetFrequency(70000000), 70000000);
    EXPECT_EQ(noRig.hamlib->log, Log({"rig_set_debug 5", "rig_get_caps 25002", "rig_init 25002"}));
    EXPECT_EQ(noRig.trace, QStringList{"clsHamlib.SetFrequency:rig_init gave no rig for model 25002"});
}

// Before the first Initialise nothing reaches the rig; that Initialise's frequency 0 finds the
// driver uninitialised, every later one tunes the rig to 0 Hz.
TEST(Hamlib, OnlyAnInitialisedDriverReachesTheRig) {
    Driver rig;
    EXPECT_EQ(rig.driver->SetFrequency(70000000), std::nullopt);
    EXPECT_EQ(rig.driver->Initialise(), 0);
    EXPECT_TRUE(rig.hamlib->log.empty());
    rig.driver->Initialise();
    EXPECT_EQ(rig.hamlib->log, Sequence(25002, "0.0"));
}

// A section without the keys restores Hamlib's dummy rig; "RigPort" names the rig's port and is
// read only. Without a section nothing is stored.
TEST(Hamlib, SettingsRestoreTheRigAndItsPort) {
    TemporarySettings settings;
    Driver fresh;
    fresh.driver->RxName("RXModel.Hamlib");
    fresh.Initialised();
    EXPECT_EQ(fresh.driver->RigNo(), 1);
    EXPECT_EQ(fresh.driver->RigDesc(), "Dummy");
    fresh.driver->SetFrequency(70000000);
    EXPECT_EQ(fresh.hamlib->log, Sequence(1, "7000000.0"));

    settings.WriteFile("[RXModel.Hamlib]\r\nRigNo=1004\r\nRigDesc=Lowe:HF-235\r\nRigPort=/dev/ttyUSB0\r\n");
    Driver stored;
    stored.driver->RxName("RXModel.Hamlib");
    stored.Initialised();
    EXPECT_EQ(stored.driver->RigDesc(), "Lowe:HF-235");
    EXPECT_EQ(stored.driver->RigPort(), "/dev/ttyUSB0");
    stored.driver->SetFrequency(70000000);
    Log expected = Sequence(10004, "7000000.0");
    expected.insert(expected.begin() + 3, "rig_set_conf rig_pathname /dev/ttyUSB0");
    EXPECT_EQ(stored.hamlib->log, expected);

    stored.driver->SaveSettings();
    FlushSettings();
    EXPECT_EQ(settings.FileLines(), QStringList({"[RXModel.Hamlib]", "RigNo=1004", "RigDesc=Lowe:HF-235",
                                                 "RigPort=/dev/ttyUSB0", "CLKIn=100000000", "BaseFrequency=0",
                                                 "AutoRefresh=False"}));

    TemporarySettings empty;
    Driver unnamed;
    unnamed.driver->RigNo(1);
    unnamed.driver->RigDesc("Hamlib:Dummy");
    unnamed.driver->SaveSettings();
    FlushSettings();
    EXPECT_TRUE(empty.FileLines().isEmpty());
}

// Hamlib's dummy rig takes the whole sequence, and Hamlib's own trace reaches the trace.
TEST(Hamlib, TheDummyRigAnswersEveryCall) {
    QStringList hamlibTrace;
    Driver rig(RealHamlib(hamlibTrace));
    rig.driver->RigNo(1);
    rig.Initialised();
    EXPECT_EQ(rig.driver->SetFrequency(70000000), 70000000);
    EXPECT_EQ(rig.hamlib->log, Sequence(1, "7000000.0"));
    EXPECT_TRUE(rig.hamlib->failures.empty());
    EXPECT_TRUE(std::any_of(hamlibTrace.begin(), hamlibTrace.end(),
                            [](const QString& line) { return line.contains("rig_set_freq"); }));
}

// Through Hamlib's network rig to a rigctld serving the dummy rig, read back with rigctl.
TEST(Hamlib, ANetworkedRigIsTunedThroughItsPort) {
    Rigctld daemon;
    ASSERT_FALSE(daemon.Address().isEmpty()) << "rigctld did not start";
    TemporarySettings settings;
    settings.WriteFile("[RXModel.Hamlib]\r\nRigNo=2\r\nRigPort=" + daemon.Address().toUtf8() + "\r\n");
    QStringList hamlibTrace;
    Driver rig(RealHamlib(hamlibTrace));
    rig.driver->RxName("RXModel.Hamlib");
    rig.Initialised();
    rig.driver->SetFrequency(70000000);
    // Should it fail: the driver's trace says whether the rig refused or timed out, Hamlib's and
    // the daemon's time-stamped traces what each side did, and in which order.
    const auto why = [&] {
        return "driver:\n" + rig.trace.join(u'\n').toStdString() + "\nHamlib:\n" +
               hamlibTrace.join(u'\n').toStdString() + "\nrigctld:\n" + daemon.Log().toStdString();
    };
    EXPECT_TRUE(rig.trace.isEmpty()) << why();
    EXPECT_EQ(RunProgram({"rigctl", "-m", "2", "-r", daemon.Address().toStdString(), "f"}), "7000000\n") << why();
}

// A serial rig without "RigPort" keeps Hamlib's default port, /dev/ttyS0; where that is the
// kernel's console (as the serial lines judge it) the rig is never opened: a trace line at each
// tuning, the serial handler's words in a message the first time.
TEST(Hamlib, TheConsoleIsNeverOpenedForARig) {
    FakeSerialLines lines;
    lines.consoles = {"/dev/ttyS0"};
    FakeUserDialogs dialogs;
    TemporarySettings settings;
    settings.WriteFile("[RXModel.Hamlib]\r\nRigNo=1004\r\n");  // Lowe HF-235, a serial rig
    QStringList hamlibTrace;
    Driver rig(RealHamlib(hamlibTrace));
    rig.driver->RxName("RXModel.Hamlib");
    rig.Initialised();
    rig.trace.clear();
    dialogs.shown.clear();
    for (int32_t f : {70000000, 70010000}) rig.driver->SetFrequency(f);

    const Log refused = {"rig_set_debug 5", "rig_get_caps 10004", "rig_init 10004", "rig_set_conf timeout 500",
                         "rig_set_conf retry 0", "rig_get_conf rig_pathname", "rig_cleanup"};
    Log twice = refused;
    twice.insert(twice.end(), refused.begin(), refused.end());
    EXPECT_EQ(rig.hamlib->log, twice);
    const QString failure = QStringLiteral("clsHamlib.SetFrequency:Unable to open the rig's port /dev/ttyS0: it is the system console");
    EXPECT_EQ(rig.trace, QStringList({failure, failure}));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].prompt.startsWith("clsHamLib:SetFrequency : Unable to open the rig's port /dev/ttyS0: it is the system console\n"))
        << dialogs.shown[0].prompt.toStdString();
    EXPECT_TRUE(dialogs.shown[0].prompt.contains("\"RigPort\" in [RXModel.Hamlib]"));

    // A port that is not the console is opened.
    Driver other;
    other.driver->RigPort("/dev/ttyUSB7");
    other.Initialised();
    other.driver->SetFrequency(70000000);
    EXPECT_TRUE(std::find(other.hamlib->log.begin(), other.hamlib->log.end(), "rig_open") != other.hamlib->log.end());
    EXPECT_EQ(dialogs.shown.size(), 1u);
}
