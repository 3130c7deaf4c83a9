#include "support/FailingFsync.h"

#include <atomic>
#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
std::atomic<int> failing{0};
std::atomic<int> passing{0};
std::atomic<int> refused{0};
}  // namespace

FailingFsync::FailingFsync(int pass) {
    ++failing;
    passing = pass;
    refused = 0;
}

FailingFsync::~FailingFsync() { --failing; }

int FailingFsync::Refused() { return refused; }

// Defined in the program, so it is the one the program's own code and libraries call.
extern "C" int fsync(int fd) {
    if (failing > 0 && passing-- <= 0) {
        ++refused;
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}
