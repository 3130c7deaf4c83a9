#pragma once
// The one re-entrancy guard: a procedure that the message pump can re-enter takes its own busy
// flag on entry and returns at once when it is already set; every exit clears it again.
//
// A request that changes what the user asked for (a tuning, a side, a mode, a filter, a setting)
// is never dropped: its handler's flag is a BusyFlag, and the guard keeps a call that finds the
// flag set and makes it once the call holding the flag has returned, as a user's click just after
// would. A request that sets a value keeps only the latest call (Keep::Latest); one that adds to
// what is there (a relative step) or acts in turn (a transport button) keeps each, made in the
// order asked (Keep::Each). A plain bool flag drops the nested call; it is for what is redrawn or
// read out again anyway, with a line saying so.
//
//     BusyGuard busy(modeBusy_, [this, index] { optMode_Click(index); });
//     if (!busy) return;

#include <deque>
#include <exception>
#include <functional>
#include <utility>

struct BusyFlag {
    bool Busy = false;
    std::deque<std::function<void()>> Kept;  // the calls made while Busy, to be made in turn
};

enum class Keep { Latest, Each };

class BusyGuard {
public:
    explicit BusyGuard(bool& flag) : flag_(flag), acquired_(!flag) { if (acquired_) flag_ = true; }
    BusyGuard(BusyFlag& flag, std::function<void()> request, Keep keep = Keep::Latest) : BusyGuard(flag.Busy) {
        kept_ = &flag;
        if (acquired_) return;
        // A call is later than any call kept before it: of those that set a value, it wins. (A
        // call that takes the flag while the kept ones are made leaves those behind it kept.)
        if (keep == Keep::Latest) flag.Kept.clear();
        flag.Kept.push_back(std::move(request));
    }
    // Makes the kept calls in turn (each takes the flag itself, and a call kept meanwhile waits
    // behind those already kept); a call that ends by an error (development mode reports it)
    // leaves none.
    ~BusyGuard() noexcept(false) {
        if (!acquired_) return;
        flag_ = false;
        if (kept_ == nullptr) return;
        if (std::uncaught_exceptions() != exceptions_) {
            kept_->Kept.clear();
            return;
        }
        while (!kept_->Kept.empty()) {
            const std::function<void()> next = std::move(kept_->Kept.front());
            kept_->Kept.pop_front();
            next();
        }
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
