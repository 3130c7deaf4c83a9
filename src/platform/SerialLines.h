#pragma once
// The modem-control lines of serial ports, by handle: RTS and DTR set or cleared, the transmit
// line held in break, the input lines read, and received data dropped. No serial data is sent. A handle is
// greater than 0 while its port is open; closed means no descriptor. The program uses the
// termios lines; tests install a recording fake.

#include <QString>
#include <cstdint>
#include <string>

enum class SerialLine { RTS, DTR, Break };

// Modem status bits, as the shaft encoder and the I2C read-back see them.
namespace ModemStatusBit {
enum : int32_t { CTS = 16, DSR = 32, RING = 64, RLSD = 128 };
}

class SerialLines {
public:
    // The reason an open failed when the device is the kernel's console.
    static constexpr int ConsoleRefused = -1;

    virtual ~SerialLines() = default;
    // The handle of the opened port, or 0 with `error` set: an errno value, or ConsoleRefused.
    virtual int32_t Open(const std::string& device, int& error) = 0;
    // 0, or the errno of the failure; the handle is gone either way.
    virtual int Close(int32_t handle) = 0;
    // 0, or the errno of the failure.
    virtual int SetLine(int32_t handle, SerialLine line, bool on) = 0;
    // 0 with `status` the ModemStatusBit values of the lines that are up, or the errno.
    virtual int ModemStatus(int32_t handle, int32_t& status) = 0;
    // Drops whatever the port has received and not yet read: 0, or the errno.
    virtual int DiscardInput(int32_t handle) = 0;
    // Whether the device is the kernel's console, which Open refuses; for other code that would
    // open a serial device (a rig-control library), so that it refuses it alike.
    virtual bool IsConsole(const std::string& device) const = 0;
};

// Why a serial device did not open, in words a user can act on: Open's error (0 for none known,
// ConsoleRefused for the system console).
QString SerialOpenCause(int error);

// The device of port number n: /dev/ttyS(n - 1).
std::string SerialDeviceName(int32_t portNo);

// The lines of real ports through termios and ioctl. Open takes the device for itself
// (exclusive), sets raw 9600 baud 8N1 with no modem control and no flow control, and clears RTS
// and DTR, which the kernel raises on open. It refuses a path that is not a terminal (one that is
// no character device without opening it, ENOTTY), and the device the kernel writes its console
// to, named in `consoleList`.
class TermiosSerialLines final : public SerialLines {
public:
    explicit TermiosSerialLines(std::string consoleList = "/sys/class/tty/console/active");

    int32_t Open(const std::string& device, int& error) override;
    int Close(int32_t handle) override;
    int SetLine(int32_t handle, SerialLine line, bool on) override;
    int ModemStatus(int32_t handle, int32_t& status) override;
    int DiscardInput(int32_t handle) override;
    bool IsConsole(const std::string& device) const override;

private:
    std::string consoleList_;
};

// The lines in use: the termios lines unless a test installed others.
SerialLines& CurrentSerialLines();
// Installs lines (nullptr restores the termios lines); returns the previous installation.
SerialLines* SetSerialLines(SerialLines* lines);
