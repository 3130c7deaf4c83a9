#include "platform/ProcessPriority.h"

#include <cerrno>
#include <sys/resource.h>

namespace {

class SystemPriority final : public PriorityBackend {
public:
    int Nice() override {
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, 0);
        return errno == 0 ? nice : 0;
    }
    bool SetNice(int nice) override { return setpriority(PRIO_PROCESS, 0, nice) == 0; }
};

PriorityBackend* installed = nullptr;
std::optional<int> startNice;

PriorityBackend& Backend() {
    static SystemPriority system;
    return installed != nullptr ? *installed : system;
}

}  // namespace

namespace ProcessPriority {

std::optional<int> NiceOfClass(int32_t priorityClass) {
    switch (priorityClass) {
        case Realtime: return -10;
        case High: return -5;
        case Normal: return 0;
        case Idle: return 19;
        default: return std::nullopt;
    }
}

Change SetNice(int wanted) {
    PriorityBackend& backend = Backend();
    const int current = backend.Nice();
    if (!startNice) startNice = current;
    // Raising the nice value is always allowed, lowering it only down to the user's limit: step
    // from the wanted value towards the current one until the system takes it.
    const int step = current > wanted ? 1 : -1;
    for (int nice = wanted; nice != current; nice += step) {
        if (backend.SetNice(nice)) return {wanted, nice};
    }
    return {wanted, current};
}

Change RestoreStart() { return SetNice(startNice.value_or(Backend().Nice())); }

PriorityBackend* SetBackend(PriorityBackend* backend) {
    PriorityBackend* previous = installed;
    installed = backend;
    startNice.reset();
    return previous;
}

}  // namespace ProcessPriority
