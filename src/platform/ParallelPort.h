#pragma once
// The data register of a PC parallel port, written through Linux ppdev, never by raw port I/O.
// A port is named by its base I/O address, as the settings give it (888 for 0x378): it is the
// /dev/parportN whose /proc/sys/dev/parport/parportN/base-addr begins with that number. Using
// a port needs read and write access to its device, which the group lp has.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class ParallelPort {
public:
    virtual ~ParallelPort() = default;
    // Puts value on the data register of the port at the base address, done when it returns.
    // The port is opened and claimed at the first write and kept; a write to another address
    // closes it first. A port that is not there, or cannot be opened or written, is given
    // nothing and the write returns as usual: the hardware lines have no error path.
    virtual void Write(int32_t address, uint8_t value) = 0;
    // Releases and closes the open port; the next write opens it again.
    virtual void Close() = 0;
};

// The device of the port at the base address ("/dev/parport1"); empty when there is none.
// procRoot is where /proc is mounted.
QString ParallelPortDevice(int32_t address, const QString& procRoot = QStringLiteral("/proc"));

// The ppdev port. A write that finds no port, or cannot open or write it, sends one line to
// trace, and no further line until a write has reached a port.
std::unique_ptr<ParallelPort> CreatePpdevParallelPort(std::function<void(const QString&)> trace,
                                                      const QString& procRoot = QStringLiteral("/proc"));
