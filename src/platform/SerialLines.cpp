#include "platform/SerialLines.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

QString SerialOpenCause(int error) {
    switch (error) {
    case 0: return QStringLiteral("it did not open");
    case SerialLines::ConsoleRefused: return QStringLiteral("it is the system console");
    case ENOENT:
    case ENODEV:
    case ENXIO: return QStringLiteral("no such device");
    case EACCES:
    case EPERM: return QStringLiteral("permission denied");
    case EBUSY: return QStringLiteral("in use by another program");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

std::string SerialDeviceName(int32_t portNo) { return "/dev/ttyS" + std::to_string(int64_t{portNo} - 1); }

TermiosSerialLines::TermiosSerialLines(std::string consoleList) : consoleList_(std::move(consoleList)) {}

// Compared by device number, so that a link or another name of the console's device is refused
// too. /dev/console itself always counts.
bool TermiosSerialLines::IsConsole(const std::string& device) const {
    struct stat target {};
    if (stat(device.c_str(), &target) != 0 || !S_ISCHR(target.st_mode)) return false;
    std::ifstream list(consoleList_);
    std::string name = "console";
    do {
        struct stat console {};
        if (stat(("/dev/" + name).c_str(), &console) == 0 && S_ISCHR(console.st_mode) &&
            console.st_rdev == target.st_rdev) {
            return true;
        }
    } while (list >> name);
    return false;
}

int32_t TermiosSerialLines::Open(const std::string& device, int& error) {
    // What is no character device is never opened: opening a file read-write, or a FIFO, has
    // effects of its own.
    struct stat named {};
    if (stat(device.c_str(), &named) != 0) {
        error = errno;
        return 0;
    }
    if (!S_ISCHR(named.st_mode)) {
        error = ENOTTY;
        return 0;
    }
    if (IsConsole(device)) {
        error = ConsoleRefused;
        return 0;
    }
    int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return 0;
    }
    // The name may have been pointed elsewhere since it was looked at: what opened must be the
    // device that was checked.
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || !S_ISCHR(opened.st_mode) || opened.st_rdev != named.st_rdev) {
        error = ENOTTY;
        close(fd);
        return 0;
    }
    if (fd == 0) {  // standard input was closed; handle 0 means a closed port
        fd = fcntl(0, F_DUPFD_CLOEXEC, 1);
        const int why = errno;
        close(0);
        if (fd < 0) {
            error = why;
            return 0;
        }
    }
    if (!isatty(fd) || ioctl(fd, TIOCEXCL) != 0) {
        error = errno;
        close(fd);
        return 0;
    }
    // The line settings matter little, as no data is sent; a failure here leaves the port usable.
    termios mode{};
    if (tcgetattr(fd, &mode) == 0) {
        cfmakeraw(&mode);
        cfsetispeed(&mode, B9600);
        cfsetospeed(&mode, B9600);
        mode.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
        mode.c_cflag |= CS8 | CLOCAL | CREAD;
        mode.c_iflag &= ~(IXON | IXOFF | IXANY);
        tcsetattr(fd, TCSANOW, &mode);
    }
    const int lines = TIOCM_RTS | TIOCM_DTR;
    ioctl(fd, TIOCMBIC, &lines);
    return fd;
}

int TermiosSerialLines::Close(int32_t handle) {
    if (handle <= 0) return EBADF;
    return close(handle) == 0 ? 0 : errno;
}

int TermiosSerialLines::SetLine(int32_t handle, SerialLine line, bool on) {
    if (handle <= 0) return EBADF;
    int result = 0;
    if (line == SerialLine::Break) {
        result = ioctl(handle, on ? TIOCSBRK : TIOCCBRK);
    } else {
        const int bits = line == SerialLine::RTS ? TIOCM_RTS : TIOCM_DTR;
        result = ioctl(handle, on ? TIOCMBIS : TIOCMBIC, &bits);
    }
    return result == 0 ? 0 : errno;
}

int TermiosSerialLines::ModemStatus(int32_t handle, int32_t& status) {
    if (handle <= 0) return EBADF;
    int bits = 0;
    if (ioctl(handle, TIOCMGET, &bits) != 0) return errno;
    status = 0;
    if (bits & TIOCM_CTS) status |= ModemStatusBit::CTS;
    if (bits & TIOCM_DSR) status |= ModemStatusBit::DSR;
    if (bits & TIOCM_RI) status |= ModemStatusBit::RING;
    if (bits & TIOCM_CD) status |= ModemStatusBit::RLSD;
    return 0;
}

int TermiosSerialLines::DiscardInput(int32_t handle) {
    if (handle <= 0) return EBADF;
    return tcflush(handle, TCIFLUSH) == 0 ? 0 : errno;
}

namespace {
SerialLines* installed = nullptr;
}

SerialLines& CurrentSerialLines() {
    static TermiosSerialLines termios;
    return installed != nullptr ? *installed : termios;
}

SerialLines* SetSerialLines(SerialLines* lines) { return std::exchange(installed, lines); }
