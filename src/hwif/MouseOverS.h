#pragma once
// The shaft encoder's state: the profiler its automatic tuning rate times the encoder steps with.

#include <memory>

class Profiler;

namespace MouseOverS {

inline std::shared_ptr<Profiler> ShaftProfiler;  // made at start-up

}  // namespace MouseOverS
