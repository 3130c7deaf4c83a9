#pragma once
// The process priority without touching the test process: it keeps a nice value, takes any value
// at or above `limit` (and any raise), refuses the rest as the system does an unprivileged user,
// and records every value asked for. Installed for the life of the object.

#include "platform/ProcessPriority.h"

#include <vector>

class FakeProcessPriority final : public PriorityBackend {
public:
    explicit FakeProcessPriority(int startNice = 0, int limit = -20) : nice(startNice), limit(limit) {
        previous_ = ProcessPriority::SetBackend(this);
    }
    ~FakeProcessPriority() override { ProcessPriority::SetBackend(previous_); }
    FakeProcessPriority(const FakeProcessPriority&) = delete;
    FakeProcessPriority& operator=(const FakeProcessPriority&) = delete;

    int Nice() override { return nice; }
    bool SetNice(int value) override {
        asked.push_back(value);
        if (value < limit && value < nice) return false;
        nice = value;
        return true;
    }

    int nice;
    int limit;
    std::vector<int> asked;

private:
    PriorityBackend* previous_;
};
