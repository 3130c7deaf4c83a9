// The sound device layer: volume from attenuation, a server not there or not answering, and the
// server's default devices as device 1.

#include "platform/SoundDevice.h"
#include "platform/VBError.h"
#include "support/EndsWithin.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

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

// The server's address for the devices made in the scope.
class ServerAddress {
public:
    explicit ServerAddress(const QByteArray& address) : before_(qgetenv("PULSE_SERVER")) { qputenv("PULSE_SERVER", address); }
    ~ServerAddress() {
        if (before_.isNull()) {
            qunsetenv("PULSE_SERVER");
        } else {
            qputenv("PULSE_SERVER", before_);
        }
    }
    ServerAddress(const ServerAddress&) = delete;
    ServerAddress& operator=(const ServerAddress&) = delete;

private:
    QByteArray before_;
};

TEST(SoundDevice, AnUnreachableServerIsADeviceErrorThatNamesIt) {
    const ServerAddress address("unix:/nonexistent/rovuvozi/native");
    const auto device = CreateSoundDevice();
    try {
        device->CaptureDeviceNames();
        ADD_FAILURE() << "no error";
    } catch (const DeviceError& error) {
        EXPECT_NE(std::string(error.what()).find("no sound server answers at unix:/nonexistent/rovuvozi/native ("),
                  std::string::npos)
            << error.what();
    }
}

// A server that takes the connection and answers nothing (as one stopped or hung does): the
// wait ends within its bound with an error that says so, the device tells it, and a second
// question spends no wait on the server until it answers.
TEST(SoundDevice, AServerThatNeverAnswersEndsTheWaitWithinItsBound) {
    const QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("native")));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof(where.sun_path));
    std::memcpy(where.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&where), sizeof(where)), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    const ServerAddress address("unix:" + path);

    const EndsWithin bound(std::chrono::seconds(20), "a question to a server that does not answer");
    const auto device = CreateSoundDevice();
    const std::string said = "the sound server at unix:" + path.toStdString() + " did not answer within 1.5 s";
    for (const auto& [question, mostMs] : {std::pair{"the first", 4000}, std::pair{"the second", 500}}) {
        SCOPED_TRACE(question);
        QElapsedTimer taken;
        taken.start();
        try {
            device->PlaybackDeviceNames();
            ADD_FAILURE() << "no error";
        } catch (const DeviceError& error) {
            EXPECT_EQ(error.Where(), said);
        }
        EXPECT_LT(taken.elapsed(), mostMs);
        EXPECT_EQ(device->ServerUnanswered().toStdString(), said);
    }
    ::close(listener);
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
