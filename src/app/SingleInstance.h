#pragma once
// One running program per settings file: a lock file beside the file the settings are saved to,
// so that two copies never write over each other's settings, whatever runtime folder
// (XDG_RUNTIME_DIR) each was started with (after su, from cron, over ssh) and whichever link or
// folder each reached the file by. A settings file that is a link has its lock beside the file it
// points to. The lock is "<settings file's name>.lock" ("RovuvOZI.lock"); a lock left behind by a
// program that died is recognised as stale and taken over.
//
// A folder that others can write in holds the lock all the same (who can remove the lock there
// can as well change the settings beside it); that is told, with the fix. Refused are only the
// cases where the lock cannot be held: another copy holds it, the folder cannot be made or
// written, or something that is not this user's plain file lies at the lock's name.

#include <QLockFile>
#include <QString>
#include <memory>

class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();

    // True when this program now holds the lock (held until destruction); false when another
    // running program holds it or it cannot be made.
    bool TryAcquire();
    // Gives the lock up, removing its file while it still names this process; the program ends
    // without running destructors, so it calls this on its way out.
    void Release();
    // The lock file.
    QString LockFile() const { return path_; }
    // Why TryAcquire failed and what to do about it, in words for the user.
    QString Refusal() const;
    // Empty, or what the user should know though the lock holds: others can write in its folder.
    QString Warning() const { return warning_; }

private:
    QString path_;
    QString problem_;  // why there can be no lock, found before it was tried
    QString warning_;
    std::unique_ptr<QLockFile> lock_;
};
