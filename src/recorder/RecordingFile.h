#pragma once
// One open file of the recorder or the player, unbuffered: each write reaches the kernel at once,
// so a killed program loses nothing it wrote. Failures come back as the system's error number
// (positive); 0 is success.

#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <utility>

class RecordingFile {
public:
    RecordingFile() = default;
    ~RecordingFile() { Close(); }
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    // Opens an existing regular file for reading, or for reading and writing, without waiting
    // for anything: a name that stands for a FIFO, a device, a socket or a folder is refused
    // (IsFifo, IsDevice, IsSocket, IsFolder), so that nothing waits for a writer that never comes.
    int Open(const QString& path, bool writable);
    // The refusals besides the system's error numbers; ErrorText describes them.
    enum : int { IsFifo = 0x10001, IsDevice, IsSocket, IsFolder, InUse };
    // Opens the program's own working file for reading and writing and holds it as its user
    // (InUse while another holds it): never through a link, and only a regular file with no
    // other name that the user owns (a FIFO, device, socket or folder is refused as Open does,
    // anything else with EPERM).
    int OpenOwn(const QString& path);
    // Makes a new empty file and holds it as OpenOwn does; a name already taken is refused with
    // what stands there: InUse, IsFifo, IsDevice, IsSocket, IsFolder, or EEXIST (a file, a link).
    int Create(const QString& path);
    int Close();
    bool IsOpen() const { return fd_ >= 0; }
    // The open file has lost its name (it, or its folder, was removed): what is written now goes
    // nowhere once the file is closed.
    bool Unlinked() const;
    // Copies the whole file into `to` from its start, and makes it reach the disk.
    int CopyTo(RecordingFile& to) const;
    // Makes what was written reach the disk.
    int Sync() const;
    void Swap(RecordingFile& other) noexcept { std::swap(fd_, other.fd_); }

    int64_t Length() const;
    int WriteAt(int64_t offset, QByteArrayView bytes);
    // Reads up to size bytes; `got` tells how many were there.
    int ReadAt(int64_t offset, void* buffer, size_t size, size_t& got);
    int Truncate(int64_t length);

private:
    int fd_ = -1;
};

// Renames a file over `to`, which is at every moment either the old file or the whole new one:
// the file reaches the disk before its name replaces the old file's.
// Across file systems the file is copied to a new name in the target's folder, flushed and
// renamed over the target; a copy that fails is removed and leaves both files as they were.
// 0 or the error number.
int MoveFile(const QString& from, const QString& to);
// Deletes a file; 0 also when there was none.
int DeleteFile(const QString& path);
// The system's description of an error number.
QString ErrorText(int number);
