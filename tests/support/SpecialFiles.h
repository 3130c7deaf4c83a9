#pragma once
// Places a file operation can fail in, for tests of what the user is told: a small tmpfs (full
// once filled, or read-only) and a socket bound to a name.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cstring>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A tmpfs of `size` mounted on a fresh folder for the object's life. Mounting needs root, or
// a user namespace of the test's own (tests/support/may-mount).
class SmallFileSystem {
public:
    explicit SmallFileSystem(const char* size, bool readOnly = false) {
        const QByteArray options = QByteArray("size=") + size;
        mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs",
                           MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0), options.constData()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool Mounted() const { return mounted_; }
    QString FilePath(const QString& name) const { return dir_.filePath(name); }
    QStringList Names() const { return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }
    // Fills it up with a file of that name. Not mounted, its folder lies on the machine's own
    // disk, which is never filled.
    void Fill(const QString& name) const {
        QFile file(FilePath(name));
        if (!mounted_ || !file.open(QIODevice::WriteOnly)) return;
        const QByteArray chunk(4096, 'f');
        while (file.write(chunk) == chunk.size() && file.flush()) {
        }
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

#define REQUIRE_MOUNTED(fs) \
    if (!(fs).Mounted()) GTEST_SKIP() << "a tmpfs cannot be mounted here (needs root or a user namespace): " << std::strerror(errno)

// A Unix socket bound to `path` while the object lives.
class BoundSocket {
public:
    explicit BoundSocket(const QString& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
        bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~BoundSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    bool Bound() const { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};
