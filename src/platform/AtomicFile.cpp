/*
 * Replaces a file's whole content so that readers find either the old bytes or the new, never a
 * mixture. The data goes to a temporary file beside the real target, is synced, and is then
 * renamed over it. The temporary name ends in the process number, by which a later clean-up tells
 * leftovers from files still in use. Failures come back as errno codes.
 */
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

namespace {

const QString TemporarySuffix = QStringLiteral(".tmp");

// "a.ini" gives ".", "/a.ini" gives "/" and "/x/a.ini" gives "/x".
std::string Folder(const std::string& file) {
    const std::string::size_type slash = file.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
}

// Nothing when the links form a loop.
std::optional<std::string> FollowLinks(std::string path) {
    // A chain of forty links or more is taken for a loop.
    for (int hop = 0; hop < 40; ++hop) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
        if (n < 0) return path;  // no link (or no file): this is the file
        std::string next(target, static_cast<size_t>(n));
        // A relative target counts from the link's own folder: /a/link to ../b/f becomes
        // /a/../b/f.
        path = next.front() == '/' ? next : Folder(path) + '/' + next;
    }
    return std::nullopt;
}

// One write may take only part of the data, so it repeats from where the last one stopped. Empty
// data succeeds at once.
bool WriteAll(int fd, const QByteArray& data) {
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

void SyncFolder(const std::string& file) {
    const int fd = ::open(Folder(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::error_code Error(int number) { return {number, std::generic_category()}; }

}  // namespace

std::error_code WriteFileAtomically(const QString& path, const QByteArray& data) {
    const std::optional<std::string> followed = FollowLinks(QFile::encodeName(path).toStdString());
    if (!followed) return Error(ELOOP);
    const std::string& target = *followed;
    // In the target's folder, because a rename cannot cross file systems. A leftover of the same
    // name is removed first, or O_EXCL would fail.
    const std::string temp = target + TemporarySuffix.toStdString() + std::to_string(::getpid());
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return Error(errno);
    int error = 0;
    struct stat existing {};
    // The new file takes over the old one's permissions; with no old file, the mode from open
    // stays.
    if (::stat(target.c_str(), &existing) == 0 && ::fchmod(fd, existing.st_mode & 07777) != 0) error = errno;
    if (error == 0 && !WriteAll(fd, data)) error = errno;
    // Synced before the rename, so that a crash cannot leave the target's name on unwritten data.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return Error(error);
    }
    SyncFolder(target);
    return {};
}

QString ReplacedFile(const QString& path) {
    const std::string given = QFile::encodeName(path).toStdString();
    const std::optional<std::string> followed = FollowLinks(given);
    if (!followed || *followed == given) return path;
    // A relative link's "../" steps, resolved for people to read.
    const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(*followed)));
    const QString folder = file.dir().canonicalPath();
    return folder.isEmpty() ? file.filePath() : folder + u'/' + file.fileName();
}

void RemoveStaleTemporaryFiles(const QString& path) {
    const QString target = ReplacedFile(path);
    QDir folder = QFileInfo(target).dir();
    const QString prefix = QFileInfo(target).fileName() + TemporarySuffix;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix)) continue;
        const QString digits = name.mid(prefix.size());
        const pid_t pid = digits.toInt();
        // Converting back rejects forms never written here: "007" becomes 7, which does not match.
        if (pid <= 0 || QString::number(pid) != digits) continue;  // not one of ours
        // A process that runs, under any user, keeps its file.
        if (::kill(pid, 0) != 0 && errno == ESRCH) folder.remove(name);
    }
}
