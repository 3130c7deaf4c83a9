#include "app/SingleInstance.h"

#include "app/App.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString LockName = QStringLiteral("RovuvOZI.lock");

// Owned by the user, and nobody else may write in it.
bool OnlyUserWrites(const QString& folder) {
    struct stat info {};
    return QDir::isAbsolutePath(folder) && ::stat(QFile::encodeName(folder).constData(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The settings folder, made private when it is made; empty when others can write it.
QString LockFolder() {
    const QString settings = SettingsFolder();
    if (!QDir(settings).exists()) {
        QDir().mkpath(QFileInfo(settings).absolutePath());
        ::mkdir(QFile::encodeName(settings).constData(), 0700);
    }
    return OnlyUserWrites(settings) ? settings : QString();
}

}  // namespace

SingleInstance::SingleInstance() {
    const QString folder = LockFolder();
    if (folder.isEmpty()) return;
    path_ = QDir(folder).filePath(LockName);
    lock_ = std::make_unique<QLockFile>(path_);
    // Age alone never makes the lock stale: only a holder that no longer runs does.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::TryAcquire() { return lock_ && (lock_->isLocked() || lock_->tryLock(0)); }

void SingleInstance::Release() {
    if (!lock_ || !lock_->isLocked()) return;
    qint64 pid = 0;
    QString host;
    QString application;
    // A file someone put in its place since is theirs: it stays.
    if (lock_->getLockInfo(&pid, &host, &application) && pid == QCoreApplication::applicationPid()) lock_->unlock();
}

QString SingleInstance::Refusal() const {
    if (!lock_) {
        return QStringLiteral("%1 cannot make sure that it runs only once: its settings folder %2 is not a folder "
                              "only you can write.")
            .arg(App::Title(), QDir::toNativeSeparators(SettingsFolder()));
    }
    qint64 pid = 0;
    QString host;
    QString application;
    const QString holder = lock_->getLockInfo(&pid, &host, &application)
                               ? QStringLiteral("process %1 on %2").arg(pid).arg(host)
                               : QStringLiteral("another program");
    return QStringLiteral("%1 is already running\n(%2 holds the lock file %3)")
        .arg(App::Title(), holder, QDir::toNativeSeparators(path_));
}
