#pragma once
// The start-up supervisor: a non-visual object that runs the start-up sequence, shows the main
// window, and then watches once a second whether the main window still exists; when it has
// gone it closes the decoder's windows if asked, unloads every other window and ends the
// program.

#include "app/SingleInstance.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace frmMainDSP {
struct ReceivePath;
}

class QTimer;
class SoundDevice;
class frmLog;
class frmMain;
class frmSplash1;

class frmSupervisor : public QObject {
    Q_OBJECT
public:
    enum Status : int32_t { Completed = 0, Ended = 2 };

    // programFolder: where the band plans and the log file are; arguments: the command line,
    // the program's own path first.
    frmSupervisor(const QString& programFolder, const QStringList& arguments);
    ~frmSupervisor() override;

    // Runs the start-up sequence, shows the main window after a completed one, starts the watch.
    void Form_Load();
    // The start-up sequence; Ended after EndProgram was called.
    int32_t Initialise();
    // The watch tick.
    void Timer1_Timer();
    // The desktop ends the program (log-off, shutdown, SIGTERM, SIGHUP, SIGINT): the main window
    // closes as its Close button closes it, asking nothing, and the program ends with status 0;
    // arriving inside a nested loop, once the handlers have returned. A main window still loading
    // holds nothing of the user's yet; one already closing ends the program itself.
    void EndSession();

    // The shared objects made at start-up before the filters, in creation order; each is a
    // step of its own under start-up's error policy. Tests replace a step.
    struct ObjectStep {
        const char* member;
        void (*create)();
    };
    std::vector<ObjectStep> ObjectSteps;

    QTimer* Timer1;
    // Ends the program at once with the exit status given, non-zero after a fatal start-up error
    // (flushes the settings and the standard streams first). Tests replace it.
    std::function<void(int status)> EndProgram;
    // Closes the external decoder's windows. Tests replace it.
    std::function<void()> CloseDecoderWindows;
    // Makes the sound card the main window gets. Tests give a scripted one.
    std::function<std::unique_ptr<SoundDevice>()> MakeSoundDevice;

    frmLog* LogWindow() const { return log_.get(); }
    frmMain* MainForm() const;
    // The receive path the start-up sequence made and filled, until the main window takes it.
    const frmMainDSP::ReceivePath* ReceiverMade() const;

private:
    // The lock given up, then EndProgram.
    void End(int status);
    void Trace(const QString& text);
    // Once the main window has gone: the decoder's windows closed if asked, every other window
    // closed, and the program ended with status 0.
    void EndRun();
    bool ListBandPlans();
    void CreateDSPFilters();

    QString programFolder_;
    QStringList arguments_;
    SingleInstance instance_;
    std::unique_ptr<frmLog> log_;
    std::unique_ptr<frmSplash1> splash_;
    std::unique_ptr<frmMainDSP::ReceivePath> receivePath_;
    QPointer<frmMain> main_;
};
