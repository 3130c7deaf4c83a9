// main() of the test executables that need a QApplication. Runs on the offscreen platform unless
// QT_QPA_PLATFORM names another, and ends with _Exit, because Qt's PulseAudio
// backend can crash in static destruction once main has returned.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    std::fflush(nullptr);
    std::_Exit(result);
}
