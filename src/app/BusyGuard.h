#pragma once
// The one re-entrancy guard: a procedure that the message pump can re-enter takes its own busy
// flag on entry and returns at once when it is already set; every exit clears it again.
//
//     BusyGuard busy(tuneBusy);
//     if (!busy) return;

class BusyGuard {
public:
    explicit BusyGuard(bool& flag) : flag_(flag), acquired_(!flag) { if (acquired_) flag_ = true; }
    ~BusyGuard() { if (acquired_) flag_ = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

    explicit operator bool() const { return acquired_; }

private:
    bool& flag_;
    bool acquired_;
};
