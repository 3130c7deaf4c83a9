#pragma once
// One running program per user: a lock file in the user's runtime folder. A lock left behind by
// a program that died is recognised as stale and taken over.

#include <QLockFile>
#include <memory>

class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();

    // True when this program now holds the lock (held until destruction); false when another
    // running program holds it.
    bool TryAcquire();

private:
    std::unique_ptr<QLockFile> lock_;
};
