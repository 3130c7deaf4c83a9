#pragma once
// A program started apart from ours: it is not our child, so it outlives us, and we can still ask
// whether it runs and ask it to end. Both go through a pidfd, a handle the kernel never hands to
// another process, so a process id reused after the program ended is never signalled.

#include <QString>
#include <QStringList>
#include <cstdint>

class DetachedProcess {
public:
    DetachedProcess() = default;
    ~DetachedProcess();
    DetachedProcess(DetachedProcess&& other) noexcept;
    DetachedProcess& operator=(DetachedProcess&& other) noexcept;
    DetachedProcess(const DetachedProcess&) = delete;
    DetachedProcess& operator=(const DetachedProcess&) = delete;

    // Runs program with arguments as they stand (no shell) in workingDirectory, with standard
    // input, output and error only: every other descriptor of ours is close-on-exec from then on.
    // Id() is 0 when the program could not be started.
    static DetachedProcess Start(const QString& program, const QStringList& arguments,
                                 const QString& workingDirectory);

    int32_t Id() const { return id_; }
    // Whether the process started still runs; false for one that never started or whose handle
    // could not be taken.
    bool Running() const;
    // Sends SIGTERM while the process runs and returns at once; true when the signal went.
    bool Terminate() const;

private:
    int32_t id_ = 0;
    int handle_ = -1;  // pidfd
};
