#pragma once
// The development-mode test: ROVUVOZI_DEVELOPMENT=1 in the environment means errors are
// reported where they happen instead of being skipped, and diagnostics are shown.

namespace DebugTools {
bool RunningInIDETest();
}
