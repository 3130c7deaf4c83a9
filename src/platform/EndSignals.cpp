/*
 * Turns a signal into an ordinary call in two halves joined by a pipe: OnEndSignal writes the
 * number as one byte, and Read, run by the notifier from the event loop, passes each byte to
 * received_. Order matters at both ends: the pipe exists before the handlers are installed, and
 * the former actions are back before it is closed. Without a pipe no handler is installed, and the
 * destructor has nothing to undo.
 */
#include "platform/EndSignals.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Handled[] = {SIGTERM, SIGHUP, SIGINT};
static_assert(std::size(Handled) == 3, "one action kept per signal handled");

// The pipe's writing end, for the handler; -1 while no object lives.
std::atomic<int> writeEnd{-1};

extern "C" void OnEndSignal(int signal) {
    // write() may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    // A full pipe holds enough of them already.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd.load(), &number, 1);
    errno = saved;
}

}  // namespace

EndSignals::EndSignals(std::function<void(int signal)> received) : received_(std::move(received)) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "rovuvozi: log-off and kill will end the program without saving: no pipe (%s)\n",
                     std::strerror(errno));
        return;
    }
    writeEnd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::Read);
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(Handled); ++i) {
        ::sigaction(Handled[i], nullptr, &before_[i]);
        // Started under nohup, the program keeps out of the terminal's hang-up.
        if (before_[i].sa_handler != SIG_IGN) ::sigaction(Handled[i], &action, nullptr);
    }
}

EndSignals::~EndSignals() {
    if (pipe_[0] < 0) return;
    for (size_t i = 0; i < std::size(Handled); ++i) ::sigaction(Handled[i], &before_[i], nullptr);
    writeEnd = -1;
    delete notifier_;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void EndSignals::Read() {
    unsigned char numbers[16];
    ssize_t count = 0;
    // The pipe is non-blocking, so once it is empty read() gives -1 and the loop ends instead of
    // stalling the event loop.
    while ((count = ::read(pipe_[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i) received_(numbers[i]);
    }
}
