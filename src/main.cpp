// RovuvOZI: the receiver program.

#include "mainwindow/frmSupervisor.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RovuvOZI"));
    // The supervisor's watch ends the program once the main window has gone.
    QApplication::setQuitOnLastWindowClosed(false);

    frmSupervisor supervisor(QCoreApplication::applicationDirPath(), QCoreApplication::arguments());
    supervisor.Form_Load();
    const int result = QApplication::exec();

    // Qt's PulseAudio backend can crash in static destruction after main returns; everything
    // is written by now, so end the process here.
    std::fflush(nullptr);
    std::_Exit(result);
}
