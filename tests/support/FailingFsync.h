#pragma once
// While an object of this type lives, every fsync of the test program fails with EIO, as on a disk
// that cannot take the data: a save must then fail and keep the file it would have replaced. The
// program's fsync is this file's, which passes the call on to the kernel the rest of the time.

class FailingFsync {
public:
    // The first `passing` calls still reach the kernel.
    explicit FailingFsync(int passing = 0);
    ~FailingFsync();
    FailingFsync(const FailingFsync&) = delete;
    FailingFsync& operator=(const FailingFsync&) = delete;

    // The calls refused so far.
    static int Refused();
};
