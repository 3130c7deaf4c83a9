#pragma once
// SIGTERM, SIGHUP and SIGINT (log-off, shutdown, kill, the terminal closed, Ctrl-C in it) handed
// to the desktop thread as calls. The handler itself only writes the signal's number into a pipe,
// whose reading end the event loop watches, so nothing but write() runs inside it. One object per
// process; while it lives it owns the three signals (but for one ignored already, as nohup ignores
// SIGHUP and a shell without job control SIGINT for a program it runs in the background), and when
// it goes they are handled as before.

#include <QObject>
#include <csignal>
#include <functional>

class QSocketNotifier;

class EndSignals : public QObject {
public:
    // received: called on the desktop thread once per signal that arrived.
    explicit EndSignals(std::function<void(int signal)> received);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    void Read();

    std::function<void(int)> received_;
    int pipe_[2] = {-1, -1};
    struct sigaction before_[3] {};
    QSocketNotifier* notifier_ = nullptr;
};
