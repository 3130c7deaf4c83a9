#pragma once
// The one re-entrancy guard: a procedure that the message pump can re-enter takes its own busy
// flag on entry and returns at once when it is already set; every exit clears it again.
//
// A request that changes what the user asked for (a tuning, a side, a mode, a filter, a setting)
// is never dropped: its handler's flag is a BusyFlag, and the guard keeps a call that finds the
// flag set, the latest replacing an earlier one, and makes it once the call holding the flag has
// returned, as a user's click just after would. A plain bool flag drops the nested call; it is
// for what is redrawn or read out again anyway, with a line saying so.
//
//     BusyGuard busy(modeBusy_, [this, index] { optMode_Click(index); });
//     if (!busy) return;

#include <exception>
#include <functional>
#include <utility>

struct BusyFlag {
    bool Busy = false;
    std::function<void()> Again;  // the latest call made while Busy
};

class BusyGuard {
public:
    explicit BusyGuard(bool& flag) : flag_(flag), acquired_(!flag) { if (acquired_) flag_ = true; }
    BusyGuard(BusyFlag& flag, std::function<void()> request) : BusyGuard(flag.Busy) {
        kept_ = &flag;
        // A call is later than any call kept before it: it wins.
        if (acquired_) flag.Again = nullptr;
        else flag.Again = std::move(request);
    }
    // Makes the kept call (which takes the flag itself); a call that ends by an error (development
    // mode reports it) leaves none.
    ~BusyGuard() noexcept(false) {
        if (!acquired_) return;
        flag_ = false;
        if (kept_ == nullptr) return;
        std::function<void()> again = std::exchange(kept_->Again, nullptr);
        if (again && std::uncaught_exceptions() == exceptions_) again();
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

    explicit operator bool() const { return acquired_; }

private:
    bool& flag_;
    bool acquired_;
    BusyFlag* kept_ = nullptr;
    int exceptions_ = std::uncaught_exceptions();
};
