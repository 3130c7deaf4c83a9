/*
 * Turns a port's base address into its /dev/parportN path by searching the proc tree, and writes
 * bytes to that port through ppdev ioctls. A write opens and claims the device when none is held,
 * then reuses the descriptor until the address changes, a write fails or Close is called. Failures
 * go to the trace callback, not to the caller.
 */
#include "platform/ParallelPort.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

QString ParallelPortDevice(int32_t address, const QString& procRoot) {
    const QDir ports(procRoot + QStringLiteral("/sys/dev/parport"));
    for (const QString& name : ports.entryList({QStringLiteral("parport*")}, QDir::Dirs, QDir::Name)) {
        QFile base(ports.filePath(name + QStringLiteral("/base-addr")));
        if (!base.open(QIODevice::ReadOnly)) continue;
        // "888\t1912": the base address, then the upper registers' base.
        bool number = false;
        const QString first = QString::fromLatin1(base.readAll()).section(u'\t', 0, 0).trimmed();
        // toLongLong gives 0 for text that is no number, so without the check of number an
        // unreadable entry would match address 0.
        if (first.toLongLong(&number) == address && number) return QStringLiteral("/dev/") + name;
    }
    return {};
}

namespace {

class PpdevParallelPort final : public ParallelPort {
public:
    PpdevParallelPort(std::function<void(const QString&)> trace, const QString& procRoot)
        : trace_(std::move(trace)), procRoot_(procRoot) {}
    ~PpdevParallelPort() override { Close(); }
    // A copy would hold the same descriptor, and the first of the two destroyed would close it
    // under the other.
    PpdevParallelPort(const PpdevParallelPort&) = delete;
    PpdevParallelPort& operator=(const PpdevParallelPort&) = delete;

    void Write(int32_t address, uint8_t value) override {
        if (fd_ >= 0 && address != address_) Close();
        if (fd_ < 0 && !Open(address)) return;
        if (ioctl(fd_, PPWDATA, &value) == 0) {
            reported_ = false;
            return;
        }
        // Saved before Close, whose own calls may change errno. Closing here makes the next write
        // open and claim the port afresh.
        const int error = errno;
        Close();
        Fail(device_ + QStringLiteral(" cannot be written: ") + QString::fromLocal8Bit(std::strerror(error)));
    }

    void Close() override {
        if (fd_ < 0) return;
        ioctl(fd_, PPRELEASE);
        ::close(fd_);
        fd_ = -1;
    }

private:
    bool Open(int32_t address) {
        const QString device = ParallelPortDevice(address, procRoot_);
        if (device.isEmpty()) {
            Fail(QStringLiteral("no parallel port has the base address %1 (0x%2)").arg(address).arg(address, 0, 16));
            return false;
        }
        const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_CLOEXEC);
        // ppdev takes data writes only from a descriptor that has claimed the port. fd_ is set
        // only after the claim, so fd_ >= 0 means open and claimed.
        if (fd < 0 || ioctl(fd, PPCLAIM) != 0) {
            const int error = errno;
            if (fd >= 0) ::close(fd);
            Fail(device + QStringLiteral(" cannot be opened: ") + QString::fromLocal8Bit(std::strerror(error)) +
                 (error == EACCES ? QStringLiteral(" (the group lp has access)") : QString()));
            return false;
        }
        fd_ = fd;
        address_ = address;
        device_ = device;
        return true;
    }

    // One flag serves all addresses and causes: after a failure at 888, one at 632 stays silent
    // too, until a PPWDATA succeeds.
    void Fail(const QString& why) {
        if (reported_) return;
        reported_ = true;
        trace_(QStringLiteral("ParallelPort:Write:") + why + QStringLiteral("; nothing is written"));
    }

    std::function<void(const QString&)> trace_;
    QString procRoot_;
    int fd_ = -1;  // the claimed port; -1 when none is open
    int32_t address_ = 0;
    QString device_;
    bool reported_ = false;
};

}  // namespace

std::unique_ptr<ParallelPort> CreatePpdevParallelPort(std::function<void(const QString&)> trace,
                                                      const QString& procRoot) {
    return std::make_unique<PpdevParallelPort>(std::move(trace), procRoot);
}
