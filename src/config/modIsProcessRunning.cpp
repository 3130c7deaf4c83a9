#include "config/modIsProcessRunning.h"

namespace modIsProcessRunning {

// No decoder process is ever started, so this closes nothing.
void CloseProcessWindows() {}

}  // namespace modIsProcessRunning
