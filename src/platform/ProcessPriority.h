#pragma once
// The process's scheduling priority as nice values (setpriority), never a real-time scheduler.
// The receiver's run priority is given as one of four classes; each maps to a nice value. A value
// the user may not set (the "nice" limit of limits.conf) is not an error: the nearest value that
// is allowed is kept and the caller is told.

#include <cstdint>
#include <optional>

class PriorityBackend {
public:
    virtual ~PriorityBackend() = default;
    virtual int Nice() = 0;
    // False when the system refuses the value.
    virtual bool SetNice(int nice) = 0;
};

namespace ProcessPriority {

inline constexpr int32_t Realtime = 256;
inline constexpr int32_t High = 128;
inline constexpr int32_t Normal = 32;
inline constexpr int32_t Idle = 64;

// 256 -> -10, 128 -> -5, 32 -> 0, 64 -> 19; none for any other value.
std::optional<int> NiceOfClass(int32_t priorityClass);

struct Change {
    int wanted;
    int applied;  // the nice value the process runs at now
    bool Refused() const { return applied != wanted; }
};

// Sets the nice value, or the allowed one nearest to it between it and the current value. The
// nice value before the first change is remembered as the start priority.
Change SetNice(int wanted);
// Back to the nice value the process had before the first change.
Change RestoreStart();

// The backend in use: setpriority unless a test installed another (nullptr restores it); returns
// the previous installation. Installing forgets the start priority.
PriorityBackend* SetBackend(PriorityBackend* backend);

}  // namespace ProcessPriority
