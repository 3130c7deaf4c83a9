#pragma once
// The shared state through which the subsystems meet.

namespace PublicVars {

inline bool TraceOn = false;       // "trace" on the command line
inline bool RunningInIDE = false;  // development mode: errors reported, not skipped

}  // namespace PublicVars
