#include "platform/DetachedProcess.h"

#include <QDir>
#include <QProcess>
#include <QStringList>
#include <csignal>
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace {

// Called by number: the C library's wrappers are not declared for C++ everywhere.
int PidfdOpen(pid_t pid) { return int(syscall(SYS_pidfd_open, pid, 0)); }
bool PidfdSignal(int handle, int signal) { return syscall(SYS_pidfd_send_signal, handle, signal, nullptr, 0) == 0; }

// What this process holds open (a library's socket, whatever the launcher leaked to us) is no
// business of the program started, and would keep those files and connections alive as long as
// it runs: every descriptor above standard error is made close-on-exec before the start.
void CloseOnExecAboveStandardError() {
    if (syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
    // Kernels before 5.11: one by one, as the process's descriptor folder lists them.
    const QStringList open = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : open) {
        bool number = false;
        const int fd = name.toInt(&number);
        if (!number || fd <= 2) continue;
        const int flags = fcntl(fd, F_GETFD);
        if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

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
    CloseOnExecAboveStandardError();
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
