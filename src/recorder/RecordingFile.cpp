#include "recorder/RecordingFile.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// What a name that is no regular file stands for, as Open refuses it; 0 for a regular file or a link.
int NotAFile(mode_t mode) {
    return S_ISFIFO(mode)                   ? RecordingFile::IsFifo
           : S_ISSOCK(mode)                 ? RecordingFile::IsSocket
           : S_ISDIR(mode)                  ? RecordingFile::IsFolder
           : S_ISCHR(mode) || S_ISBLK(mode) ? RecordingFile::IsDevice
                                            : 0;
}

// What stands at `path` (a link followed or not) if it is no regular file, else `error`.
int NamedOr(const QByteArray& path, int error, bool follow) {
    struct stat status {};
    const int got = follow ? ::stat(path.constData(), &status) : ::lstat(path.constData(), &status);
    const int kind = got == 0 ? NotAFile(status.st_mode) : 0;
    return kind != 0 ? kind : error;
}

// The program holds its working file while it has it open, so that another copy of it never
// takes over a recording in progress. InUse while another holds it; where the file system keeps
// no such holds, nothing is refused.
int Hold(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? RecordingFile::InUse : 0; }

}  // namespace

int RecordingFile::Open(const QString& path, bool writable) {
    Close();
    const QByteArray name = Native(path);
    // Without O_NONBLOCK a FIFO's open waits for its writer; on a regular file the flag does nothing.
    fd_ = ::open(name.constData(), (writable ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return NamedOr(name, errno, true);  // a socket cannot be opened: ENXIO
    struct stat status {};
    int refusal = ::fstat(fd_, &status) == 0 ? 0 : errno;
    if (refusal == 0 && !S_ISREG(status.st_mode)) refusal = NotAFile(status.st_mode);
    if (refusal != 0) Close();
    return refusal;
}

int RecordingFile::OpenOwn(const QString& path) {
    Close();
    const QByteArray name = Native(path);
    // Looked at before it is opened: opening a device may do something.
    if (const int kind = NamedOr(name, 0, false); kind != 0) return kind;
    fd_ = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return errno;
    struct stat status {};
    int refusal = ::fstat(fd_, &status) == 0 ? 0 : errno;
    if (refusal == 0 && (!S_ISREG(status.st_mode) || status.st_nlink != 1 || status.st_uid != ::geteuid())) {
        refusal = EPERM;
    }
    if (refusal == 0) refusal = Hold(fd_);
    if (refusal != 0) Close();
    return refusal;
}

int RecordingFile::Create(const QString& path) {
    Close();
    const QByteArray name = Native(path);
    fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ >= 0) return Hold(fd_);  // a new file: nobody else holds it
    const int error = errno;
    if (error != EEXIST) return error;
    // Taken: say by what. A regular file another holds is in use.
    if (const int kind = NamedOr(name, 0, false); kind != 0) return kind;
    RecordingFile taken;
    taken.fd_ = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    return taken.fd_ >= 0 && Hold(taken.fd_) == InUse ? InUse : EEXIST;
}

bool RecordingFile::Unlinked() const {
    struct stat status {};
    return fd_ >= 0 && ::fstat(fd_, &status) == 0 && status.st_nlink == 0;
}

int RecordingFile::CopyTo(RecordingFile& to) const {
    if (fd_ < 0 || to.fd_ < 0) return EBADF;
    std::vector<char> chunk(1 << 16);
    for (int64_t at = 0;;) {
        const ssize_t got = ::pread(fd_, chunk.data(), chunk.size(), off_t(at));
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) break;
        if (const int error = to.WriteAt(at, QByteArrayView(chunk.data(), got)); error != 0) return error;
        at += got;
    }
    return to.Sync();
}

int RecordingFile::Sync() const {
    if (fd_ < 0) return EBADF;
    return ::fsync(fd_) == 0 ? 0 : errno;
}

int RecordingFile::Close() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_) == 0 ? 0 : errno;
    fd_ = -1;  // closed even when close reports an error
    return result;
}

int64_t RecordingFile::Length() const {
    struct stat status {};
    return fd_ >= 0 && ::fstat(fd_, &status) == 0 ? int64_t(status.st_size) : 0;
}

int RecordingFile::WriteAt(int64_t offset, QByteArrayView bytes) {
    if (fd_ < 0) return EBADF;
    const char* data = bytes.data();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = ::pwrite(fd_, data, left, off_t(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        data += written;
        offset += written;
        left -= size_t(written);
    }
    return 0;
}

int RecordingFile::ReadAt(int64_t offset, void* buffer, size_t size, size_t& got) {
    got = 0;
    if (fd_ < 0) return EBADF;
    auto* data = static_cast<char*>(buffer);
    while (got < size) {
        const ssize_t read = ::pread(fd_, data + got, size - got, off_t(offset + int64_t(got)));
        if (read < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (read == 0) break;
        got += size_t(read);
    }
    return 0;
}

int RecordingFile::Truncate(int64_t length) {
    if (fd_ < 0) return EBADF;
    return ::ftruncate(fd_, off_t(length)) == 0 ? 0 : errno;
}

namespace {

// Copies `source` to a new file beside `target` and renames it over the target once it is whole
// and on disk; on failure the new file is removed. 0 or the error number.
int CopyOver(const QByteArray& source, const QByteArray& target) {
    RecordingFile in;
    if (const int error = in.Open(QFile::decodeName(source), false); error != 0) return error;
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray name = target.left(slash + 1) + ".~" + target.mid(slash + 1) + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    RecordingFile out;
    int error = out.Open(QFile::decodeName(name), true);
    if (error == 0) error = in.CopyTo(out);
    if (error == 0) error = out.Close();
    // mkostemp makes the file for its owner only; the copy gets the recording's permissions.
    struct stat status {};
    if (error == 0 && ::stat(source.constData(), &status) == 0) {
        error = ::chmod(name.constData(), status.st_mode & 0777) == 0 ? 0 : errno;
    }
    if (error == 0) error = std::rename(name.constData(), target.constData()) == 0 ? 0 : errno;
    if (error != 0) ::unlink(name.constData());
    return error;
}

}  // namespace

int MoveFile(const QString& from, const QString& to) {
    const QByteArray source = Native(from);
    const QByteArray target = Native(to);
    {
        RecordingFile file;
        int error = file.Open(from, false);
        if (error == 0) error = file.Sync();
        if (error != 0) return error;
    }
    if (std::rename(source.constData(), target.constData()) == 0) return 0;
    if (errno != EXDEV) return errno;
    if (const int error = CopyOver(source, target); error != 0) return error;
    return DeleteFile(from);
}

int DeleteFile(const QString& path) {
    return ::unlink(Native(path).constData()) == 0 || errno == ENOENT ? 0 : errno;
}

QString ErrorText(int number) {
    switch (number) {
    case RecordingFile::IsFifo: return QStringLiteral("It is a FIFO (named pipe), not a regular file");
    case RecordingFile::IsDevice: return QStringLiteral("It is a device, not a regular file");
    case RecordingFile::IsSocket: return QStringLiteral("It is a socket, not a regular file");
    case RecordingFile::IsFolder: return QStringLiteral("It is a folder, not a regular file");
    case RecordingFile::InUse: return QStringLiteral("Another application is using the file");
    default: return QString::fromLocal8Bit(std::strerror(number));
    }
}
