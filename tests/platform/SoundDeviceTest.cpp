// The sound device layer: volume from attenuation, and the server's default devices as device 1.

#include "platform/PulseDefaults.h"
#include "platform/SoundDevice.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QMediaDevices>

namespace {

TEST(SoundDevice, GainFromAttenuation) {
    struct Case {
        int32_t hundredthsDb;
        double gain;
    };
    for (const Case& c : {Case{0, 1.0}, Case{5000, 1.0}, Case{-600, 0.501187}, Case{-2000, 0.1},
                          Case{-10000, 1e-5}, Case{-40000, 1e-5}}) {
        EXPECT_NEAR(GainFromAttenuation(c.hundredthsDb), c.gain, c.gain * 1e-5) << c.hundredthsDb;
    }
}

TEST(SoundDevice, UnreachableServerGivesNoDefaults) {
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/rovuvozi/native");
    EXPECT_FALSE(QueryPulseDefaults(500));
    if (server.isNull()) {
        qunsetenv("PULSE_SERVER");
    } else {
        qputenv("PULSE_SERVER", server);
    }
}

TEST(SoundDevice, DeviceOneIsTheServersDefault) {
    if (qEnvironmentVariableIsEmpty("ROVUVOZI_TEST_SINK")) {
        GTEST_SKIP() << "no private sound server (run through scripts/test)";
    }
    const auto defaults = QueryPulseDefaults();
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->sink, qgetenv("ROVUVOZI_TEST_SINK").toStdString());
    EXPECT_EQ(defaults->source, qgetenv("ROVUVOZI_TEST_SOURCE").toStdString());

    const auto device = CreateQtSoundDevice();
    const QStringList inputs = device->CaptureDeviceNames();
    ASSERT_EQ(inputs.size(), QMediaDevices::audioInputs().size() + 1);
    EXPECT_EQ(inputs[0], "Default device (RovuvOZI_Test_Source)");
    EXPECT_EQ(inputs[1], QMediaDevices::audioInputs()[0].description());
    const QStringList outputs = device->PlaybackDeviceNames();
    ASSERT_EQ(outputs.size(), QMediaDevices::audioOutputs().size() + 1);
    EXPECT_EQ(outputs[0], "Default device (RovuvOZI_Test_Sink)");
}

}  // namespace
