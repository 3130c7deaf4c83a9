// RovuvOZI: the receiver program.

#include "app/DebugTools.h"
#include "app/PublicVars.h"

#include <QApplication>
#include <QMainWindow>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RovuvOZI"));
    PublicVars::RunningInIDE = DebugTools::RunningInIDETest();

    QMainWindow window;
    window.setObjectName(QStringLiteral("frmMain"));
    window.setWindowTitle(QStringLiteral("RovuvOZI"));
    window.show();
    const int result = QApplication::exec();

    // Qt's PulseAudio backend can crash in static destruction after main returns; everything
    // is written by now, so end the process here.
    std::fflush(nullptr);
    std::_Exit(result);
}
