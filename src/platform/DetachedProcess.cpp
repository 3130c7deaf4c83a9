#include "platform/DetachedProcess.h"

#include <QProcess>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace {

// Called by number: the C library's wrappers are not declared for C++ everywhere.
int PidfdOpen(pid_t pid) { return int(syscall(SYS_pidfd_open, pid, 0)); }
bool PidfdSignal(int handle, int signal) { return syscall(SYS_pidfd_send_signal, handle, signal, nullptr, 0) == 0; }

}  // namespace

DetachedProcess::~DetachedProcess() {
    if (handle_ >= 0) close(handle_);
}

DetachedProcess::DetachedProcess(DetachedProcess&& other) noexcept
    : id_(std::exchange(other.id_, 0)), handle_(std::exchange(other.handle_, -1)) {}

DetachedProcess& DetachedProcess::operator=(DetachedProcess&& other) noexcept {
    if (this != &other) {
        if (handle_ >= 0) close(handle_);
        id_ = std::exchange(other.id_, 0);
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

DetachedProcess DetachedProcess::Start(const QString& program, const QStringList& arguments,
                                       const QString& workingDirectory) {
    DetachedProcess process;
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, workingDirectory, &pid) || pid <= 0) return process;
    process.id_ = int32_t(pid);
    // Taken at once: for the id to name another process by now, the program would have had to
    // end and the kernel to hand out every other id in the moments since the start.
    process.handle_ = PidfdOpen(pid_t(pid));
    return process;
}

bool DetachedProcess::Running() const {
    if (handle_ < 0) return false;
    // A pidfd turns readable when its process has ended.
    pollfd ended{handle_, POLLIN, 0};
    return poll(&ended, 1, 0) == 0;
}

bool DetachedProcess::Terminate() const {
    return Running() && PidfdSignal(handle_, SIGTERM);
}
