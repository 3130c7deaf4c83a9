#include "recorder/RecordingFile.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

}  // namespace

int RecordingFile::Open(const QString& path, bool writable) {
    Close();
    fd_ = ::open(Native(path).constData(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    return fd_ < 0 ? errno : 0;
}

int RecordingFile::Create(const QString& path) {
    Close();
    fd_ = ::open(Native(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd_ < 0 ? errno : 0;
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

int MoveFile(const QString& from, const QString& to) {
    if (std::rename(Native(from).constData(), Native(to).constData()) == 0) return 0;
    if (errno != EXDEV) return errno;
    std::error_code error;
    const std::filesystem::path source(Native(from).toStdString());
    std::filesystem::copy_file(source, Native(to).toStdString(), std::filesystem::copy_options::overwrite_existing, error);
    if (error) return error.value();
    return DeleteFile(from);
}

int DeleteFile(const QString& path) {
    return ::unlink(Native(path).constData()) == 0 || errno == ENOENT ? 0 : errno;
}

QString ErrorText(int number) { return QString::fromLocal8Bit(std::strerror(number)); }
