#pragma once
// One running program per settings file: a lock file beside it, in the settings folder, so that
// two copies never write over each other's settings, whatever runtime folder (XDG_RUNTIME_DIR)
// each was started with (after su, from cron, over ssh). The folder must be one only the user can
// write, so that nobody else can hold or plant the lock; it is made private when it is made. A
// lock left behind by a program that died is recognised as stale and taken over.

#include <QLockFile>
#include <QString>
#include <memory>

class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();

    // True when this program now holds the lock (held until destruction); false when another
    // running program holds it, or the settings folder is not one only the user can write.
    bool TryAcquire();
    // Gives the lock up, removing its file while it still names this process; the program ends
    // without running destructors, so it calls this on its way out.
    void Release();
    // The lock file, or empty when the settings folder cannot hold it.
    QString LockFile() const { return path_; }
    // Why TryAcquire failed, in words for the user: who holds the lock file, or why there is none.
    QString Refusal() const;

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};
