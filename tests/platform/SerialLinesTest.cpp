// The termios lines on a pseudo-terminal: a real tty, though one without modem lines.

#include "platform/SerialLines.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// The master side of a pseudo-terminal; the port opened is its slave, `device`.
class PseudoTerminal {
public:
    // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal. When a
    // step fails, `device` stays empty, which a test can check before it opens the port.
    PseudoTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY)) {
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) device = ptsname(master_);
    }
    ~PseudoTerminal() {
        if (master_ >= 0) close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    std::string device;

private:
    int master_;
};

// A console list naming `device`, as the kernel names its console devices (relative to /dev).
QString ConsoleList(const QTemporaryDir& dir, const std::string& device) {
    const QString path = dir.filePath(QStringLiteral("active"));
    QFile file(path);
    // Cutting the five characters of "/dev/" turns /dev/pts/3 into pts/3, so the list reads "tty0
    // pts/3". QFile flushes when it is destroyed, so the text is there for the caller.
    if (file.open(QIODevice::WriteOnly)) file.write(("tty0 " + device.substr(5) + "\n").c_str());
    return path;
}

}  // namespace

TEST(TermiosSerialLines, OpensATerminalRawAndExclusiveWithBreakOnTheTransmitLine) {
    PseudoTerminal pty;
    ASSERT_FALSE(pty.device.empty());
    TermiosSerialLines lines;
    int error = 0;
    const int32_t handle = lines.Open(pty.device, error);
    ASSERT_GT(handle, 0) << error;

    termios mode{};
    ASSERT_EQ(tcgetattr(handle, &mode), 0);
    EXPECT_EQ(cfgetispeed(&mode), speed_t(B9600));
    EXPECT_EQ(cfgetospeed(&mode), speed_t(B9600));
    // The mask also names flags that must be off: this is 8 data bits, no parity, one stop bit and
    // no RTS/CTS flow control. CLOCAL makes the port ignore the modem status lines.
    EXPECT_EQ(mode.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS | CLOCAL | CREAD), tcflag_t(CS8 | CLOCAL | CREAD));
    EXPECT_EQ(mode.c_iflag & (IXON | IXOFF | IXANY | ICRNL), tcflag_t(0));
    EXPECT_EQ(mode.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(0));
    EXPECT_EQ(mode.c_oflag & OPOST, tcflag_t(0));
    int exclusive = 0;
    ASSERT_EQ(ioctl(handle, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
    // Without close-on-exec, a program started while the port is open would inherit it and keep it
    // open after Close.
    EXPECT_NE(fcntl(handle, F_GETFD) & FD_CLOEXEC, 0);

    EXPECT_EQ(lines.SetLine(handle, SerialLine::Break, true), 0);
    EXPECT_EQ(lines.SetLine(handle, SerialLine::Break, false), 0);
    // A pseudo-terminal has no modem lines: the calls fail and say why.
    EXPECT_EQ(lines.SetLine(handle, SerialLine::RTS, true), ENOTTY);
    EXPECT_EQ(lines.SetLine(handle, SerialLine::DTR, false), ENOTTY);
    // A marker value: it must survive the failed call, which leaves the caller's variable alone.
    int32_t status = -7;
    EXPECT_EQ(lines.ModemStatus(handle, status), ENOTTY);
    EXPECT_EQ(status, -7);

    EXPECT_EQ(lines.Close(handle), 0);
}

TEST(TermiosSerialLines, RefusesWhatIsNoPortAndTheConsole) {
    PseudoTerminal pty;
    QTemporaryDir dir;
    QFile regular(dir.filePath(QStringLiteral("ttyS3")));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    const std::string list = ConsoleList(dir, pty.device).toStdString();

    struct Case {
        std::string device;
        std::string consoleList;
        int error;
    };
    const std::string fifo = dir.filePath(QStringLiteral("ttyS4")).toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Neither is opened at all, not even to be looked at.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    for (const std::string& file : {regular.fileName().toStdString(), fifo}) {
        // The watches start once both files exist, so making them is not counted. IN_NONBLOCK lets
        // the final read return at once when nothing was opened.
        ASSERT_GE(inotify_add_watch(watch, file.c_str(), IN_OPEN), 0);
    }
    std::vector<Case> cases = {
        {regular.fileName().toStdString(), list, ENOTTY},
        {fifo, list, ENOTTY},
        {dir.filePath(QStringLiteral("ttyS99")).toStdString(), list, ENOENT},
        {pty.device, list, SerialLines::ConsoleRefused},
    };
    struct stat node {};
    // stat looks the node up without opening it; a machine without the node skips this case.
    if (stat("/dev/console", &node) == 0) cases.push_back({"/dev/console", list, SerialLines::ConsoleRefused});
    // The machine's own console, when it has one: never opened, not even by the test.
    std::string active;
    std::ifstream("/sys/class/tty/console/active") >> active;
    if (!active.empty() && stat(("/dev/" + active).c_str(), &node) == 0) {
        cases.push_back({"/dev/" + active, "/sys/class/tty/console/active", SerialLines::ConsoleRefused});
    }
    for (const Case& c : cases) {
        TermiosSerialLines lines(c.consoleList);
        int error = 0;
        EXPECT_EQ(lines.Open(c.device, error), 0) << c.device;
        EXPECT_EQ(error, c.error) << c.device;
    }
    // Room for one event with the longest file name. On a smaller buffer read can fail with
    // EINVAL, which the check below would take for no event.
    char event[sizeof(inotify_event) + NAME_MAX + 1];
    EXPECT_LT(read(watch, event, sizeof event), 0) << "a file that is no device was opened";
    close(watch);
}

// Handle 0 is a closed port, never standard input.
TEST(TermiosSerialLines, HandlesOf0AndBelowAreClosedPorts) {
    TermiosSerialLines lines;
    for (const int32_t handle : {0, -1}) {
        int32_t status = -7;
        EXPECT_EQ(lines.SetLine(handle, SerialLine::RTS, true), EBADF);
        EXPECT_EQ(lines.SetLine(handle, SerialLine::Break, true), EBADF);
        EXPECT_EQ(lines.ModemStatus(handle, status), EBADF);
        EXPECT_EQ(lines.Close(handle), EBADF);
        EXPECT_EQ(status, -7);
    }
    // With standard input closed the port's descriptor would be 0: it is moved above.
    PseudoTerminal pty;
    // A new descriptor gets the lowest free number, so closing 0 is what makes the port land
    // there. The copy keeps standard input for putting it back.
    const int input = dup(0);
    ASSERT_GE(input, 0);
    close(0);
    int error = 0;
    const int32_t handle = lines.Open(pty.device, error);
    // Descriptor 0 must be free again after the move, or the port would stay open through it once
    // the handle is closed.
    EXPECT_EQ(fcntl(0, F_GETFD), -1);
    // Done before the ASSERT below, which leaves the test when it fails and would leave later
    // tests without standard input.
    dup2(input, 0);
    close(input);
    ASSERT_GT(handle, 0) << error;
    EXPECT_EQ(lines.Close(handle), 0);
}

TEST(SerialDeviceName, PortNIsTtySNMinus1) {
    EXPECT_EQ(SerialDeviceName(1), "/dev/ttyS0");
    EXPECT_EQ(SerialDeviceName(12), "/dev/ttyS11");
    EXPECT_EQ(SerialDeviceName(0), "/dev/ttyS-1");
    // The subtraction needs a type wider than 32 bits: INT_MIN - 1 is -2147483649. Numbers below 1
    // are not refused, they just give a name with a minus sign.
    EXPECT_EQ(SerialDeviceName(INT_MIN), "/dev/ttyS-2147483649");
}
