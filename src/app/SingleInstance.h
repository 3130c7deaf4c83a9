#pragma once
// One running program per user: a lock file in a folder that only the user can write, so that
// nobody else can hold or plant it. That is the user's runtime folder (XDG_RUNTIME_DIR) when it
// is private as it should be (owned by the user, mode 0700); otherwise the settings folder,
// made private when it is made. A lock left behind by a program that died is recognised as
// stale and taken over.

#include <QLockFile>
#include <QString>
#include <memory>

class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();

    // True when this program now holds the lock (held until destruction); false when another
    // running program holds it, or no private folder can hold it.
    bool TryAcquire();
    // Gives the lock up, removing its file while it still names this process; the program ends
    // without running destructors, so it calls this on its way out.
    void Release();
    // The lock file, or empty when no folder that only the user can write was found.
    QString LockFile() const { return path_; }
    // Why TryAcquire failed, in words for the user: who holds the lock file, or why there is none.
    QString Refusal() const;

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};
