#pragma once
// For a test of a wait that must end: should the scope not be left within `seconds`, the test
// process says so and ends at once (a wait that never ends would otherwise hold the whole run
// until CTest's own time runs out, and say nothing of where).

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class EndsWithin {
public:
    EndsWithin(std::chrono::seconds seconds, std::string what)
        : watch_([this, seconds, what = std::move(what)] {
              std::unique_lock lock(mutex_);
              if (left_.wait_for(lock, seconds, [this] { return done_; })) return;
              std::fprintf(stderr, "%s did not end within %lld s\n", what.c_str(), static_cast<long long>(seconds.count()));
              std::fflush(stderr);
              std::_Exit(1);
          }) {}
    ~EndsWithin() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        left_.notify_one();
        watch_.join();
    }
    EndsWithin(const EndsWithin&) = delete;
    EndsWithin& operator=(const EndsWithin&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable left_;
    bool done_ = false;
    std::thread watch_;  // last, so that it starts with the rest made
};
