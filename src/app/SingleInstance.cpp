#include "app/SingleInstance.h"

#include "app/App.h"
#include "platform/AtomicFile.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// A path as a shell command takes it.
QString Quoted(const QString& path) {
    return u'\'' + QString(path).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

// The user's own group that nobody else is in, as a desktop makes one for each user (whose
// umask, 002, then lets that group write what the user makes).
bool OwnPrivateGroup(gid_t gid) {
    const passwd* user = ::getpwuid(::geteuid());
    if (user == nullptr) return false;
    const std::string name = user->pw_name;
    const group* found = ::getgrgid(gid);
    if (found == nullptr || name != found->gr_name) return false;
    for (char** member = found->gr_mem; *member != nullptr; ++member) {
        if (name != *member) return false;
    }
    return true;
}

bool OthersCanWrite(const struct stat& folder) {
    if ((folder.st_mode & S_IWOTH) != 0) return true;
    if ((folder.st_mode & S_IWGRP) != 0 && !OwnPrivateGroup(folder.st_gid)) return true;
    return folder.st_uid != ::geteuid() && folder.st_uid != 0;
}

}  // namespace

SingleInstance::SingleInstance() {
    // The file saves replace: a link's target, so that every way to one file finds one lock.
    const QFileInfo settings(ReplacedFile(SettingsFileLocation()));
    const QString folder = settings.absolutePath();
    path_ = QDir(folder).filePath(settings.completeBaseName() + QStringLiteral(".lock"));
    struct stat info {};
    if (::stat(Native(folder).constData(), &info) != 0 && errno == ENOENT) {
        // Made private, whatever the umask.
        QDir().mkpath(QFileInfo(folder).absolutePath());
        ::mkdir(Native(folder).constData(), 0700);
    }
    if (::stat(Native(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno != 0 ? errno : ENOTDIR));
        problem_ = QStringLiteral("the folder of its settings, %1, cannot be made (%2). Make it, as a folder "
                                  "of yours: mkdir -p %3")
                       .arg(QDir::toNativeSeparators(folder), why, Quoted(folder));
        return;
    }
    if (OthersCanWrite(info)) {
        warning_ = QStringLiteral("Others can write in %1, the folder of your settings file and of the lock that "
                                  "keeps %2 to one copy per settings file: they could change or remove either.\n\n"
                                  "To keep the folder yours alone, run: chmod go-w %3")
                       .arg(QDir::toNativeSeparators(folder), App::Title(), Quoted(folder));
    }
    lock_ = std::make_unique<QLockFile>(path_);
    // Age alone never makes the lock stale: only a holder that no longer runs does.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::TryAcquire() {
    if (!lock_) return false;
    if (lock_->isLocked()) return true;
    // A lock found is read to see whether its holder still runs: only a plain file of the user's
    // own is (a FIFO put there would hold the start for good).
    struct stat info {};
    if (::lstat(Native(path_).constData(), &info) == 0 && (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid())) {
        problem_ = QStringLiteral("%1 is not a lock file of yours. If no copy of %2 runs, remove it: rm %3")
                       .arg(QDir::toNativeSeparators(path_), App::Title(), Quoted(path_));
        return false;
    }
    if (lock_->tryLock(0)) return true;
    if (lock_->error() != QLockFile::LockFailedError) {
        const QString folder = QFileInfo(path_).absolutePath();
        problem_ = QStringLiteral("its lock file %1 cannot be made (%2). Make the folder writable for you: "
                                  "chmod u+w %3")
                       .arg(QDir::toNativeSeparators(path_),
                            lock_->error() == QLockFile::PermissionError ? QStringLiteral("no permission")
                                                                         : QStringLiteral("the file system refused it"),
                            Quoted(folder));
    }
    return false;
}

void SingleInstance::Release() {
    if (!lock_ || !lock_->isLocked()) return;
    qint64 pid = 0;
    QString host;
    QString application;
    // A file someone put in its place since is theirs: it stays.
    if (lock_->getLockInfo(&pid, &host, &application) && pid == QCoreApplication::applicationPid()) lock_->unlock();
}

QString SingleInstance::Refusal() const {
    if (!problem_.isEmpty()) {
        return QStringLiteral("%1 cannot make sure that it runs only once: %2").arg(App::Title(), problem_);
    }
    qint64 pid = 0;
    QString host;
    QString application;
    const QString holder = lock_ && lock_->getLockInfo(&pid, &host, &application)
                               ? QStringLiteral("process %1 on %2").arg(pid).arg(host)
                               : QStringLiteral("another program");
    return QStringLiteral("%1 is already running\n(%2 holds the lock file %3).\n\nUse the copy that runs, or close it "
                          "first. To run a second receiver, give it settings of its own: start it with "
                          "XDG_CONFIG_HOME set to another folder.")
        .arg(App::Title(), holder, QDir::toNativeSeparators(path_));
}
