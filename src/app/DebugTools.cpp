/*
 * Reads the environment on each call; only exactly "1" turns development mode on.
 */
#include "app/DebugTools.h"

#include <cstdlib>
#include <cstring>

namespace DebugTools {
bool RunningInIDETest() {
    const char* v = std::getenv("ROVUVOZI_DEVELOPMENT");
    return v != nullptr && std::strcmp(v, "1") == 0;
}
}  // namespace DebugTools
