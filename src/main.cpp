// RovuvOZI: the receiver program.

#include "mainwindow/frmSupervisor.h"
#include "platform/EndSignals.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler qtMessageHandler = nullptr;

// Qt ends a program whose display cannot be opened with an abort and a hint to reinstall it;
// say what is wrong instead and end with a failure status.
void NoDisplayHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        qtMessageHandler(type, context, text);
        return;
    }
    const auto shown = [](const char* name) {
        return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name).toLocal8Bit() : QByteArray("unset");
    };
    std::fprintf(stderr,
                 "rovuvozi: no window can be opened on the display (DISPLAY=%s, WAYLAND_DISPLAY=%s); "
                 "start it from a desktop session, or under xvfb-run.\n",
                 shown("DISPLAY").constData(), shown("WAYLAND_DISPLAY").constData());
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

int main(int argc, char* argv[]) {
    qtMessageHandler = qInstallMessageHandler(NoDisplayHandler);
    // Every pointer move of a drag reaches the dial, also those queued while the program waited:
    // merged into one, a turn of more than half the dial would read as a turn back.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QApplication app(argc, argv);
    qInstallMessageHandler(qtMessageHandler);
    QApplication::setApplicationName(QStringLiteral("RovuvOZI"));
    // The supervisor's watch ends the program once the main window has gone.
    QApplication::setQuitOnLastWindowClosed(false);

    frmSupervisor supervisor(QCoreApplication::applicationDirPath(), QCoreApplication::arguments());
    // Log-off, shutdown and kill close the program as its Close button does.
    const EndSignals endSignals([&supervisor](int) { supervisor.EndSession(); });
    supervisor.Form_Load();
    const int result = QApplication::exec();

    // Qt's PulseAudio backend can crash in static destruction after main returns; everything
    // is written by now, so end the process here.
    std::fflush(nullptr);
    std::_Exit(result);
}
