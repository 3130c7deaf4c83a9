#pragma once
// One open file of the recorder or the player, unbuffered: each write reaches the kernel at once,
// so a killed program loses nothing it wrote. Failures come back as the system's error number
// (positive); 0 is success.

#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>

class RecordingFile {
public:
    RecordingFile() = default;
    ~RecordingFile() { Close(); }
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    // Opens an existing file for reading, or for reading and writing.
    int Open(const QString& path, bool writable);
    // Makes a new empty file, replacing one of that name.
    int Create(const QString& path);
    int Close();
    bool IsOpen() const { return fd_ >= 0; }

    int64_t Length() const;
    int WriteAt(int64_t offset, QByteArrayView bytes);
    // Reads up to size bytes; `got` tells how many were there.
    int ReadAt(int64_t offset, void* buffer, size_t size, size_t& got);
    int Truncate(int64_t length);

private:
    int fd_ = -1;
};

// Renames a file, copying it when the new name lies on another file system. 0 or the error number.
int MoveFile(const QString& from, const QString& to);
// Deletes a file; 0 also when there was none.
int DeleteFile(const QString& path);
// The system's description of an error number.
QString ErrorText(int number);
