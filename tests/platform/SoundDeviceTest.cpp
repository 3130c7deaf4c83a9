// The sound device layer: volume from attenuation, and the server's default devices as device 1.

#include "platform/SoundDevice.h"
#include "platform/VBError.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(SoundDevice, AnUnreachableServerIsADeviceErrorThatNamesIt) {
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/rovuvozi/native");
    const auto device = CreateSoundDevice();
    try {
        device->CaptureDeviceNames();
        ADD_FAILURE() << "no error";
    } catch (const DeviceError& error) {
        EXPECT_NE(std::string(error.what()).find("no sound server answers at unix:/nonexistent/rovuvozi/native ("),
                  std::string::npos)
            << error.what();
    }
    if (server.isNull()) {
        qunsetenv("PULSE_SERVER");
    } else {
        qputenv("PULSE_SERVER", server);
    }
}

// Device 1 is the server's default, then the server's devices; a playback device's monitor is
// not a capture device.
TEST(SoundDevice, DeviceOneIsTheServersDefault) {
    if (qEnvironmentVariableIsEmpty("ROVUVOZI_TEST_SINK")) {
        GTEST_SKIP() << "no private sound server (run through scripts/test)";
    }
    const auto device = CreateSoundDevice();
    // The sound-server tests running beside this one add sinks and sources of their own after the
    // test sink and source.
    EXPECT_EQ(device->CaptureDeviceNames().mid(0, 2),
              (QStringList{"Default device (RovuvOZI_Test_Source)", "RovuvOZI_Test_Source"}));
    EXPECT_EQ(device->PlaybackDeviceNames().mid(0, 2), (QStringList{"Default device (RovuvOZI_Test_Sink)", "RovuvOZI_Test_Sink"}));
}

}  // namespace
